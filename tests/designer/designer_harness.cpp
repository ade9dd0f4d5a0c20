/*
 * Supplies a ready-made design record for tests that skip the data entry, and scans everything a
 * run displayed for numbers that came out as NaN or infinity.
 */
#include "tests/designer/designer_harness.hpp"

#include <cctype>

namespace testing_support {

designer::Design typical_record() {
    designer::Design g;
    g.METRIC = std::string(1, 'N');
    g.F1 = 14;
    g.FH = 30;
    g.FA = 39;
    g.TAU = 0.9f;
    g.SIGMA = 0.17f;
    g.N = 11;
    g.DIA = 0.75f;
    g.DIAF = 0.5f;
    g.DIAR = 1;
    g.L[1] = 6022.08f / 14;
    g.D[1] = 0.17f * 2 * g.L[1];
    g.BL = 952.561f;
    g.PARMFLAG = 1;
    return g;
}

bool no_bad_numbers(const DesignerRun& run) {
    std::string word;
    // The added space ends the last word, which would otherwise go unchecked.
    for (char ch : run.display.transcript() + " ") {
        if (std::isalnum(static_cast<unsigned char>(ch)) || ch == '-' || ch == '.') {
            word += static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
            continue;
        }
        while (!word.empty() && (word[0] == '-' || word[0] == '%')) word.erase(0, 1);
        // Whole words are compared, so ordinary text that merely contains "inf" does not count.
        if (word == "nan" || word == "inf" || word == "infinity") return false;
        word.clear();
    }
    return true;
}

}  // namespace testing_support
