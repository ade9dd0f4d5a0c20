// What korva-nec analyses: a design file through the designer's own code,
// or a deck as it stands, with the defaults each brings (band, Z0, the
// beam's expected direction, the designer's estimate).
#pragma once

#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "analysis/builder_model.hpp"
#include "analysis/option_values.hpp"
#include "analysis/record.hpp"
#include "analysis/sweep.hpp"
#include "nec/deck.hpp"
#include "nec/pattern.hpp"

namespace analysis {

// An error that ends the run with status 2 and its one line.
class InputError : public std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Which deck a design is analysed by: the builder's model (each element
// its own tube, segments by the wavelength) or the designer's own deck.
enum class ModelChoice { Builder, Designer };

// What a command line asks to be analysed, and how.
struct AnalysisRequest {
    std::string file;
    std::optional<double> from, to;  // MHz
    int points = 33;
    std::vector<double> z0;
    double step = 5;
    double sweep = 0;
    std::optional<double> feeder;
    int jobs = 0;              // 0: as many as the CPUs this process may use
    std::optional<double> at;  // MHz: the frequency the structure's currents show
    bool want_currents = false;
    ModelChoice model = ModelChoice::Builder;
    std::vector<double> tubes_m;  // stocked tubes, metres; none: each element its taper
    bool taper_free = false;      // a rear element thinner than the front one is taken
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
    // The builder's model analysed (a design's or a record's), and the
    // record of this antenna so far: band, Z0, balun, feeder and units,
    // without figures.
    std::optional<BuilderModel> model;
    std::optional<AntennaRecord> record;
    std::string model_text;      // which model ran: "builder's model, extended kernel"
    bool deck_extended = false;  // a deck's own EK card
};

// The builder's model of a calculated design for an analysis whose band
// ends at top_mhz: the taper (or the stocked tubes) and the segments rule.
// Raises InputError, naming both diameters, for a rear element thinner
// than the front one unless the request takes a free taper.
BuilderModel design_model(const DesignGeometry& design, const AnalysisRequest& o, double top_mhz);

// What the summary says of the model that ran.
std::string model_text(const BuilderModel& model);

// Reads FILE and makes its deck.  Raises UsageError or InputError.
Source load_source(const AnalysisRequest& o);

// The sweep the options ask for.  Raises UsageError.
SweepSettings sweep_settings(const AnalysisRequest& o, const Source& src);

}  // namespace analysis
