// The choice of display when a program starts.
#pragma once

#include <memory>
#include <string_view>

#include "console/display.hpp"

namespace console {

// KORVA_DISPLAY (window, terminal, script) when set; otherwise the script
// display when standard input is not a terminal; otherwise a window when a
// graphical display is available, else the terminal.
std::unique_ptr<Display> choose_display(std::string_view program_name,
                                        std::string_view window_title);

}  // namespace console
