// Save and recall menus, the design's own LPA and LPD files, and the
// writers for the outside modelling programs (NW, AO/MN and NEC decks).
#pragma once

#include "designer/shell/places.hpp"

namespace designer {

// Menu S.
Place save_menu(Designer& d);
// Menu R.
Place recall_menu(Designer& d);

enum class LpFormat { LPA, LPD };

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

}  // namespace designer
