#include "designer/shell/review.hpp"

namespace designer {

Place review_screen(Designer& /*d*/) { return Place::MainMenu; }

}  // namespace designer
