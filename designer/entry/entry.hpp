// Parameter entry: band and diameters, then the design basis.
#pragma once

#include "designer/shell/places.hpp"

namespace designer {

// Menu D: a new design.
Place enter_new_design(Designer& d);
// Y on the review screen: the same entry, below the review screen.
Place edit_design(Designer& d);

}  // namespace designer
