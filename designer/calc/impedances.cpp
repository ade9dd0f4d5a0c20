// The impedances of a design, evaluated in double from the stored
// single-precision operands and rounded when stored; every division, root,
// logarithm and power goes through the checked helpers.
#include "designer/calc/impedances.hpp"

#include "console/checked_math.hpp"

namespace designer {

using console::checked_div;
using console::checked_log;
using console::checked_pow;
using console::checked_sqrt;
using console::to_single;

void compute_dipole_impedances(Design& g) {
    const double front = g.L_at(g.N);
    // front_element_check in compute_design stops ratios below 10 before this point, which keeps
    // ZAVF positive, about 6.3 at the limit. Without it the divisor in compute_input_resistance
    // could reach zero or turn negative.
    g.ZAVF = to_single(120.0 * (checked_log(checked_div(front, g.DIAF)) - 2.25));
    g.ZAVR = to_single(120.0 * (checked_log(checked_div(g.L[1], g.DIAR)) - 2.25));
    g.MSF = to_single(checked_div(g.SIGMA, checked_sqrt(g.TAU)));
}

// Runs after compute_dipole_impedances. ZCHAR = 200, MSF = 0.16 and ZAVF = 300 give a ratio of
// about 1.04 and a RIN near 140.
void compute_input_resistance(Design& g) {
    const double ratio = checked_div(g.ZCHAR, 4.0 * g.MSF * g.ZAVF);
    g.RIN = to_single(checked_div(g.ZCHAR, checked_sqrt(1.0 + ratio)));
}

std::string_view feeder_impedance_check(float ZCHAR, float F1, float FH) {
    if (ZCHAR < 80.0f) return " Z is too low, choose a higher value.";
    if (ZCHAR > 500.0f) return " Z is too high, choose a lower value.";
    // A band of exactly 3:1 is not restricted: F1 = 10 and FH = 30 accept ZCHAR = 100, while FH =
    // 31 needs at least 150.
    if (checked_div(FH, F1) > 3.0 && ZCHAR < 150.0f) {
        return " Z is too low for this frequency range, choose a higher value.";
    }
    return "";
}

namespace {

// Advice and ratio are chosen together, so balun_advice and balun_ratio cannot disagree about a
// RIN near a bound.
struct Balun {
    std::string_view advice;
    int ratio;
};

Balun balun_for(float RIN) {
    if (RIN < 30.0f) return {" Smaller element diameters will give a higher input resistance.", 1};
    if (RIN < 76.0f) return {" A 50 ohm 1:1 balun should be used.", 1};
    if (RIN < 125.0f) return {" Use a 2:1 balun or select a different feeder impedance.", 2};
    return {" A 4:1 balun should be used.", 4};
}

}  // namespace

std::string_view balun_advice(float RIN) { return balun_for(RIN).advice; }

int balun_ratio(float RIN) { return balun_for(RIN).ratio; }

// Both bounds are exclusive, so ZCHAR = 120 or TAU = 0.91 alone clears the warning.
bool anomalous_resonance_likely(float ZCHAR, float TAU) { return ZCHAR < 120.0f && TAU < 0.91f; }

float feedline_spacing(float ZCHAR, float effective_diameter) {
    const double half = effective_diameter / 2.0;
    if (ZCHAR >= 300.0f) return to_single(half * checked_pow(10.0, ZCHAR / 276.0));
    // The scratch values are single precision, e as well.
    const float E = 2.7182817f;
    // The exponents are rounded to single precision before the powers are taken; keeping them in
    // double could change the last digits of the spacing.
    const float up = to_single(ZCHAR / 120.0);
    const float down = to_single(-double(ZCHAR) / 120.0);
    return to_single(half * (checked_pow(E, up) + checked_pow(E, down)));
}

}  // namespace designer
