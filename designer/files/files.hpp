// The save and recall menus, the dialogues of the design's own LPA and LPD
// files, and the writers for the outside modelling programs (NW, AO/MN and
// NEC decks).
#pragma once

#include <string>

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
// The recall of a design file named on the command line: as read_lp_file,
// without the listing and the prompt, with the file's name as DESNAME.
Place recall_named_file(Designer& d, const std::string& path);

// The sweep question the NW and NEC writers share: swept forward, and by
// how many degrees.
struct Sweep {
    bool swept = false;
    float SWANG = 0;
};
Sweep ask_sweep(console::Console& c);

Place write_nw_file(Designer& d);
Place write_ao_file(Designer& d);
Place write_nec_file(Designer& d);

}  // namespace designer
