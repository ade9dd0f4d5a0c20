#include "designer/calc/calc.hpp"

#include "designer/shell/shell.hpp"

namespace designer {

Place calculate_design(Designer& d) {
    d.console.clear_screen();
    if (d.design.PARMFLAG == 0) return refusal(d);
    return Place::MainMenu;
}

}  // namespace designer
