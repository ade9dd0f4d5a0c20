// The options a usage text lists: each line that starts "  --", as its
// name and the word for its value ("" for a flag).
#pragma once

#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace testing_support {

inline std::vector<std::pair<std::string, std::string>> usage_options(const std::string& usage) {
    std::vector<std::pair<std::string, std::string>> options;
    std::istringstream lines(usage);
    for (std::string line; std::getline(lines, line);) {
        if (line.rfind("  --", 0) != 0) continue;
        std::istringstream words(line);
        std::string name, value;
        words >> name >> value;
        options.emplace_back(name, value);
    }
    return options;
}

}  // namespace testing_support
