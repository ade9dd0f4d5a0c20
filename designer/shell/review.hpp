// The review screen: the current design on one screen, with its edit and
// unit-switch keys.
#pragma once

#include "designer/shell/places.hpp"

namespace designer {

Place review_screen(Designer& d);

}  // namespace designer
