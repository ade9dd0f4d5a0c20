// The deck reader: the GW cards of a NEC input deck into the wire tables.
#pragma once

#include "viewer/viewer.hpp"

namespace viewer {

// The viewer's scratch file for the cards of a blank-separated deck.
inline constexpr const char* scratch_name = "TEMPNEC.FIL";

// Reads the GW cards of NECNAME into the wire tables.
void read_deck(Viewer& v);
// Reads the deck and sets up the view of it.
Place load_deck(Viewer& v);

}  // namespace viewer
