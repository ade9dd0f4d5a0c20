// The calculations of a design, without any screen: the gain and
// front-to-back estimate, the element geometry, the dipole and input
// impedances, the balun advice and the feedline spacing.  The calculation
// dialogue, the review screen, the entry dialogues, the report and the file
// writers all work from these, so that every screen and file shows the
// same figures.
//
// Every function reads and assigns the design record in place, field by
// field as it goes, so an arithmetic fault (a run-time error) leaves the
// record as it was at the fault.
#pragma once

#include <string_view>

#include "console/console.hpp"
#include "designer/design.hpp"
#include "designer/shell/places.hpp"

namespace designer {

// --- Gain and front-to-back estimate ----------------------------------------

enum class SigmaLimit { Within, Below, Above };

struct GainEstimate {
    float GAIN = 0;
    float FB = 0;
    SigmaLimit limit = SigmaLimit::Within;
};

// The step tables by TAU and SIGMA, every bound compared in single
// precision.  SIGMA below 0.03 gives 0 and 0; SIGMA above 0.20 gives the
// gain of the highest SIGMA band, so that no gain of an earlier design is
// ever shown for it.
GainEstimate gain_and_fb(float TAU, float SIGMA);

// The limit message line of an estimate, or "" within the limits.
std::string_view sigma_limit_message(SigmaLimit limit);

// Sets GAIN and FB from TAU and SIGMA and writes the limit message, if any,
// as a line of its own on the screen (never on a channel).
void estimate_gain_and_fb(console::Console& console, Design& design);
inline void estimate_gain_and_fb(Designer& d) { estimate_gain_and_fb(d.console, d.design); }

// --- Element geometry ---------------------------------------------------------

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

// --- Impedances ---------------------------------------------------------------

// ZAVF, ZAVR and MSF from L(1), L(N), DIAF, DIAR, SIGMA and TAU.
void compute_dipole_impedances(Design& design);
// RIN from ZCHAR, MSF and ZAVF.
void compute_input_resistance(Design& design);

// The one balun advice line for an input resistance.
std::string_view balun_advice(float RIN);

// ZCHAR below 120 with TAU below 0.91: prone to an anomalous resonance.
bool anomalous_resonance_likely(float ZCHAR, float TAU);

// --- Feedline -----------------------------------------------------------------

// Centre-to-centre spacing of the two feedline conductors, inches, for a
// feeder impedance and an effective tubing diameter (square tubing: 1.18
// times its side).
float feedline_spacing(float ZCHAR, float effective_diameter);

}  // namespace designer
