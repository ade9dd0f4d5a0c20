// Shared pieces of the design-file tests: fixtures, the key scripts that
// recall and calculate a design, and a run of the real NEC-2 engine.
#pragma once

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "tests/designer/designer_harness.hpp"

namespace files_test {

// Copies a design file of tests/fixtures/designer into the current directory.
inline void copy_fixture(const std::string& name) {
    namespace fs = std::filesystem;
    fs::copy_file(fs::path(KORVA_FIXTURE_DIR) / "designer" / name, fs::current_path() / name,
                  fs::copy_options::overwrite_existing);
}

// Main-menu keys that recall an LPD file by base name and leave the review
// screen for the main menu.
inline std::string recall_lpd(const std::string& base) { return "RD" + base + "\n\nN"; }
inline std::string recall_lpa(const std::string& base) { return "RL" + base + "\n\nN"; }

// Menu C for a recalled design whose feeder impedance it accepts (80 to 500
// ohms): both pauses, the recalled impedance kept, no feedline utility.
inline const std::string calculate = "C\n\nYN\n";

// The report on the first printer: it computes the whole design and marks it
// as calculated, so the save menu opens.
inline const std::string print_report = "PP\n";

// Lines of a file with CR LF line ends.
inline std::vector<std::string> crlf_lines(const std::string& bytes) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    for (std::size_t end; (end = bytes.find("\r\n", start)) != std::string::npos; start = end + 2) {
        lines.push_back(bytes.substr(start, end - start));
    }
    if (start < bytes.size()) lines.push_back(bytes.substr(start));
    return lines;
}

// The lines of the first dumped screen whose first line is `first`, or none.
inline std::vector<std::string> screen_starting(const testing_support::DesignerRun& run,
                                                const std::string& first) {
    for (const std::string& screen : run.display.screens()) {
        auto lines = testing_support::screen_lines(screen);
        if (!lines.empty() && lines[0] == first) return lines;
    }
    return {};
}

// What nec2c made of a deck.
struct NecResult {
    int status = -1;
    int segments = -1;
    std::map<int, double> total_gain;  // dB by phi, in the theta = 90 cut
};

inline NecResult run_nec2c(const std::string& deck) {
    NecResult result;
    const std::string out = deck + ".out";
    const std::string command = "nec2c -i '" + deck + "' -o '" + out + "' >/dev/null 2>&1";
    const int raw = std::system(command.c_str());
    result.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    std::ifstream in(out);
    const std::regex segments(R"(TOTAL SEGMENTS USED:\s+(\d+))");
    const std::regex pattern_row(R"(^\s+90\.00\s+(\d+)\.00\s+\S+\s+\S+\s+(-?\d+\.\d+)\s)");
    bool in_pattern = false;
    for (std::string line; std::getline(in, line);) {
        std::smatch m;
        if (std::regex_search(line, m, segments)) result.segments = std::stoi(m[1]);
        if (line.find("RADIATION PATTERNS") != std::string::npos) in_pattern = true;
        if (in_pattern && std::regex_search(line, m, pattern_row)) {
            result.total_gain[std::stoi(m[1])] = std::stod(m[2]);
        }
    }
    return result;
}

// nec2c ends without error and prints a pattern that beams forward: more
// gain towards the front element (phi = 0) than away from it (phi = 180).
inline void expect_nec2c_accepts(const std::string& deck, const std::string& label) {
    const NecResult nec = run_nec2c(deck);
    EXPECT_EQ(nec.status, 0) << label;
    ASSERT_TRUE(nec.total_gain.count(0) && nec.total_gain.count(180)) << label;
    EXPECT_GT(nec.total_gain.at(0), nec.total_gain.at(180)) << label;
}

}  // namespace files_test
