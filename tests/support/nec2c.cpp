/*
 * Runs nec2c on a deck through the shell and picks the segment count and the gains at theta 90 out
 * of its printed report. A second function judges that result, so a test can also look at the
 * numbers itself.
 */
#include "tests/support/nec2c.hpp"

#include <sys/wait.h>

#include <cstdlib>
#include <fstream>
#include <regex>

namespace testing_support {

NecResult run_nec2c(const std::string& deck) {
    NecResult result;
    const std::string out = deck + ".out";
    // The quotes let the path hold blanks, but not a single quote.
    const std::string command = "nec2c -i '" + deck + "' -o '" + out + "' >/dev/null 2>&1";
    const int raw = std::system(command.c_str());
    result.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    if (result.status == 127) ADD_FAILURE() << "nec2c not found (Debian package nec2c)";
    std::ifstream in(out);
    const std::regex segments(R"(TOTAL SEGMENTS USED:\s+(\d+))");
    // A row starting "  90.00  180.00  -5.10  -99.99  -5.10  " stores -5.1 under phi 180: two
    // columns are skipped and the third is the total.
    const std::regex pattern_row(R"(^\s+90\.00\s+(\d+)\.00\s+\S+\s+\S+\s+(-?\d+\.\d+)\s)");
    bool in_pattern = false;
    for (std::string line; std::getline(in, line);) {
        std::smatch m;
        if (std::regex_search(line, m, segments)) result.segments = std::stoi(m[1]);
        if (line.find("RADIATION PATTERNS") != std::string::npos) in_pattern = true;
        // The normalised table that follows has rows of three directions,
        // which the pattern's row would misread.
        if (line.find("NORMALIZED GAIN") != std::string::npos) in_pattern = false;
        if (in_pattern && std::regex_search(line, m, pattern_row)) {
            result.total_gain[std::stoi(m[1])] = std::stod(m[2]);
        }
    }
    return result;
}

testing::AssertionResult nec2c_accepts(const NecResult& nec) {
    if (nec.status != 0) return testing::AssertionFailure() << "nec2c ended with " << nec.status;
    // Both directions must be present before at() below, which throws on a missing key.
    if (!nec.total_gain.count(0) || !nec.total_gain.count(180)) {
        return testing::AssertionFailure() << "nec2c gave no pattern at phi 0 and 180";
    }
    // Equal gains count as not beaming forward.
    if (nec.total_gain.at(0) <= nec.total_gain.at(180)) {
        return testing::AssertionFailure()
               << "the pattern does not beam forward: " << nec.total_gain.at(0) << " dB at phi 0, "
               << nec.total_gain.at(180) << " dB at phi 180";
    }
    return testing::AssertionSuccess();
}

}  // namespace testing_support
