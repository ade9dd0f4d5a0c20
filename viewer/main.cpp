// tesquin2: the NEC deck viewer.
#include "console/command_line.hpp"
#include "console/displays/choose.hpp"
#include "console/programs.hpp"
#include "viewer/viewer.hpp"

namespace {

constexpr console::ProgramText program{
    "tesquin2", "DECK",
    "Shows the wires of a NEC input deck as a turning wire frame.  Without\n"
    "DECK it lists the .NEC files here and asks for one; DECK, a deck in any\n"
    "folder under any name, is loaded at once.  The exit screen's L starts\n"
    "korva27, found beside this program or on PATH.\n"};

}  // namespace

int main(int argc, char** argv) {
    const console::CommandLine line = console::start_command_line(argc, argv, program);
    console::check_named_file(program, line.file);
    std::unique_ptr<console::Display> display = console::choose_display(program.name, line);
    console::Outcome outcome;
    {
        console::Console console(*display);
        // Large wire tables: kept off the stack, for the whole run.
        auto scene = std::make_unique<viewer::Scene>();
        outcome = viewer::run_viewer(console, *scene, line.file);
    }
    display.reset();
    console::finish_process(outcome);
}
