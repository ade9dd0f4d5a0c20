// The sweep: the asked frequencies in chunks across the nec2c processes,
// the cuts through the beam where the first cuts missed it, and the
// refinement that adds points where neighbours differ too much.
#pragma once

#include <complex>
#include <functional>
#include <optional>
#include <vector>

#include "analysis/deck.hpp"
#include "analysis/engine.hpp"
#include "analysis/pattern.hpp"

namespace analysis {

struct SweepSettings {
    double from = 0;  // MHz
    double to = 0;
    int points = 33;
    std::vector<double> z0;  // ohms
    double step = 5;         // degrees between the directions of the sphere
    int jobs = 1;
    int levels = 4;           // of refinement
    bool second_cuts = true;  // cuts again through a beam the first cuts missed
    // Designs know where the beam should point and how the fed wire lies;
    // for a deck a first run at the lowest frequency finds them.
    std::optional<Direction> beam;
    std::optional<Vec> wire;
    // A structure in free space, symmetric about the xy and the xz planes,
    // with its beam along x (a design): nec2c computes a quarter of the
    // sphere and half of each cut, and the mirror images complete them.
    bool symmetric = false;
};

struct Point {
    double mhz = 0;
    std::complex<double> z;
    std::vector<double> swr;  // against each Z0
    Figures figures;
    Cut e, h;
    int level = 0;                  // 0 for the asked points, then the level of refinement
    std::vector<Pattern> patterns;  // every sample nec2c gave
    bool recut = false;             // the cuts were taken again through the beam
};

struct SweepResult {
    std::vector<Point> points;  // in rising frequency
    Direction reference;        // the beam direction the warnings measure from
    int processes = 0;          // nec2c runs
};

double swr(std::complex<double> z, double z0);

using SweepProgress = std::function<void(int done, int all)>;

SweepResult run_sweep(const Deck& deck, const SweepSettings& settings, Engine& engine,
                      const SweepProgress& progress = {});

// One deck for every asked frequency of the settings, as a single nec2c
// process would run the sweep (the benchmarks' peer).
std::string whole_sweep_deck(const Deck& deck, const SweepSettings& settings);

}  // namespace analysis
