// The element table of a design: spacings, cumulative spacings, element
// lengths and length-to-diameter ratios, and the check on the front element.
//
// Every function reads and assigns the design record in place, field by
// field as it goes, so an arithmetic fault (a run-time error) leaves the
// record as it was at the fault.
#pragma once

#include <string_view>

#include "designer/design.hpp"

namespace designer {

// NM1 = N - 1; D(2 .. N-1) by scaling D(1) with TAU; BL their sum; CS(0) = 0
// and CS(n) = CS(n-1) + D(n) for n = 1 .. N-1.
void compute_spacings(Design& design);
// L(2 .. N) by scaling L(1) with TAU; CUML = L(1) + ... + L(N).
void compute_element_lengths(Design& design);
// LDR = L(1) / DIAR.
void compute_rear_ratio(Design& design);
// LDF = L(N) / DIAF.
void compute_front_ratio(Design& design);
// LDR and LDF, in that order.
void compute_length_to_diameter(Design& design);
// All three, in that order: the whole element table.
void compute_element_geometry(Design& design);

// A front element too thick for its length (LDF below 10) ends the
// calculation: its message, or "" when the element will do.
std::string_view front_element_check(const Design& design);

// The forward sweep of the elements in radians, from degrees (pi taken as
// 3.14).
float sweep_radians(float SWANG);

// Element k swept forward by A radians: a centre piece across the boom
// (from -half_piece to half_piece, a tenth of the element) and two halves
// from its ends to tips at x + forward, -tip_y and tip_y.  The writers add
// x and forward each in their own precision.
struct SweptElement {
    float x;           // on the boom: CS(k - 1)
    float half_piece;  // L(k) / 20
    float forward;     // L(k) / 2 sin A
    float tip_y;       // L(k) / 2 cos A
};
SweptElement swept_element(const Design& design, float k, float A);

// A long boom for the front element's length at a low TAU: a rear
// termination of the feedline is advised (L(N) / 2 < BL and TAU < 0.93).
bool rear_termination_advised(const Design& design);

}  // namespace designer
