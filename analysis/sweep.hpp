// The sweep: the structure as nec2c segments it, the asked frequencies in
// chunks across the nec2c processes, each point asked again where its
// first cuts missed the beam or the sphere's grid may have missed a lobe,
// and the refinement that adds points where neighbours differ too much.
#pragma once

#include <complex>
#include <functional>
#include <optional>
#include <vector>

#include "nec/deck.hpp"
#include "nec/elevation.hpp"
#include "nec/engine.hpp"
#include "nec/pattern.hpp"

namespace analysis {

struct SweepSettings {
    double from = 0;  // MHz
    double to = 0;
    // The bands swept, rising and apart, from the lowest `from` to the
    // highest `to`; none: from to to as one band.  `points` is each band's.
    std::vector<FrequencyRange> bands;
    int points = 33;
    std::vector<double> z0;  // ohms
    double step = 5;         // degrees between the directions of the sphere
    // The pieces each round of requests is cut into, a nec2c process
    // each (the engine sets how many run at once); 0: as many as the CPUs
    // this process may use, fewer when the memory would not hold them (a
    // large deck's matrix).
    int chunks = 0;
    int levels = 4;           // of refinement
    bool second_cuts = true;  // asks a point again whose beam the first cuts missed
    // Most points a sweep makes (the refinement stops there, with a note);
    // 0: four times the asked points.
    int cap = 0;
    bool currents = false;  // the current on every segment of every point
    // Designs know where the beam should point and how the fed wire lies;
    // for a deck a first run at the lowest frequency finds them.
    std::optional<Direction> beam;
    std::optional<Vec> wire;
    // A structure in free space, symmetric about the xy and the xz planes,
    // with its beam along x (a design): nec2c computes a quarter of the
    // sphere and half of each cut, and the mirror images complete them.
    bool symmetric = false;
    // A deck placed over ground: each new point asks besides for the
    // vertical cut through the beam's azimuth and a cone at the expected
    // take-off angle, and again for the cone at the take-off angle found.
    struct OverGround {
        Ground ground;
        double height = 0;
        Polarisation polarisation = Polarisation::Horizontal;
        std::vector<double> elevations;  // where the gain is asked, degrees
    };
    std::optional<OverGround> over_ground;
};

struct Point {
    double mhz = 0;
    std::complex<double> z;
    std::vector<double> swr;  // against each Z0
    std::vector<double> net;  // the gain less the mismatch loss against each Z0, dBi
    Figures figures;
    Cut e, h;
    int level = 0;                  // 0 for the asked points, then the level of refinement
    std::vector<Pattern> patterns;  // every sample nec2c gave, in the deck's own axes
    bool recut = false;             // the cuts were taken again through the beam
    // The current on each segment (by number, from 1) for 1 V at the
    // source, when the settings ask for them.
    std::vector<std::complex<double>> currents;
    int source_segment = 0;  // the segment of the first source
    // Lobes the sphere's grid shows off the cuts, not yet asked again.
    std::vector<Direction> lobes;
    int asked_again = 0;
    std::optional<ElevationFigures> elevation;  // over ground
};

struct SweepResult {
    std::vector<Point> points;  // in rising frequency
    Direction reference;        // the beam at the lowest frequency
    // Whether there is a beam to measure F/B and the beam's direction by:
    // a design, or a deck whose F/B exceeds 6 dB somewhere.
    bool beam = false;
    int processes = 0;                  // nec2c runs
    int asked = 0;                      // points asked
    std::vector<FrequencyRange> bands;  // swept: at least one
    int cap = 0;                        // the most points the sweep could make
    bool capped = false;                // the refinement stopped there
    std::vector<Segment> structure;     // nec2c's segments, in the deck's own axes
    bool over_ground = false;           // every point has its elevation figures
    std::vector<double> elevations;     // the elevations asked, degrees
};

double swr(std::complex<double> z, double z0);
// |(z - z0) / (z + z0)|.
double reflection(std::complex<double> z, double z0);
// gain + 10 log10(1 - |reflection|^2); NaN where nothing is accepted.
double net_gain(double gain, std::complex<double> z, double z0);

using SweepProgress = std::function<void(int done, int all)>;

// Raises EngineError.
SweepResult run_sweep(const Deck& deck, const SweepSettings& settings, Engine& engine,
                      const SweepProgress& progress = {});

// One deck for the asked frequencies from the `first` to `count` of them
// (-1: to the last), as a single nec2c process would run them (the
// benchmarks' peers: the whole sweep in one process, or cut by hand).
std::string whole_sweep_deck(const Deck& deck, const SweepSettings& settings, int first = 0,
                             int count = -1);

// The settings' bands: theirs, or from to to as the one band.
std::vector<FrequencyRange> sweep_bands(const SweepSettings& settings);

// Why the settings' band cannot be swept ("" when it can): a frequency
// that is 0 in a card, or points closer than a card can tell apart.
std::string band_refusal(const SweepSettings& settings);

}  // namespace analysis
