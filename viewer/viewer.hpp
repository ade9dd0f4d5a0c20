// The viewer's one record, kept for the whole run, the places control can go
// to, and the bundle every dialogue is handed.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "console/console.hpp"
#include "console/places.hpp"
#include "system/signals.hpp"

namespace viewer {

inline constexpr int max_wires = 1000;

// The straight wires of a deck, in the deck's own units.  Slot 0 is never
// loaded; it shows when there are no wires and PgDn leaves HIWIRE at 0.
struct WireTables {
    std::array<std::int16_t, max_wires + 1> TAG{};
    std::array<std::int16_t, max_wires + 1> SEGS{};
    std::array<float, max_wires + 1> X1{}, Y1{}, Z1{};
    std::array<float, max_wires + 1> X2{}, Y2{}, Z2{};
    std::array<float, max_wires + 1> RAD{};
};

// The scene: the deck loaded, and how it is seen.
struct Scene {
    std::string NECNAME;
    WireTables wires;
    int NWIRES = 0;
    std::string DELIM;  // "comma" for a comma-separated deck, else empty
    float MAXSQ = 0;    // largest squared distance of a first end from the origin

    // The view: the window's size and origin, its shift, the angles.
    float DEG = 0;
    float VSIZE = 0, VORG = 0;
    float SHIFTX = 0, SHIFTY = 0;
    float PHI = 320, THETA = 60;

    // The wire shown in the table, and the colours of the drawing.
    std::int16_t HIWIRE = 1;
    int WIRECOL = 14, HILITECOL = 12;
    int XAXCOL = 5, YAXCOL = 2, ZAXCOL = 7;
    int BACKCOL = 0;
};

enum class Place {
    StartUp,
    StartWithDeck,  // a deck named on the command line
    FileSelection,
    Loading,
    WireScreen,
    ExitScreen,
};

// Where the scratch file goes: the working folder when it can be written,
// else a private temporary folder, made when first needed and removed, with
// what it holds, when the run ends (or dies of a signal).
class ScratchPlace {
public:
    ScratchPlace() = default;
    ~ScratchPlace();
    ScratchPlace(const ScratchPlace&) = delete;
    ScratchPlace& operator=(const ScratchPlace&) = delete;

    // The name to use for the scratch file now.
    std::string scratch_file();

private:
    std::string folder_;
    sys::RemovedOnSignal folder_removed_, file_removed_;
};

struct Viewer {
    console::Console& console;
    Scene& scene;
    ScratchPlace scratch{};
};

// Runs the viewer from its start-up to its end.  A deck given is loaded at
// once, without the start screen and the listing.
console::Outcome run_viewer(console::Console& console, Scene& scene, const std::string& deck = {});

// One place: runs its dialogue and names the next place.
Place run_place(Place place, Viewer& v);

}  // namespace viewer
