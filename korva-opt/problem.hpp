// What a run searches: the operating band and the limits, the space of
// the variables and the start design, from the options and, when one is
// given, from the design file (its band, tubing and boom).
#pragma once

#include <optional>
#include <string>

#include "korva-opt/candidate.hpp"
#include "korva-opt/limits.hpp"
#include "korva-opt/options.hpp"

namespace optimise {

struct Problem {
    Limits limits;
    Space space;
    // The given design, or the designer's own for the band at TAU 0.90 and
    // SIGMA 0.17; its refusal when the designer refuses it.
    Candidate start;
    std::string start_name;
    std::string default_out;  // "<band>-best.lpd"
};

// Raises analysis::UsageError or analysis::InputError.
Problem make_problem(const Options& o);

}  // namespace optimise
