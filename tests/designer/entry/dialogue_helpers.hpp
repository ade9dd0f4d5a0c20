// Helpers shared by the dialogue tests of the entry, the calculation and the
// review screen: runs from start-up or from a prepared design, and the
// lines of a screen.
#pragma once

#include <cctype>
#include <memory>
#include <string>
#include <vector>

#include "console/checked_math.hpp"
#include "designer/shell/places.hpp"
#include "tests/designer/designer_harness.hpp"

namespace dialogue {

using testing_support::DesignerRun;
using testing_support::screen_lines;
using testing_support::shows_main_menu;

// Keys of the typical road: band 14 to 30 MHz, three diameters, TAU 0.9 and
// SIGMA 0.17, and Enter at the summary's pause.
inline const std::string typical_design = "D14\n30\n0.5\n1\n0.75\nY\n0.9\n0.17\n\n";

// The screen's lines from the first one equal to `first` on, trailing
// empty lines dropped; empty when no line is.
inline std::vector<std::string> lines_from(const std::string& screen, const std::string& first) {
    std::vector<std::string> lines = screen_lines(screen);
    std::size_t i = 0;
    while (i < lines.size() && lines[i] != first) ++i;
    std::vector<std::string> out(lines.begin() + static_cast<long>(i), lines.end());
    while (!out.empty() && out.back().empty()) out.pop_back();
    return out;
}

// The first dumped screen holding `line`, or "".
inline std::string screen_with(const DesignerRun& run, const std::string& line) {
    for (const std::string& s : run.display.screens()) {
        for (const std::string& l : screen_lines(s)) {
            if (l == line) return s;
        }
    }
    return {};
}

// Runs the designer from `first` with a design already in the record, as a
// recall would leave it, the trap armed with the main menu as its target.
inline std::unique_ptr<DesignerRun> run_from(designer::Place first, const designer::Design& preset,
                                             std::string script) {
    auto run = std::make_unique<DesignerRun>(std::move(script));
    run->design = preset;
    run->console.arm_error_trap();
    designer::Designer d{run->console, run->design};
    run->outcome =
        console::run_places(run->console, first, designer::Place::MainMenu,
                            [&d](designer::Place p) { return designer::run_place(p, d); });
    return run;
}

// The typical design as a recall would leave it, American units.
inline designer::Design typical_record() {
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

// True when no screen shown held a NaN or an infinity as a number.
inline bool no_bad_numbers(const DesignerRun& run) {
    std::string word;
    for (char ch : run.display.transcript() + " ") {
        if (std::isalnum(static_cast<unsigned char>(ch)) || ch == '-' || ch == '.') {
            word += static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
            continue;
        }
        while (!word.empty() && (word[0] == '-' || word[0] == '%')) word.erase(0, 1);
        if (word == "nan" || word == "inf" || word == "infinity") return false;
        word.clear();
    }
    return true;
}

}  // namespace dialogue
