// The limits a design must keep, the figures over the band they are
// measured on, and each limit a design breaks with how far.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "korva-opt/search_sweep.hpp"
#include "nec/deck.hpp"

namespace optimise {

struct Limits {
    analysis::FrequencyRange band;   // the operating band, MHz
    std::optional<double> boom_max;  // metres
    int elements_max = 60;
    double swr_max = 2;
    double z0 = 50;
    std::vector<double> baluns{1, 4, 9};
    double fb_min = 15;    // dB
    double beam_max = 10;  // degrees off the boom axis
    // Not a limit but how every design is modelled: the stocked tubes
    // (metres) each element takes the nearest of; none, the taper itself.
    std::vector<double> tubes;
};

// What the search holds a design to, so that the dense check finds it
// within the limits: SWR 0.1 under, F/B 1 dB over.
Limits with_margins(Limits limits);

struct BandFigures;
// How much worse one design's dense check found it than its search
// sweep: SWR higher by `swr`, F/B lower by `fb` dB (negative: better).
struct Spread {
    double swr = 0;
    double fb = 0;
};
// The margins the run's own designs need: the worst spread and a little
// more (at least SWR 0.02 and F/B 0.25 dB, at most 0.3 and 3 dB); the
// fixed margins when there is no spread.
Limits with_margins(Limits limits, const std::vector<Spread>& spreads);
// The spread of a design: the dense check's figures, and at twice the
// segments, against the search sweep's.
Spread spread_of(const BandFigures& search, const BandFigures& dense, const BandFigures& doubled);

struct BandFigures {
    double gain_min = 0, gain_mean = 0, gain_max = 0;  // dBi
    double fb_min = 0;                                 // dB
    double swr_max = 0;                                // against z0 through the balun
    double balun = 1;                                  // the ratio whose worst SWR is least
    double beam_off = 0;                               // degrees, the most
    int points = 0;
};

// Over points in rising frequency; the mean over frequency.
BandFigures band_figures(const std::vector<PointFigures>& points, double z0,
                         const std::vector<double>& baluns);

// Model: the builder's model breaks NEC-2's thin-wire rules.
enum class Limit { Calculation, Band, Boom, Elements, Model, Swr, FrontToBack, Beam, Engine };

struct Breach {
    Limit limit;
    double value = 0;  // what the design has
    double bound = 0;  // what the limit allows
    std::string text;  // for Calculation, Band and Engine: the reason
};

// The limits the design breaks, boom and elements first.
std::vector<Breach> breaches_before_sweep(double boom, int elements, const Limits& limits);
std::vector<Breach> breaches_of(const BandFigures& f, const Limits& limits);

// "SWR 2.31 above 2.0", "boom 25.10 m above 24.20 m", ...
std::string breach_text(const Breach& b);
// The limit as the user set it: "SWR at most 2.0", ...
std::string limit_text(Limit limit, const Limits& limits);
// How far past the limit, in units that weigh the limits alike.
double breach_size(const Breach& b);
// The sizes of all of them together.
double breaches_size(const std::vector<Breach>& breaches);

}  // namespace optimise
