// The wire screen around the drawing: the key panel, the file name, the
// one-row wire table, the colours and the key loop.
#pragma once

#include "viewer/viewer.hpp"

namespace viewer {

// The panel, the file name, the table and the first drawing after a load.
void first_display(Viewer& v);
// The key loop until Esc.
Place wire_screen(Viewer& v);

void show_wire_row(Viewer& v);
void show_axis_length(Viewer& v);
void show_angles(Viewer& v);

}  // namespace viewer
