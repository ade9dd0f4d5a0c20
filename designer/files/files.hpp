// Save and recall menus and the design file formats.
#pragma once

#include "designer/shell/places.hpp"

namespace designer {

// Menu S.
Place save_menu(Designer& d);
// Menu R.
Place recall_menu(Designer& d);

}  // namespace designer
