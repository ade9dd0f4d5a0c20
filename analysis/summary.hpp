// The summary of a sweep: gain, F/B and SWR figures over the band, and the
// warnings for every range of frequencies where the antenna misbehaves.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "analysis/sweep.hpp"

namespace analysis {

struct Warning {
    enum Kind { LowFrontToBack, BeamOff, HighSwr } kind;
    double from = 0;  // MHz: the first and last point of the range
    double to = 0;
    double worst = 0;  // the worst value in the range, and where
    double worst_mhz = 0;
};

struct Extreme {
    double value = 0;
    double mhz = 0;
};

struct Summary {
    Extreme gain_min, gain_max;
    double gain_mean = 0;  // over frequency
    Extreme fb_min;
    double fb_mean = 0;
    std::vector<Extreme> swr_max;  // against each Z0
    std::vector<Warning> warnings;
    std::optional<double> estimate;  // the designer's table gain, dBi
};

Summary summarise(const SweepResult& sweep, std::optional<double> estimate);

// How far the beam points from the reference direction, degrees.
double beam_offset(const Point& p, Direction reference);

// The text of a Z0: as short as it reads back ("50", "141.9").
std::string z0_text(double z0);

// The summary lines, for a design (the boom axis) or a deck.
std::vector<std::string> summary_lines(const Summary& s, const std::vector<double>& z0,
                                       bool design);
std::string warning_text(const Warning& w, const std::vector<double>& z0, bool design);

// The aligned table, a heading and one row per frequency.
std::string table_text(const SweepResult& sweep, const std::vector<double>& z0);

// A frequency with as many decimals as show it exactly, from 1 up to 4.
std::string mhz_text(double mhz);

// A number with the given decimals; "-" for NaN.
std::string fixed(double value, int decimals);

}  // namespace analysis
