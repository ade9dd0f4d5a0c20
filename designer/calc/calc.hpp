// The calculation dialogue (menu C): the element table, the front-element
// check, the feeder impedance with the input resistance and balun advice,
// and the feedline utility; and the gain estimate's screen line, which the
// summaries, the review screen and the report share.
#pragma once

#include "designer/presenter.hpp"
#include "designer/shell/places.hpp"

namespace designer {

// Menu C.
Place calculate_design(Designer& d);

// The two columns of one row of the spacing table, D(n) and CS(n), as the
// calculation screen and the report show them.
void put_spacing_columns(const Presenter& show, float D, float CS);

// Sets GAIN and FB from TAU and SIGMA and writes the limit message, if any,
// as a line of its own on the screen (never on a channel).
void estimate_gain_and_fb(console::Console& console, Design& design);
inline void estimate_gain_and_fb(Designer& d) { estimate_gain_and_fb(d.console, d.design); }

}  // namespace designer
