#include "designer/files/files.hpp"

namespace designer {

Place save_menu(Designer& /*d*/) { return Place::MainMenu; }
Place recall_menu(Designer& /*d*/) { return Place::MainMenu; }

}  // namespace designer
