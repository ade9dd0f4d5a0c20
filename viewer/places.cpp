// The viewer's places: which dialogue runs for each, and the run from the
// start screen to the end.
#include "viewer/deck.hpp"
#include "viewer/text_screens.hpp"
#include "viewer/viewer.hpp"
#include "viewer/wire_screen.hpp"

namespace viewer {

Place run_place(Place place, Viewer& v) {
    switch (place) {
        case Place::StartUp: return start_up(v);
        case Place::StartWithDeck: return start_with_deck(v);
        case Place::FileSelection: return file_selection(v);
        case Place::Loading: return load_deck(v);
        case Place::WireScreen: return wire_screen(v);
        case Place::ExitScreen: return exit_screen(v);
    }
    return Place::ExitScreen;
}

console::Outcome run_viewer(console::Console& console, Scene& scene, const std::string& deck) {
    Viewer v{console, scene};
    if (!deck.empty()) scene.NECNAME = deck;
    return console::run_places(console, deck.empty() ? Place::StartUp : Place::StartWithDeck,
                               Place::ExitScreen, [&v](Place p) { return run_place(p, v); });
}

}  // namespace viewer
