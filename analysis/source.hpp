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
#include "analysis/summary.hpp"
#include "analysis/sweep.hpp"
#include "nec/deck.hpp"
#include "nec/engine.hpp"
#include "nec/ground.hpp"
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
    std::optional<double> from, to;     // MHz
    std::vector<FrequencyRange> bands;  // --band: rising and apart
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
    // Where the antenna stands: the boom's height, metres, and the ground
    // asked (nullopt: a record's, a deck's own, else average under a height).
    std::optional<double> height;
    std::optional<Ground> ground;
    std::optional<Polarisation> polarisation;
    std::vector<double> elevations;  // degrees, where the gain over ground is given
};

struct Source {
    std::unique_ptr<Deck> deck;
    bool design = false;
    std::optional<FrequencyRange> band;  // a design's F1 to FH
    std::vector<FrequencyRange> bands;   // a record's bands_mhz, when it has them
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
    std::string deck_text;       // a deck's own text, as read
    // Over ground: where the deck stands (its text already placed), and
    // the ground it stands over.
    std::optional<Placement> placement;
    std::optional<Ground> ground;
};

// Why a design's taper is not one a builder takes ("" when it is): "the
// rear diameter 3 mm is thinner than the front diameter 9.3 mm".
std::string taper_refusal(const DesignGeometry& design);

// The builder's model of a calculated design for an analysis whose band
// ends at top_mhz: the taper (or the request's stocked tubes) and the
// segments rule.  Raises InputError with the taper's refusal unless the
// request takes a free taper.
BuilderModel design_model(const DesignGeometry& design, const AnalysisRequest& o, double top_mhz);

// The record of an analysed model: `base` (its Z0, balun, units, limits)
// with the model's elements, feeder and kernel, the band the settings
// swept, the figures the sweep and its summary found (the SWR against Z0
// through the balun) and the program that found them.
AntennaRecord analysed_record(AntennaRecord base, const BuilderModel& model,
                              const SweepSettings& settings, const SweepResult& sweep,
                              const Summary& summary, const RecordProgram& program);

// What the summary says of the model that ran.
std::string model_text(const BuilderModel& model);

// Reads FILE and makes its deck.  Raises UsageError or InputError.
Source load_source(const AnalysisRequest& o);

// Puts the source's deck at the height and over the ground the request
// (or a record) asks, checking the clearance on nec2c's own segments of
// it; nothing when neither asks for one.  Raises InputError.
void place_source(Source& src, const AnalysisRequest& o, Engine& engine);

// The sweep the options ask for.  Raises UsageError.
SweepSettings sweep_settings(const AnalysisRequest& o, const Source& src);

}  // namespace analysis
