// The summary of a sweep: gain, net gain, F/B and SWR figures over the
// band, the 2:1 SWR bandwidth, the designer's estimate against the mean
// over the design band, and the warnings for every range of frequencies
// where the antenna misbehaves; with the table that shows every point.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "analysis/builder_model.hpp"
#include "analysis/record.hpp"
#include "analysis/sweep.hpp"

namespace analysis {

struct Warning {
    enum Kind { LowFrontToBack, BeamOff, HighSwr } kind;
    double from = 0;  // MHz: the first and last point of the range
    double to = 0;
    double worst = 0;  // the worst value in the range, and where
    double worst_mhz = 0;
    int decimals = 1;  // of the sweep's frequencies
};

struct Extreme {
    double value = 0;
    double mhz = 0;
};

// A figure over the band: NaN (and mhz 0) where no point has it.
struct Spread {
    Extreme min, max;
    double mean = 0;  // over frequency
};

// How far the figures moved when the model was analysed again at twice
// the segments: the weakest gain, the worst SWR against the first Z0 and
// the weakest F/B, twice less once.
struct Convergence {
    double gain_min_db = 0;
    double swr_max = 0;
    double fb_min_db = 0;
};

// One band's figures, when a sweep has several: gain, F/B and the SWR
// against the first Z0 over its points alone.
struct BandFigures {
    FrequencyRange band;
    Spread gain, fb;
    double swr_max = 0;  // NaN without a Z0
};

// The figures over ground across the band.
struct GroundSpreads {
    Spread takeoff, gain, fb, beamwidth;  // at the take-off angle
    std::vector<double> elevations;       // asked, degrees
    std::vector<Spread> gain_at;          // at each of them
    // Where a lobe above the main one comes within 3 dB of it: the first
    // and last such frequency, and the highest such lobe's elevation.
    std::optional<FrequencyRange> high_lobe;
    double high_lobe_elevation = 0;
};

struct Summary {
    int decimals = 1;                // of the sweep's frequencies
    std::vector<BandFigures> bands;  // none for a single band
    std::optional<GroundSpreads> over_ground;
    Spread gain;
    std::vector<Spread> net;  // against each Z0
    Spread fb;
    // Whether the pattern has a beam (a design, or a deck whose F/B
    // exceeds 6 dB somewhere); without one, no F/B or direction warnings.
    bool beam = true;
    std::vector<Extreme> swr_max;  // against each Z0
    // The ranges where the SWR is 2 or less against each Z0, their ends
    // interpolated between the points.
    std::vector<std::vector<FrequencyRange>> two_to_one;
    std::vector<Warning> warnings;
    std::optional<double> estimate;  // the designer's table gain, dBi
    // What the estimate is measured against: the NEC mean over the design
    // band, or over the part of it the sweep covers.
    double estimate_mean = 0;
    std::optional<FrequencyRange> estimate_range;
    bool capped = false;  // the refinement stopped at `cap` points
    int cap = 0, asked = 0;
    std::string model;  // which model ran ("" for a deck as it stands)
    // NEC-2's thin-wire rules broken, a line a wire, and the extended
    // kernel needed by a deck without it.
    std::vector<std::string> wire_warnings;
    std::optional<Convergence> twice;
};

// The summary's warnings of both kinds: whether --fail-on-warning fails.
bool any_warning(const Summary& s);

// The thin-wire warnings of a model's elements (`elements`) or of a deck's
// wires by tag, at the top of the band; for a deck without an EK card
// (`deck_extended` false) also the wires that need one.
std::vector<std::string> wire_warnings(const std::vector<WireCheck>& checks, bool elements,
                                       bool deck_extended);

// The record's figures of a sweep and its summary: gain and F/B as the
// summary found them, the worst SWR against `reference_ohm` (a record's
// Z0 through its balun) over every point.
RecordFigures record_figures(const SweepResult& sweep, const Summary& s, double reference_ohm);

Convergence convergence(const Summary& once, const Summary& twice);

// `band` is a design's F1 to FH: the estimate is compared over it alone.
Summary summarise(const SweepResult& sweep, std::optional<double> estimate,
                  std::optional<FrequencyRange> band = std::nullopt);

// How far the beam points from the reference direction, degrees.
double beam_offset(const Point& p, Direction reference);

// A point's figures over ground as the table shows them: the take-off
// angle, the gain there, F/B and the azimuth beamwidth there, then the
// gain at each asked elevation; "-" where there is none.
std::vector<std::string> elevation_cells(const Point& p, const std::vector<double>& elevations);

// The decimals that show every point's frequency exactly (the sweep puts
// them on its grid): the table's, the files' and the summary's.
int frequency_decimals(const std::vector<Point>& points);

// The text of a Z0: as short as it reads back ("50", "141.9").
std::string z0_text(double z0);

// A line of the summary as its parts: a label ("Gain dBi") and the items
// after it, each a number with its unit or its frequency, never to be
// broken.  The text line is the label, ": ", the items joined by ", ".
struct SummaryRow {
    enum Kind { Figure, Note, Warning } kind = Figure;
    std::string label;
    std::vector<std::string> items;
    std::string text() const;
};

std::vector<SummaryRow> summary_rows(const Summary& s, const std::vector<double>& z0, bool design);
// The summary lines, for a design (the boom axis) or a deck.
std::vector<std::string> summary_lines(const Summary& s, const std::vector<double>& z0,
                                       bool design);
std::string warning_text(const Warning& w, const std::vector<double>& z0, bool design);

// "Band 144-148 MHz: gain 7.90 to 8.30 dBi, F/B at least 18.20 dB, SWR at
// most 1.45": a band's own line.
std::string band_line(const BandFigures& b, bool beam);

// The aligned table, a heading and one row per frequency.
std::string table_text(const SweepResult& sweep, const std::vector<double>& z0);

// A frequency with as many decimals as show it exactly, from 1 up to 4.
std::string mhz_text(double mhz);
// A frequency with the given decimals: a sweep's are frequency_decimals,
// in the table, the summary, the warnings and the files alike.
std::string mhz_text(double mhz, int decimals);

// One form a quantity, wherever a sweep's figures are shown (the table, the
// summary, the warnings, the CSV): dB and dBi to 0.01, ohms to 0.1,
// degrees to 0.1, an SWR to 0.01.
std::string db_text(double db);
std::string ohm_text(double ohms);
std::string degree_text(double degrees);
std::string swr_text(double swr);

// A number with the given decimals; "-" for NaN.
std::string fixed(double value, int decimals);

}  // namespace analysis
