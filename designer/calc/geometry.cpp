// The calculations of a design.  Each expression is evaluated in double
// from the stored single-precision operands and rounded to single precision
// when stored; every division, root, logarithm and power goes through the
// checked helpers, so a fault is a run-time error and never a NaN.
#include "designer/calc/geometry.hpp"

#include <initializer_list>

#include "console/checked_math.hpp"

namespace designer {

using console::checked_div;
using console::checked_log;
using console::checked_pow;
using console::checked_sqrt;
using console::index_of;
using console::to_single;

namespace {

// Highest index of each array of the record.
constexpr int d_top = 60;
// One more than d_top, because N elements have N - 1 spacings between them: N = 61 uses L(61) but
// only D(60).
constexpr int l_top = 61;
constexpr int cs_top = 61;

// One row of a gain table. Rows must stand in ascending order of their bound, since gain_by_steps
// keeps the last match.
struct Step {
    float from;  // lower bound of TAU, included
    float gain;
};

// The gain of the last step whose bound TAU reaches; the first step also
// covers every TAU below the second bound.
float gain_by_steps(float TAU, std::initializer_list<Step> steps) {
    // Starting from the first row gives a TAU below every bound a defined gain; the list must
    // therefore never be empty.
    float gain = steps.begin()->gain;
    for (const Step& s : steps) {
        // There is no early exit: later matches overwrite earlier ones. With bounds 0.86, 0.895
        // and 0.92, TAU = 0.90 passes the first two and keeps the gain of 0.895.
        if (TAU >= s.from) gain = s.gain;
    }
    return gain;
}

// A TAU equal to a bound belongs to the higher step, so 0.93 gives 25. The f suffixes matter: a
// stored 0.90 is slightly below the double 0.90 and would fall one step short against it.
float fb_by_tau(float TAU) {
    if (TAU < 0.80f) return 8;
    if (TAU < 0.85f) return 12;
    if (TAU < 0.90f) return 16;
    if (TAU < 0.93f) return 20;
    if (TAU < 0.96f) return 25;
    return 30;
}

// Kept apart because two branches of gain_and_fb use it, for SIGMA up to 0.20 and beyond it, and
// they must give the same gain.
float band_e_gain(float TAU) {
    return gain_by_steps(TAU, {{0.0f, 6.0f},
                               {0.80f, 6.5f},
                               {0.84f, 7.0f},
                               {0.86f, 7.5f},
                               {0.89f, 8.0f},
                               {0.91f, 8.5f},
                               {0.925f, 9.0f},
                               {0.94f, 9.5f},
                               {0.95f, 10.0f},
                               {0.96f, 10.5f}});
}

}  // namespace

// SIGMA picks the table and TAU the row in it, while FB depends on TAU alone. For example, SIGMA =
// 0.15 and TAU = 0.92 give a GAIN of 8.5 and an FB of 20.
GainEstimate gain_and_fb(float TAU, float SIGMA) {
    GainEstimate e;
    // Returning here leaves GAIN and FB at their initial zeros, which is what the limit message
    // announces.
    if (SIGMA < 0.03f) {
        e.limit = SigmaLimit::Below;
        return e;
    }
    e.FB = fb_by_tau(TAU);
    // Upper bounds are inclusive and tested in rising order, so SIGMA = 0.08 still uses this table
    // and each later branch may assume SIGMA is above the previous bound.
    if (SIGMA <= 0.08f) {
        e.GAIN = gain_by_steps(TAU, {{0.0f, 6.0f},
                                     {0.86f, 6.5f},
                                     {0.895f, 7.0f},
                                     {0.92f, 7.5f},
                                     {0.95f, 8.0f},
                                     {0.97f, 8.5f}});
    } else if (SIGMA <= 0.12f) {
        e.GAIN = gain_by_steps(TAU, {{0.0f, 6.0f},
                                     {0.80f, 6.25f},
                                     {0.84f, 6.5f},
                                     {0.86f, 7.0f},
                                     {0.90f, 7.5f},
                                     {0.92f, 8.0f},
                                     {0.95f, 8.5f},
                                     {0.96f, 9.0f}});
    } else if (SIGMA <= 0.14f) {
        e.GAIN = gain_by_steps(TAU, {{0.0f, 6.5f},
                                     {0.82f, 7.0f},
                                     {0.86f, 7.5f},
                                     {0.90f, 8.0f},
                                     {0.93f, 8.5f},
                                     {0.95f, 9.0f},
                                     {0.96f, 9.5f}});
    } else if (SIGMA <= 0.16f) {
        e.GAIN = gain_by_steps(TAU, {{0.0f, 6.5f},
                                     {0.80f, 7.0f},
                                     {0.85f, 7.5f},
                                     {0.89f, 8.0f},
                                     {0.91f, 8.5f},
                                     {0.93f, 9.0f},
                                     {0.95f, 9.5f},
                                     {0.96f, 10.0f}});
    } else if (SIGMA <= 0.20f) {
        e.GAIN = band_e_gain(TAU);
    } else {
        // The tables end at 0.20; a wider spacing is taken at the widest
        // band rather than showing whatever gain an earlier design left.
        e.GAIN = band_e_gain(TAU);
        e.limit = SigmaLimit::Above;
    }
    return e;
}

// The views refer to string literals, so they stay valid however long a caller keeps them.
std::string_view sigma_limit_message(SigmaLimit limit) {
    switch (limit) {
        case SigmaLimit::Below: return " SIGMA IS BELOW LIMIT, GAIN AND F/B SET TO ZERO ";
        case SigmaLimit::Above: return " SIGMA IS ABOVE LIMIT ";
        case SigmaLimit::Within: break;
    }
    return "";
}

// Both fields are overwritten on every call, even below the limit, so no earlier estimate survives
// a change of TAU or SIGMA.
void estimate_gain_and_fb(console::Console& console, Design& g) {
    const GainEstimate e = gain_and_fb(g.TAU, g.SIGMA);
    g.FB = e.FB;
    g.GAIN = e.GAIN;
    if (e.limit != SigmaLimit::Within) console.put_text(sigma_limit_message(e.limit), true);
}

void compute_spacings(Design& g) {
    g.NM1 = to_single(double(g.N) - 1.0);
    g.BL = g.D[index_of(1, d_top)];
    for (float n = 2; n <= g.NM1; n += 1) {
        const int i = index_of(n, d_top);
        // Each spacing comes from the rounded one before it, not from a power of TAU; a closed
        // formula could differ in the last digits.
        g.D[i] = to_single(double(g.D[index_of(n - 1, d_top)]) * g.TAU);
        g.BL = to_single(double(g.BL) + g.D[i]);
    }
    g.CS[0] = 0;
    for (float n = 1; n <= g.NM1; n += 1) {
        const int i = index_of(n, cs_top);
        g.CS[i] = to_single(double(g.CS[index_of(n - 1, cs_top)]) + g.D[index_of(n, d_top)]);
    }
}

void compute_element_lengths(Design& g) {
    g.CUML = g.L[1];
    for (float n = 2; n <= g.N; n += 1) {
        const int i = index_of(n, l_top);
        g.L[i] = to_single(double(g.L[index_of(n - 1, l_top)]) * g.TAU);
        g.CUML = to_single(double(g.CUML) + g.L[i]);
    }
}

// Uses only L(1), which scaling never changes, so it may run before compute_element_lengths.
void compute_rear_ratio(Design& g) { g.LDR = to_single(checked_div(g.L[1], g.DIAR)); }

void compute_front_ratio(Design& g) {
    g.LDF = to_single(checked_div(g.L[index_of(g.N, l_top)], g.DIAF));
}

void compute_length_to_diameter(Design& g) {
    // The rear ratio goes first, so a fault on DIAR leaves LDF as it was.
    compute_rear_ratio(g);
    compute_front_ratio(g);
}

void compute_element_geometry(Design& g) {
    compute_spacings(g);
    // Must precede the ratios, or LDF would be taken from an L(N) left by an earlier N or TAU.
    compute_element_lengths(g);
    compute_length_to_diameter(g);
}

// Works from L, DIAF and DIAR directly, so LDR and LDF need not be current. A length 100 times the
// diameter gives 120 * (4.605 - 2.25), about 282.6; a ratio below about 9.49 makes the impedance
// negative.
void compute_dipole_impedances(Design& g) {
    const double front = g.L[index_of(g.N, l_top)];
    g.ZAVF = to_single(120.0 * (checked_log(checked_div(front, g.DIAF)) - 2.25));
    g.ZAVR = to_single(120.0 * (checked_log(checked_div(g.L[1], g.DIAR)) - 2.25));
    g.MSF = to_single(checked_div(g.SIGMA, checked_sqrt(g.TAU)));
}

void compute_input_resistance(Design& g) {
    const double ratio = checked_div(g.ZCHAR, 4.0 * g.MSF * g.ZAVF);
    g.RIN = to_single(checked_div(g.ZCHAR, checked_sqrt(1.0 + ratio)));
}

// Each bound belongs to the next advice: 30 gets the 1:1 line, 76 the 2:1 line and 125 the 4:1
// line.
std::string_view balun_advice(float RIN) {
    if (RIN < 30.0f) return " Smaller element diameters will give a higher input resistance.";
    if (RIN < 76.0f) return " A 50 ohm 1:1 balun should be used.";
    if (RIN < 125.0f) return " Use a 2:1 balun or select a different feeder impedance.";
    return " A 4:1 balun should be used.";
}

bool anomalous_resonance_likely(float ZCHAR, float TAU) { return ZCHAR < 120.0f && TAU < 0.91f; }

// The result has the unit of effective_diameter, as the rest is a pure factor.
float feedline_spacing(float ZCHAR, float effective_diameter) {
    const double half = effective_diameter / 2.0;
    // From 300 up a single power of ten is used: a diameter of 1 at 300 gives 0.5 * 10^1.087,
    // about 6.11.
    if (ZCHAR >= 300.0f) return to_single(half * checked_pow(10.0, ZCHAR / 276.0));
    // The scratch values are single precision, e as well.
    const float E = 2.7182817f;
    const float up = to_single(ZCHAR / 120.0);
    const float down = to_single(-double(ZCHAR) / 120.0);
    // The two exponentials make the spacing the diameter times cosh(ZCHAR / 120): 1 at 120 gives
    // about 1.54. It nears the diameter itself as ZCHAR nears 0, where the conductors would touch.
    return to_single(half * (checked_pow(E, up) + checked_pow(E, down)));
}

}  // namespace designer
