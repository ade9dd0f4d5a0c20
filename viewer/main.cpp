// tesquin2: the NEC deck viewer.
#include "console/displays/choose.hpp"
#include "console/programs.hpp"
#include "viewer/viewer.hpp"

int main() {
    std::unique_ptr<console::Display> display = console::choose_display("tesquin2");
    console::Outcome outcome;
    {
        console::Console console(*display);
        // Large wire tables: kept off the stack, for the whole run.
        auto scene = std::make_unique<viewer::Scene>();
        outcome = viewer::run_viewer(console, *scene);
    }
    display.reset();
    console::finish_process(outcome);
}
