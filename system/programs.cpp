// Finding a program beside the running one or in PATH's folders from the
// root.
#include "system/programs.hpp"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <string_view>

namespace sys {

std::vector<std::string> program_places() {
    std::vector<std::string> places;
    // The running executable's folder; a system without /proc has none.
    char self[4096];
    const ssize_t n = ::readlink("/proc/self/exe", self, sizeof self - 1);
    if (n > 0) {
        std::string exe(self, static_cast<std::size_t>(n));
        const std::size_t slash = exe.rfind('/');
        if (slash != std::string::npos) places.push_back(slash == 0 ? "/" : exe.substr(0, slash));
    }
    if (const char* path = std::getenv("PATH"); path != nullptr) {
        for (std::string_view rest = path; !rest.empty();) {
            const std::size_t colon = rest.find(':');
            const std::string_view dir = rest.substr(0, colon);
            if (!dir.empty() && dir.front() == '/') places.emplace_back(dir);
            rest = colon == std::string_view::npos ? std::string_view{} : rest.substr(colon + 1);
        }
    }
    return places;
}

FoundProgram find_program(const std::string& name) {
    FoundProgram first_failure;
    if (name.empty() || name.find('/') != std::string::npos) return first_failure;
    for (const std::string& dir : program_places()) {
        const std::string candidate = (dir == "/" ? "" : dir) + "/" + name;
        struct stat st {};
        // A place that cannot be looked at is passed over, as if the
        // program were not there.
        if (::stat(candidate.c_str(), &st) != 0) continue;
        if (S_ISREG(st.st_mode) && ::access(candidate.c_str(), X_OK) == 0) {
            return FoundProgram{candidate, FoundProgram::Failure::None};
        }
        if (first_failure.failure == FoundProgram::Failure::NotFound) {
            first_failure.failure = S_ISREG(st.st_mode) ? FoundProgram::Failure::NotExecutable
                                                        : FoundProgram::Failure::NotAFile;
            first_failure.path = candidate;
        }
    }
    return first_failure;
}

}  // namespace sys
