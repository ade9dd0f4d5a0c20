#include "designer/output/output.hpp"

namespace designer {

Place print_view_menu(Designer& /*d*/) { return Place::MainMenu; }

}  // namespace designer
