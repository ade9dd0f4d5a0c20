// The viewer's screens of text: the start screen, the choice of a deck and
// the exit screen.
#pragma once

#include "viewer/viewer.hpp"

namespace viewer {

Place start_up(Viewer& v);
// The start with NECNAME given: straight to loading it.
Place start_with_deck(Viewer& v);
Place file_selection(Viewer& v);
Place exit_screen(Viewer& v);

}  // namespace viewer
