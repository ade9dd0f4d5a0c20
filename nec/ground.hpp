// The ground under an antenna and the antenna put over it: grounds by
// name or by their constants, and a deck whose structure is moved up to a
// height (stood up first for vertical polarisation) over that ground.
//
// The structure's own z = 0 is taken for the boom: a height of 15 m puts
// it 15 m above the ground plane z = 0.  Real grounds are Sommerfeld-Norton
// grounds (GN 2), which nec2c computes afresh at every frequency: a fixed
// 14 ms or so and a slower matrix fill, measured on the machines of today
// (ground_extra_seconds).
#pragma once

#include <cstddef>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "nec/deck.hpp"
#include "nec/nec_output.hpp"
#include "nec/pattern.hpp"

namespace analysis {

// A ground that cannot be had, or a deck that cannot be placed over it.
class GroundError : public std::runtime_error {
    using std::runtime_error::runtime_error;
};

struct Ground {
    std::string name;  // as a user names it: "average", or "13,0.005"
    bool free = true;  // no ground at all
    bool perfect = false;
    double epsilon = 1;  // relative permittivity; for a real ground only
    double sigma = 0;    // conductivity, S/m; for a real ground only
    bool real() const { return !free && !perfect; }
};

// free, perfect, average (13, 0.005 S/m), poor (5, 0.001), good (20, 0.03),
// sea (80, 5), fresh (80, 0.001), city (5, 0.001), any case; or
// "EPSILON,SIGMA" with epsilon at least 1 and sigma at least 0.  Raises
// GroundError naming what it takes.
Ground ground_named(std::string_view text);

// The GN card of a ground: "GN 1" for a perfect one, "GN 2 0 0 0 EPSILON
// SIGMA" for a real one; "" for free space.
std::string ground_card(const Ground& ground);

enum class Polarisation { Horizontal, Vertical };

struct Placement {
    double height = 0;  // metres of the boom above the ground
    // Vertical stands the elements up: turned 90 degrees about the boom
    // (x), elements along y come to lie along z.
    Polarisation polarisation = Polarisation::Horizontal;
    // The ground asked for; nullopt when none was (the deck's own, if any,
    // is then kept).
    std::optional<Ground> ground;
};

// The GM card that stands the structure up and moves it to the height, or
// "" when it does neither: "GM 0 0 ROX 0 0 0 0 HEIGHT 0", nec2c turning
// first and moving after, the whole structure (no copies, every tag).
std::string placement_card(const Placement& placement);

// A direction of the deck's own structure (the fed wire's, say) as it lies
// once placed.
Vec placed_direction(Vec v, Polarisation polarisation);

// The deck's text with its structure placed: the GM card at the end of the
// geometry, GE 1 in place of GE 0 and the GN card after it when a ground
// is asked; every other card as it was.  A deck with its own ground (a GN
// card, or GE asking for one) keeps it, and a ground asked besides is a
// GroundError; so is a height that is not finite or below 0.  Raises
// DeckError for a deck that cannot be read.
std::string placed_deck_text(std::string_view deck_text, const Placement& placement);

// The lowest point of the structure below its boom once stood up as the
// placement asks (wire radius included), metres: 0 when nothing lies
// below.  `segments` are nec2c's of the deck before it is placed.
double depth_below_boom(const std::vector<Segment>& segments, Polarisation polarisation);

// Raises GroundError, naming the height needed, when the placed structure
// would touch or pass through the ground (nec2c refuses the one and
// connects wires to the ground on the other).  Nothing to check in free
// space.
void check_clearance(const std::vector<Segment>& segments, const Placement& placement,
                     bool deck_has_ground = false);

// What nec2c takes over this ground beyond its time in free space for one
// frequency, seconds: the image doubles the pattern's cost, and a real
// ground adds the Sommerfeld tables (about 14 ms a frequency, whatever the
// structure) and a matrix fill that goes with the square of the segments.
double ground_extra_seconds(const Ground& ground, std::size_t segments, std::size_t directions);

}  // namespace analysis
