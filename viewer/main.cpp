// tesquin2: the NEC deck viewer.
#include "console/command_line.hpp"
#include "console/displays/choose.hpp"
#include "console/programs.hpp"
#include "viewer/viewer.hpp"

namespace {

// Starts the viewer: reads the command line, picks a display, runs the viewer on it and passes the
// outcome to finish_process. The text here goes to the command-line calls, and its name also to
// the choice of display. An empty line.file makes run_viewer begin at the start screen; otherwise
// it loads that deck at once.
constexpr console::ProgramText program{
    "tesquin2", "DECK",
    "Shows the wires of a NEC input deck as a turning wire frame.  Without\n"
    "DECK it lists the .NEC files here and asks for one; DECK, a deck in any\n"
    "folder under any name, is loaded at once.  The exit screen's L starts\n"
    "korva27, found beside this program or on PATH.\n",
    "  Esc         on the wire screen: to the exit screen\n"
    "  E, N, L     on the exit screen: end the program, load another deck from\n"
    "              the list, start korva27 in its place\n"
    "At the list's prompt, a name that is not there leads to the exit screen.\n"
    "On the wire screen:\n"
    "  arrows      turn the view by 10 degrees\n"
    "  + and -     make the wires look larger and smaller\n"
    "  1-4, 6-9    move the drawing the way the keypad's arrows point; 0 centres it\n"
    "  PgUp, PgDn  highlight the next or the previous wire, its card shown below\n"
    "  N           type the number of the wire to highlight\n"
    "  L S X Y Z   the next colour of the wires, the highlight, the x, y, z axis\n"
    "  B           the background: black or blue\n"
    "F1 and F10, the designer's help and pause keys, do nothing here.\n"};

}  // namespace

int main(int argc, char** argv) {
    const console::CommandLine line = console::start_command_line(argc, argv, program);
    // A named deck is checked before there is a display.
    console::check_named_file(program, line.file);
    std::unique_ptr<console::Display> display = console::choose_display(program.name, line);
    console::Outcome outcome;
    {
        // The console works on *display, so this block ends its life before the display is reset;
        // outcome is declared outside to outlast it.
        console::Console console(*display);
        // Large wire tables: kept off the stack, for the whole run.
        auto scene = std::make_unique<viewer::Scene>();
        outcome = viewer::run_viewer(console, *scene, line.file);
    }
    // Destroyed here, not at the end of main, so that the display is gone before finish_process
    // acts.
    display.reset();
    console::finish_process(outcome);
}
