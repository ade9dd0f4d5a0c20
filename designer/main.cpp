// korva27: the log-periodic dipole array designer.
#include "console/command_line.hpp"
#include "console/displays/choose.hpp"
#include "console/programs.hpp"
#include "designer/files/files.hpp"
#include "designer/shell/places.hpp"

namespace {

// Checks the command line, runs the designer on a chosen display and hands its outcome to the
// process exit. The file name is tested before the display is chosen, and this text serves both
// steps.
constexpr console::ProgramText program{
    "korva27", "DESIGN",
    "Designs a log-periodic dipole array.  DESIGN, an .LPD or .LPA file in any\n"
    "folder, is recalled when the main menu first comes up, as the main menu's\n"
    "R does, with the file's name as the design name.  The exit screen's N\n"
    "starts tesquin2, found beside this program or on PATH.\n",
    "  F1          the help pages, at any time\n"
    "  F10         pause, at any time: then M for the main menu, E for the exit\n"
    "              screen or C to go on where you were, each followed by Enter\n"
    "  Q           on the main menu: to the exit screen\n"
    "  E, C, N     on the exit screen: end the program, back to the main menu,\n"
    "              start tesquin2 in its place\n"
    "Each menu shows its own keys.\n"};

}  // namespace

int main(int argc, char** argv) {
    const console::CommandLine line = console::start_command_line(argc, argv, program);
    // An empty name is accepted: it means that no design was given.
    if (!line.file.empty() && !designer::design_file_format(line.file)) {
        console::wrong_command_line(program, "not an .LPD or .LPA file: " + line.file);
    }
    console::check_named_file(program, line.file);
    std::unique_ptr<console::Display> display = console::choose_display(program.name, line);
    console::Outcome outcome;
    {
        console::Console console(*display);
        designer::Design design;
        outcome = designer::run_designer(console, design, line.file);
    }
    // The block above has already destroyed the console, which refers to this display. The display
    // is released explicitly because destructors of main's locals would not run if finish_process
    // ended or replaced the process.
    display.reset();
    console::finish_process(outcome);
}
