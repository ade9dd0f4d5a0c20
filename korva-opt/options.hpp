// The command line of korva-opt.
#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "analysis/option_values.hpp"
#include "sheet/build_sheet.hpp"

namespace optimise {

enum class Objective { Weakest, Mean };

// The global search: pagmo2's particle swarm, a generation a batch; or
// differential evolution, its self-adaptive form, or CMA-ES, each on
// islands of their own that never exchange designs.
enum class Algorithm { Swarm, Evolution, SelfAdaptive, Cmaes };

struct Range {
    double low = 0;
    double high = 0;
};

struct Options {
    std::string design;              // DESIGN.LPD, or empty
    std::optional<double> from, to;  // MHz
    std::optional<double> boom_max;  // metres
    std::optional<int> elements_max;
    double swr_max = 2.0;
    double z0 = 50;
    std::vector<double> baluns{1, 4, 9};  // impedance ratios
    double fb_min = 15;                   // dB
    std::optional<Range> feeder_range;    // ohms
    std::optional<Range> diameter_range;  // metres
    std::vector<double> tubes;            // --tubes, metres: none, the taper itself
    bool taper_free = false;              // --taper free: the front may be the thicker
    Objective objective = Objective::Weakest;
    Algorithm algorithm = Algorithm::Swarm;
    std::string pareto;  // the front's CSV; empty for one best design
    unsigned seed = 1;
    int evaluations = 800;
    int jobs = 0;  // 0: one per core
    std::string out, nec, plot, history;
    std::string record;  // --record: else beside the design file, .json
    analysis::BuildSettings build;
    analysis::PlotFormat plot_format = analysis::PlotFormat::Png;
    bool quiet = false;
    bool help = false;
    bool version = false;
};

// Raises analysis::UsageError with the one line to show.
Options parse_options(const std::vector<std::string>& args);

// The text of --help.
std::string usage_text();

}  // namespace optimise
