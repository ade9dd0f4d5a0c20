// The descriptors a process was handed, as `ls -l /proc/self/fd` lists
// them from inside it.
#pragma once

#include <regex>
#include <set>
#include <sstream>
#include <string>

namespace testing_support {

// The descriptors in such a listing, less the one ls reads it through.
inline std::set<int> descriptors_listed(const std::string& listing) {
    std::set<int> fds;
    const std::regex line(R"( (\d+) -> (.*)$)");
    std::istringstream lines(listing);
    for (std::string l; std::getline(lines, l);) {
        std::smatch m;
        if (std::regex_search(l, m, line) && m[2].str().rfind("/proc/", 0) != 0) {
            fds.insert(std::stoi(m[1].str()));
        }
    }
    return fds;
}

}  // namespace testing_support
