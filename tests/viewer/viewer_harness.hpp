// Runs the viewer on the memory display with a key script, or loads one
// deck straight into a fresh record.
#pragma once

#include <memory>
#include <string>

#include "console/console.hpp"
#include "tests/support/memory_display.hpp"
#include "tests/support/screens.hpp"
#include "tests/support/work_dir.hpp"
#include "viewer/deck.hpp"
#include "viewer/view.hpp"
#include "viewer/viewer.hpp"

namespace testing_support {

struct ViewerRun {
    explicit ViewerRun(std::string script) : display(std::move(script)), console(display) {}
    MemoryDisplay display;
    console::Console console;
    std::unique_ptr<viewer::Scene> show = std::make_unique<viewer::Scene>();
    console::Outcome outcome;
    viewer::Viewer v{console, *show};

    const std::string& last_screen() const { return display.screens().back(); }
    const std::string& last_wait() const { return display.waits().back(); }
};

// Rows of the wire screen (indices of its lines): the panel's axis length
// and angles, the wire number prompt, and the wire table's heading and the
// highlighted wire's row.
inline constexpr std::size_t axis_length_row = 3;
inline constexpr std::size_t angles_row = 13;
inline constexpr std::size_t wire_prompt_row = 34;
inline constexpr std::size_t table_heading_row = 39;
inline constexpr std::size_t wire_row = 40;

// What the panel at the right of the wire screen shows on a row.
inline std::string panel(const std::string& screen, std::size_t row) {
    constexpr std::size_t panel_column = 67;
    const std::string line = screen_lines(screen).at(row);
    return line.size() > panel_column ? line.substr(panel_column) : "";
}

// Runs the whole viewer, from its start-up, until it ends or the script runs
// out (exit status 3).
inline std::unique_ptr<ViewerRun> run_viewer(std::string script) {
    auto run = std::make_unique<ViewerRun>(std::move(script));
    run->outcome = viewer::run_viewer(run->console, *run->show);
    return run;
}

// Keys from the start screen to the wire screen of the named deck.
inline std::string open_deck(const std::string& name) { return "\n" + name + "\n"; }

// Loads the deck without the trap, so that its run-time error escapes;
// with view unset, only reads its wires.
inline std::unique_ptr<ViewerRun> load_only(const std::string& necname, bool view = true) {
    auto run = std::make_unique<ViewerRun>("");
    run->show->DEG = viewer::degree();
    run->show->NECNAME = necname;
    if (view) {
        viewer::load_deck(run->v);
    } else {
        viewer::read_deck(run->v);
    }
    return run;
}

// Copies a deck of tests/fixtures/viewer into the current directory under
// the given name.
inline void place_fixture(const std::string& name, const std::string& as) {
    copy_fixture("viewer/" + name, as);
}

inline bool shows_exit_screen(const std::string& screen) {
    return first_line_is(screen, " Tesquin 2.1") &&
           has_line(screen, " PRESS  'L' to return to Korva 2.7");
}

}  // namespace testing_support
