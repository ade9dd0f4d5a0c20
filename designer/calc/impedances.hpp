// The electrical side of a design: the average impedances of the front and
// rear dipoles, the input resistance for a feeder, the checks on the feeder
// impedance, the balun advice, the anomalous-resonance warning and the
// spacing of the feedline conductors.
#pragma once

#include <string_view>

#include "designer/design.hpp"

namespace designer {

// ZAVF, ZAVR and MSF from L(1), L(N), DIAF, DIAR, SIGMA and TAU.
void compute_dipole_impedances(Design& design);
// RIN from ZCHAR, MSF and ZAVF.
void compute_input_resistance(Design& design);

// A feeder impedance the calculation refuses: its message, or "" when ZCHAR
// will do (80 to 500 ohms, at least 150 for a band wider than 3:1).  The
// band is looked at only once ZCHAR is within 80 to 500, so F1 = 0 is a
// division by zero only then.
std::string_view feeder_impedance_check(float ZCHAR, float F1, float FH);

// The one balun advice line for an input resistance.
std::string_view balun_advice(float RIN);
// The ratio of the balun that advice names: 1, 2 or 4; 1 where the advice
// is smaller element diameters instead.
int balun_ratio(float RIN);

// ZCHAR below 120 with TAU below 0.91: prone to an anomalous resonance.
bool anomalous_resonance_likely(float ZCHAR, float TAU);

// Centre-to-centre spacing of the two feedline conductors, inches, for a
// feeder impedance and an effective tubing diameter (square tubing: 1.18
// times its side).
float feedline_spacing(float ZCHAR, float effective_diameter);

}  // namespace designer
