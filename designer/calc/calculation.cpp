// The calculation without screens: the same steps and checks the
// calculation dialogue runs between its screens.
#include "designer/calc/calculation.hpp"

#include "designer/calc/element_geometry.hpp"
#include "designer/calc/impedances.hpp"

namespace designer {

std::string compute_design(Design& g) {
    compute_spacings(g);
    compute_rear_ratio(g);
    compute_element_lengths(g);
    compute_front_ratio(g);
    if (const std::string_view refusal = front_element_check(g); !refusal.empty()) {
        return std::string(refusal);
    }
    compute_dipole_impedances(g);
    if (const std::string_view refusal = feeder_impedance_check(g.ZCHAR, g.F1, g.FH);
        !refusal.empty()) {
        return std::string(refusal);
    }
    compute_input_resistance(g);
    g.CALCFLAG = 1;
    return "";
}

}  // namespace designer
