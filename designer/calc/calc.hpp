// The design calculation: element table, impedances and balun advice, and
// the feedline utility.
#pragma once

#include "designer/shell/places.hpp"

namespace designer {

// Menu C.
Place calculate_design(Designer& d);

}  // namespace designer
