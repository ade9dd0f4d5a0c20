// The designer's places: the dialogue each one runs, and the loop that goes
// from place to place.
#include "designer/shell/places.hpp"

#include <utility>

#include "designer/calc/calc.hpp"
#include "designer/entry/entry.hpp"
#include "designer/files/files.hpp"
#include "designer/output/output.hpp"
#include "designer/shell/shell.hpp"

namespace designer {

// Runs the designer as a chain of places: run_place calls the dialogue of one place, and the value
// it returns names the place to go to next. run_designer bundles the console and the design by
// reference and hands the loop a callback that can put a file recall in front of the first main
// menu.
Place run_place(Place place, Designer& d) {
    switch (place) {
        case Place::StartUp: return start_up(d);
        case Place::HelpPages: return help_pages(d);
        case Place::UnitQuestion: return unit_question(d);
        case Place::MainMenu: return main_menu(d);
        case Place::ReviewEntry: return review_entry(d);
        case Place::ExitScreen: return exit_screen(d);
        case Place::EnterParameters: return enter_new_design(d);
        case Place::EditParameters: return edit_design(d);
        case Place::Calculate: return calculate_design(d);
        case Place::SaveMenu: return save_menu(d);
        case Place::RecallMenu: return recall_menu(d);
        case Place::PrintMenu: return print_view_menu(d);
    }
    // Reached only by a value that is none of the enumerators.
    return Place::MainMenu;
}

console::Outcome run_designer(console::Console& console, Design& design, std::string design_file) {
    Designer d{console, design};
    return console::run_places(console, Place::StartUp, Place::MainMenu, [&](Place p) {
        if (p == Place::MainMenu && !design_file.empty()) {
            // The exchange empties the name before the recall runs, so the next visit shows the
            // real menu even if the recall is left by an exception.
            return recall_named_file(d, std::exchange(design_file, {}));
        }
        return run_place(p, d);
    });
}

}  // namespace designer
