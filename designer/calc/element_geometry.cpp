// The element table.  Each expression is evaluated in double from the
// stored single-precision operands and rounded to single precision when
// stored; every division goes through the checked helpers, so a fault is a
// run-time error and never a NaN.
#include "designer/calc/element_geometry.hpp"

#include <cmath>

#include "console/checked_math.hpp"

namespace designer {

using console::checked_div;
using console::index_of;
using console::to_single;

void compute_spacings(Design& g) {
    g.NM1 = to_single(double(g.N) - 1.0);
    g.BL = g.D[index_of(1, Design::d_top)];
    // D(1) is the given spacing, so scaling starts at 2 and BL already holds the first term. With
    // N = 4, D(1) = 10 and TAU = 0.9 the loop stores 9 and 8.1, and BL ends at 27.1.
    for (float n = 2; n <= g.NM1; n += 1) {
        const int i = index_of(n, Design::d_top);
        g.D[i] = to_single(double(g.D[index_of(n - 1, Design::d_top)]) * g.TAU);
        g.BL = to_single(double(g.BL) + g.D[i]);
    }
    g.CS[0] = 0;
    // Runs after the D loop because it sums the finished spacings; the same design gives CS = 0,
    // 10, 19, 27.1.
    for (float n = 1; n <= g.NM1; n += 1) {
        const int i = index_of(n, Design::cs_top);
        g.CS[i] = to_single(double(g.CS[index_of(n - 1, Design::cs_top)]) + g.D_at(n));
    }
}

void compute_element_lengths(Design& g) {
    g.CUML = g.L[1];
    for (float n = 2; n <= g.N; n += 1) {
        const int i = index_of(n, Design::l_top);
        g.L[i] = to_single(double(g.L[index_of(n - 1, Design::l_top)]) * g.TAU);
        g.CUML = to_single(double(g.CUML) + g.L[i]);
    }
}

void compute_rear_ratio(Design& g) { g.LDR = to_single(checked_div(g.L[1], g.DIAR)); }

// Reads L(N), so compute_element_lengths must have run for the current N and TAU; the rear ratio
// needs only L(1).
void compute_front_ratio(Design& g) { g.LDF = to_single(checked_div(g.L_at(g.N), g.DIAF)); }

void compute_length_to_diameter(Design& g) {
    compute_rear_ratio(g);
    compute_front_ratio(g);
}

void compute_element_geometry(Design& g) {
    compute_spacings(g);
    compute_element_lengths(g);
    compute_length_to_diameter(g);
}

std::string_view front_element_check(const Design& g) {
    // Tests the stored LDF, so compute_front_ratio comes first; a ratio of exactly 10 passes.
    if (g.LDF >= 10.0f) return "";
    return "Front Element Diameter is too large, please re-enter.";
}

float sweep_radians(float SWANG) { return to_single(checked_div(double(SWANG) * 3.14f, 180.0f)); }

// A is in radians, as sweep_radians gives it, and k counts from 1, so the rear element sits at
// CS(0) = 0. With A = 0, forward is 0 and tip_y is half the element.
SweptElement swept_element(const Design& g, float k, float A) {
    SweptElement e;
    e.x = g.CS_at(k - 1);
    const float h = g.L_at(k) / 2;
    e.half_piece = to_single(checked_div(g.L_at(k), 20));
    e.forward = to_single(double(h) * std::sin(double(A)));
    e.tip_y = to_single(double(h) * std::cos(double(A)));
    return e;
}

// Both tests are strict: L(N) = 10 with BL = 8 and TAU = 0.9 is advised, but not with BL = 5 or
// TAU = 0.93.
bool rear_termination_advised(const Design& g) { return g.L_at(g.N) / 2 < g.BL && g.TAU < 0.93f; }

}  // namespace designer
