// The save and recall menus, the dialogues of the design's own LPA and LPD
// files, and the writers for the outside modelling programs (NW, AO/MN and
// NEC decks).
#pragma once

#include "designer/files/design_file.hpp"
#include "designer/shell/places.hpp"

namespace designer {

// Menu S.
Place save_menu(Designer& d);
// Menu R.
Place recall_menu(Designer& d);

Place write_lp_file(Designer& d, LpFormat format);
// Ends on the review screen, or through the trap on the main menu.
Place read_lp_file(Designer& d, LpFormat format);

Place write_nw_file(Designer& d);
Place write_ao_file(Designer& d);
Place write_nec_file(Designer& d);

// The answer of the rear-termination dialogue the NW and AO/MN writers share.
struct RearTermination {
    bool wanted = false;
    float SHORTD = 0;  // distance from the short to the rear element, inches
};

RearTermination ask_rear_termination(Designer& d);

// One wire line of an .ANT file: the number 1, both ends and the diameter.
void put_ant_wire(console::Console& c, console::Channel file, float x1, float y1, float z1,
                  float x2, float y2, float z2, float dia);

}  // namespace designer
