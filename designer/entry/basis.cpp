// The arithmetic of the design basis: the longest element, the element count
// and the TAU of a band, and the known-design search.
#include "designer/entry/basis.hpp"

#include "console/checked_math.hpp"

namespace designer {

using console::checked_div;
using console::checked_log;
using console::checked_pow;
using console::to_single;

float longest_element(float F1, float DIA) {
    float L1 = to_single(checked_div(6022.08f, F1));
    if (checked_div(L1, DIA) < 105.0) L1 = to_single(checked_div(5904.0f, F1));
    if (checked_div(L1, DIA) < 85.0) L1 = to_single(checked_div(5785.92f, F1));
    return L1;
}

float elements_for_band(float F1, float FA, float TAU) {
    const double n = checked_div(checked_log(checked_div(F1, FA)), checked_log(TAU)) + 1.0;
    return console::to_whole(n);
}

float tau_for_elements(float F1, float FA, float N, float LOG10E) {
    const double exponent = checked_div(checked_log(checked_div(F1, FA)) * LOG10E, double(N) - 1.0);
    return to_single(checked_pow(10.0, exponent));
}

namespace {

// D(1) = BL / ((TAU^(N-1) - 1) / (TAU - 1)): the first of N - 1 spacings in
// the ratio TAU that add up to the boom.
float first_spacing(float BL, float TAU, float N) {
    const double series = checked_div(checked_pow(TAU, double(N) - 1.0) - 1.0, double(TAU) - 1.0);
    return to_single(checked_div(BL, series));
}

}  // namespace

void fit_first_spacing(Design& g) {
    // A first spacing that is not positive, or not shorter than the boom,
    // no TAU can give: the search would drive FA without end.
    if (g.KNOWN == "Y" && !(g.D1K > 0.0f && g.D1K < g.BL)) {
        console::raise(console::ErrorCode::IllegalFunctionCall);
    }
    for (long step = 0;; ++step) {
        g.D[1] = first_spacing(g.BL, g.TAU, g.N);
        if (g.KNOWN != "Y") return;
        g.D1ERR = to_single(double(g.D1K) - g.D[1]);
        const bool short_of = g.D1ERR > g.D1TOL;
        const bool beyond = -g.D1TOL > g.D1ERR;
        if (short_of) {
            g.FA = to_single(double(g.FA) * 1.001f);
            g.FH = to_single(double(g.FH) * 1.001f);
        }
        if (beyond) {
            g.FA = to_single(double(g.FA) * 0.999f);
            g.FH = to_single(double(g.FH) * 0.999f);
        }
        if (!short_of && !beyond) return;
        // Single-precision steps can keep jumping over a narrow window, and
        // a spacing very near the boom length or zero asks for an absurd FA.
        if (step >= known_design_step_limit) console::raise(console::ErrorCode::Overflow);
        g.TAU = tau_for_elements(g.F1, g.FA, g.N, g.LOG10E);
    }
}

}  // namespace designer
