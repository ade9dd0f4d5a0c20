// Runs the designer on the memory display with a key script.
#pragma once

#include <memory>
#include <string>

#include "console/console.hpp"
#include "designer/shell/places.hpp"
#include "tests/support/designer_run.hpp"
#include "tests/support/memory_display.hpp"

namespace testing_support {

struct DesignerRun {
    explicit DesignerRun(std::string script) : display(std::move(script)), console(display) {}
    MemoryDisplay display;
    console::Console console;
    designer::Design design;
    console::Outcome outcome;

    const std::string& last_screen() const { return display.screens().back(); }
};

// Whether a dumped screen is the main menu.
inline bool shows_main_menu(const std::string& screen) {
    return screen.rfind("                         Quarn  Korva 2.711   MAIN MENU\n", 0) == 0;
}

// Runs the whole designer, from its start-up, until it ends or the script
// runs out (exit status 3).
inline std::unique_ptr<DesignerRun> run_designer(std::string script) {
    auto run = std::make_unique<DesignerRun>(std::move(script));
    run->outcome = designer::run_designer(run->console, run->design);
    return run;
}

}  // namespace testing_support
