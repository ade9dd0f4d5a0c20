// The two halves of a path as the file services need them: the folder a
// name lies in and the name within it.
#pragma once

#include <string>

namespace sys {

// "." for a bare name, "/" for a name in the root.
inline std::string directory_of(const std::string& name) {
    const auto slash = name.rfind('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : name.substr(0, slash);
}

inline std::string base_of(const std::string& name) {
    const auto slash = name.rfind('/');
    return slash == std::string::npos ? name : name.substr(slash + 1);
}

}  // namespace sys
