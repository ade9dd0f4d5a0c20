// The print/view menu, the design report and the layout view.
#pragma once

#include "designer/shell/places.hpp"

namespace designer {

// Menu P.
Place print_view_menu(Designer& d);

enum class ReportDevice { LPT1, LPT2, Screen };

// The whole design report on a printer or the screen; it recomputes the
// geometry and impedances itself and marks the design as calculated.
Place design_report(Designer& d, ReportDevice device);

// The array seen from above, at one of four scales.
Place layout_view(Designer& d);

}  // namespace designer
