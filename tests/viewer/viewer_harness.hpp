// Runs the viewer on the memory display with a key script, or loads one
// deck straight into a fresh record.
#pragma once

#include <filesystem>
#include <memory>
#include <string>

#include "console/console.hpp"
#include "tests/support/designer_run.hpp"
#include "tests/support/memory_display.hpp"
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

// The first dumped screen that shows the listing of the current directory.
inline std::string listing_screen(const ViewerRun& run) {
    const std::string cwd = std::filesystem::current_path().string() + "\n";
    for (const std::string& s : run.display.screens()) {
        if (s.rfind(cwd, 0) == 0) return s;
    }
    return {};
}

inline std::string fixture(const std::string& name) {
    return read_file(std::filesystem::path(KORVA_FIXTURE_DIR) / "viewer" / name);
}

// Copies a fixture deck into the current directory under the given name.
inline void place_fixture(const std::string& name, const std::string& as) {
    write_file(as, fixture(name));
}

// Whether the screen is the viewer exit screen.
inline bool shows_exit_screen(const std::string& screen) {
    return screen.rfind(" Tesquin 2.1\n", 0) == 0 &&
           screen.find(" PRESS  'L' to return to Korva 2.7\n") != std::string::npos;
}

}  // namespace testing_support
