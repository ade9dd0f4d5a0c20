// The sweep of the search: the frequencies a design is asked at (six a
// log-period of its structure across the operating band, then more where
// the figures change fast and around every weakest spot), the deck of one
// nec2c process, and the few figures of each point read from its output.
#pragma once

#include <complex>
#include <string>
#include <vector>

#include "designer/design.hpp"
#include "nec/deck.hpp"
#include "nec/nec_output.hpp"

namespace optimise {

struct PointFigures {
    double mhz = 0;
    std::complex<double> z;
    double gain = 0;    // dBi, the most on the two cuts
    double theta = 90;  // the beam
    double phi = 0;
    double fb = 0;  // dB
    bool operator==(const PointFigures&) const = default;
};

// At least six points a log-period (a frequency ratio of 1 / TAU), evenly
// on a log scale, the band's ends included.
std::vector<double> first_frequencies(const analysis::FrequencyRange& band, double tau);
// Every other one of those, both ends kept (three a log-period): the
// screening sweep, its frequencies exactly the first round's.
std::vector<double> coarse_frequencies(const analysis::FrequencyRange& band, double tau);

// Between neighbours whose gain differs by more than half a dB or whose
// F/B by more than 3 dB, and on both sides of every local minimum of gain
// and F/B and every local maximum of SWR against `z0`: the geometric
// means, each once.  `points` in rising frequency.
std::vector<double> refined_frequencies(const std::vector<PointFigures>& points, double z0);

// The design's deck asking for these frequencies, each with the two cuts
// through the boom axis (halves: the design is symmetric in free space).
std::string sweep_deck(const std::string& design_deck, const std::vector<double>& mhz);

// The figures of each frequency of the output, in the order asked.
// Raises analysis::EngineError when the output lacks one.
std::vector<PointFigures> point_figures(const analysis::NecOutput& out,
                                        const std::vector<double>& mhz);

}  // namespace optimise
