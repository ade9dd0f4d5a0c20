// The dense check: a design's builder's model analysed as korva-nec
// analyses it, on four times the points its search sweep had, with
// korva-nec's refinement, and again at twice the segments, measured
// against the limits without the search's margins at both.
#pragma once

#include <string>
#include <vector>

#include "analysis/builder_model.hpp"
#include "analysis/summary.hpp"
#include "analysis/sweep.hpp"
#include "korva-opt/candidate.hpp"
#include "korva-opt/limits.hpp"

namespace optimise {

struct Checked {
    analysis::SweepResult sweep;
    analysis::Summary summary;  // against z0 times each balun
    std::vector<double> z0;     // the Summary's reference impedances
    BandFigures figures;
    analysis::BuilderModel model;  // what was analysed
    BandFigures doubled;           // at twice the segments, through the balun chosen
    std::vector<Breach> breaches;  // boom, count and model included
    bool holds() const { return breaches.empty(); }
};

// Runs `jobs` nec2c processes at once; the chunks of the sweep do not
// depend on it, so neither do the figures.  With `currents`, every point's
// currents too, for the plot sheet.  Raises analysis::EngineError.
Checked dense_check(const Candidate& candidate, const Limits& limits, int search_points,
                    const std::string& nec2c, int jobs, bool currents = false);

}  // namespace optimise
