// The viewer's frame: start screen, file selection and the exit screen.
#pragma once

#include "viewer/viewer.hpp"

namespace viewer {

Place start_up(Viewer& v);
Place file_selection(Viewer& v);
Place exit_screen(Viewer& v);

}  // namespace viewer
