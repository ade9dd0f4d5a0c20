// The arithmetic of the design basis, apart from its dialogue: the longest
// element, the element count a TAU gives for the band, the TAU a count
// gives, and the search that fits a known antenna's first spacing.
#pragma once

#include "designer/design.hpp"

namespace designer {

// L(1) in inches for the lowest frequency and the element diameter: 1.02,
// 1.00 or 0.98 times 5904 / F1, the shorter ones for fatter elements.
float longest_element(float F1, float DIA);

// N for the band F1 .. FA at a typed TAU, rounded halves to even.
float elements_for_band(float F1, float FA, float TAU);

// TAU for N elements over the band F1 .. FA.
float tau_for_elements(float F1, float FA, float N, float LOG10E);

// The largest number of steps the known-design search may take.  A search
// that needs more than this cannot meet the typed spacing.
constexpr long known_design_step_limit = 100000;

// The spacing loop of the elements-and-boom route.  Sets D(1) from BL, N and
// TAU; for a known design (KNOWN = "Y") it scales FA and FH step by step,
// recomputing TAU, until D(1) lies within D1TOL of D1K.  A D1K that no TAU
// can give (not positive, or not shorter than BL) raises a run-time error
// before any step; a search that does not end within the step limit raises
// one too, leaving FA, FH, TAU, D(1) and D1ERR as the last step left them.
void fit_first_spacing(Design& design);

}  // namespace designer
