// korva27: the log-periodic dipole array designer.
#include "console/displays/choose.hpp"
#include "console/programs.hpp"
#include "designer/shell/places.hpp"

int main() {
    std::unique_ptr<console::Display> display = console::choose_display("korva27");
    console::Outcome outcome;
    {
        console::Console console(*display);
        designer::Design design;
        outcome = designer::run_designer(console, design);
    }
    display.reset();
    console::finish_process(outcome);
}
