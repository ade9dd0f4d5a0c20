// The command line of korva-nec: one table of its options, from which both
// the parser and the usage text are made.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "analysis/option_values.hpp"
#include "analysis/source.hpp"
#include "sheet/build_sheet.hpp"

namespace analysis {

// The analysis asked for, and what korva-nec writes of it.
struct Options : AnalysisRequest {
    std::string csv, currents, s1p, plot;
    PlotFormat plot_format = PlotFormat::Png;
    std::optional<Paper> paper;
    std::string record;  // --record: the antenna record of what was analysed
    BuildSettings build;
    bool converge = false;  // the model again at twice the segments
    bool fail_on_warning = false;
    bool quiet = false;
    bool help = false;
    bool version = false;
};

// Raises UsageError with the one line to show.
Options parse_options(const std::vector<std::string>& args);

// The text of --help.
std::string usage_text();

}  // namespace analysis
