#include "designer/entry/entry.hpp"

namespace designer {

Place enter_new_design(Designer& /*d*/) { return Place::MainMenu; }
Place edit_design(Designer& /*d*/) { return Place::MainMenu; }

}  // namespace designer
