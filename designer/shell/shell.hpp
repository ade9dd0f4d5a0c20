// The designer's spine: start-up, title, help pages, unit question, main
// menu, refusal, pause prompt and exit screen.
#pragma once

#include "designer/shell/places.hpp"

namespace designer {

Place start_up(Designer& d);
Place help_pages(Designer& d);
Place unit_question(Designer& d);
Place main_menu(Designer& d);
// Clear the screen; the review screen once parameters exist, else the refusal.
Place review_entry(Designer& d);
// " You must enter design parameters first." on a cleared screen.
Place refusal(Designer& d);
Place exit_screen(Designer& d);
// The F10 hot key: main menu, exit screen or back where the user was.
void pause_prompt(Designer& d);

}  // namespace designer
