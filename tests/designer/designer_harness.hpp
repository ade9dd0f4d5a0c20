// Runs the designer on the memory display with a key script, from its
// start-up or from a prepared design, and the keys and designs the
// dialogue tests share.
#pragma once

#include <memory>
#include <string>

#include "console/console.hpp"
#include "designer/shell/places.hpp"
#include "tests/support/memory_display.hpp"
#include "tests/support/screens.hpp"
#include "tests/support/work_dir.hpp"

namespace testing_support {

struct DesignerRun {
    explicit DesignerRun(std::string script) : display(std::move(script)), console(display) {}
    MemoryDisplay display;
    console::Console console;
    designer::Design design;
    console::Outcome outcome;

    const std::string& last_screen() const { return display.screens().back(); }
    // The screen dumped just before the last one: the screen a key left.
    const std::string& screen_before_last() const {
        return display.screens().at(display.screens().size() - 2);
    }
};

inline const std::string main_menu_title =
    "                         Quarn  Korva 2.711   MAIN MENU";

inline bool shows_main_menu(const std::string& screen) {
    return first_line_is(screen, main_menu_title);
}

// Runs the whole designer, from its start-up, until it ends or the script
// runs out (exit status 3); with a design file as if named on the command line.
inline std::unique_ptr<DesignerRun> run_designer(std::string script, std::string design_file = {}) {
    auto run = std::make_unique<DesignerRun>(std::move(script));
    run->outcome = designer::run_designer(run->console, run->design, std::move(design_file));
    return run;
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

// Keys of the typical road: band 14 to 30 MHz, three diameters, TAU 0.9 and
// SIGMA 0.17, and Enter at the summary's pause.
inline const std::string typical_design = "D14\n30\n0.5\n1\n0.75\nY\n0.9\n0.17\n\n";

// The typical design as a recall would leave it, American units.
designer::Design typical_record();

// True when no screen shown held a NaN or an infinity as a number.
bool no_bad_numbers(const DesignerRun& run);

// Main-menu keys that recall an LPD or LPA file by base name and leave the
// review screen for the main menu.
inline std::string recall_lpd(const std::string& base) { return "RD" + base + "\n\nN"; }
inline std::string recall_lpa(const std::string& base) { return "RL" + base + "\n\nN"; }

// Menu C for a recalled design whose feeder impedance it accepts (80 to 500
// ohms): both pauses, the recalled impedance kept, no feedline utility.
inline const std::string calculate = "C\n\nYN\n";

// The report on the first printer: it computes the whole design and marks it
// as calculated, so the save menu opens.
inline const std::string print_report = "PP\n";

// One writer's keys from the save menu on, around the file name, and the
// extension of the file it writes.
struct SaveWriter {
    const char* label;
    const char* before;
    const char* after;
    const char* extension;
};

inline const SaveWriter save_writers[] = {
    {"LPA", "L", "\n\n", ".LPA"},
    {"LPD", "D", "\n\n", ".LPD"},
    {"NW", "W", "\nd\n14.25\nN\nN\n\n", ".ANT"},
    {"AO/MN", "A", "\nd\n14.25\n4\n.5\nN\n\n", ".ANT"},
    {"NEC", "N\nN\n", "\none\ntwo\nthree\nce\n14.25\n\n", ".NEC"},
    {"NEC, commas", "NY\nN\n", "\none\ntwo\nthree\nce\n14.25\n\n", ".NEC"},
};

// Copies a design file of tests/fixtures/designer into the current directory.
inline void copy_design(const std::string& name) { copy_fixture("designer/" + name); }

}  // namespace testing_support
