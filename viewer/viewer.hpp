// The viewer's one record, kept for the whole run, the places control can go
// to, and the bundle every dialogue is handed.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "console/console.hpp"
#include "console/places.hpp"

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

struct Show {
    std::string NECNAME;
    WireTables wires;
    int NWIRES = 0;
    std::string DELIM;
    float MAXSQ = 0;  // largest squared distance of a first end from the origin

    float DEG = 0;
    float VSIZE = 0;
    float VORG = 0;
    float SHIFTX = 0;
    float SHIFTY = 0;
    float PHI = 320;
    float THETA = 60;

    std::int16_t HIWIRE = 1;
    int WIRECOL = 14;
    int HILITECOL = 12;
    int XAXCOL = 5;
    int YAXCOL = 2;
    int ZAXCOL = 7;
    int BACKCOL = 0;
};

enum class Place {
    StartUp,
    FileSelection,
    Loading,
    WireScreen,
    ExitScreen,
};

struct Viewer {
    console::Console& console;
    Show& show;
};

// Runs the viewer from its start-up to its end.
console::Outcome run_viewer(console::Console& console, Show& show);

// One place: runs its dialogue and names the next place.
Place run_place(Place place, Viewer& v);

}  // namespace viewer
