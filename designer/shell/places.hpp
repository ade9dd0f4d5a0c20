// The places of the designer that control can go to, and the bundle every
// dialogue is handed.
#pragma once

#include <string>

#include "console/console.hpp"
#include "console/places.hpp"
#include "designer/design.hpp"

namespace designer {

enum class Place {
    StartUp,
    HelpPages,
    UnitQuestion,
    MainMenu,
    ReviewEntry,
    ExitScreen,
    EnterParameters,  // menu D: a new design
    EditParameters,   // Y on the review screen
    Calculate,
    SaveMenu,
    RecallMenu,
    PrintMenu,
};

using Jump = console::Jump<Place>;

struct Designer {
    console::Console& console;
    Design& design;
};

// Runs the designer from its start-up to its end.  A design file given is
// recalled when the main menu first comes up.
console::Outcome run_designer(console::Console& console, Design& design,
                              std::string design_file = {});

// One place: runs its dialogue and names the next place.
Place run_place(Place place, Designer& d);

}  // namespace designer
