// The print/view menu, the design report and the layout view.
#pragma once

#include "designer/shell/places.hpp"

namespace designer {

// Menu P.
Place print_view_menu(Designer& d);

}  // namespace designer
