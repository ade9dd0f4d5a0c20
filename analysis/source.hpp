// What korva-nec analyses: a design file through the designer's own code,
// or a deck as it stands, with the defaults each brings (band, Z0, the
// beam's expected direction, the designer's estimate).
#pragma once

#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "analysis/deck.hpp"
#include "analysis/options.hpp"
#include "analysis/pattern.hpp"
#include "analysis/sweep.hpp"

namespace analysis {

// An error that ends the run with status 2 and its one line.
class InputError : public std::runtime_error {
    using std::runtime_error::runtime_error;
};

struct Source {
    std::unique_ptr<Deck> deck;
    bool design = false;
    std::optional<FrequencyRange> band;  // a design's F1 to FH
    std::vector<double> z0;              // the default reference impedances
    std::optional<Direction> beam;       // where a design's beam belongs
    std::optional<Vec> wire;             // how its fed element lies
    std::optional<double> estimate;      // the designer's table gain, dBi
    std::string title;
};

// Reads FILE and makes its deck.  Raises UsageError or InputError.
Source load_source(const Options& o);

// The sweep the options ask for.  Raises UsageError.
SweepSettings sweep_settings(const Options& o, const Source& src);

}  // namespace analysis
