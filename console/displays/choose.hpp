// The choice of display when a program starts.
#pragma once

#include <memory>
#include <string_view>

#include "console/command_line.hpp"
#include "console/display.hpp"

namespace console {

// KORVA_DISPLAY (window, terminal, script) when set; otherwise the script
// display when standard input is not a terminal; otherwise a window, titled
// after the program and the file given, when a graphical display is
// available, else the terminal.  The command line tells whether the display
// was its option or the environment's, for the line at a script's end.
std::unique_ptr<Display> choose_display(std::string_view program_name, const CommandLine& line);

}  // namespace console
