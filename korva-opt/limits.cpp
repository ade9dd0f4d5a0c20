/*
 * Measures a design's swept points against the limits and says which it breaks, by how much and in
 * what words. band_figures reduces the points to worst, mean and best values and picks the balun;
 * breaches_of and breaches_before_sweep turn figures into Breach records, which breach_text prints
 * and breach_size weighs for the fitness. with_margins tightens the limits for the search, by
 * fixed amounts or by the spreads that spread_of takes from dense checks.
 */
#include "korva-opt/limits.hpp"

#include <algorithm>
#include <cmath>

#include "analysis/summary.hpp"
#include "analysis/sweep.hpp"
#include "nec/pattern.hpp"

namespace optimise {

using analysis::fixed;

// Works on its own copy: SWR 2.0 becomes 1.9 and F/B 15 becomes 16, while the caller's limits
// stay.
Limits with_margins(Limits l) {
    l.swr_max -= 0.1;
    l.fb_min += 1;
    return l;
}

Limits with_margins(Limits l, const std::vector<Spread>& spreads) {
    if (spreads.empty()) return with_margins(l);
    // Low enough that spreads which are all negative still count as they are; the clamps below
    // then give the least margins. The worst SWR and the worst F/B may come from different
    // designs.
    double swr = -1, fb = -100;
    for (const Spread& s : spreads) {
        swr = std::max(swr, s.swr);
        fb = std::max(fb, s.fb);
    }
    // What the dense check lost on these designs, and a little more.
    l.swr_max -= std::clamp(swr + 0.02, 0.02, 0.3);
    // A worst F/B spread of 0.5 dB gives a margin of 0.75, so a limit of 15 is searched as 15.75.
    l.fb_min += std::clamp(fb + 0.25, 0.25, 3.0);
    return l;
}

// Both differences are turned so that positive means the dense check was worse: a search SWR of
// 1.85 against 1.90 and 1.93 gives 0.08.
Spread spread_of(const BandFigures& search, const BandFigures& dense, const BandFigures& doubled) {
    return {std::max(dense.swr_max, doubled.swr_max) - search.swr_max,
            search.fb_min - std::min(dense.fb_min, doubled.fb_min)};
}

namespace {

// Trapezoids weighted by width, because refined points crowd together and would pull a plain
// average: 8 dBi at 14.0, 9 at 14.1 and 9 at 14.4 MHz give 8.875, not 8.67. It needs at least one
// point, in rising order.
template <typename Get>
double mean_over_frequency(const std::vector<PointFigures>& p, Get get) {
    if (p.size() == 1) return get(p[0]);
    double area = 0;
    for (std::size_t i = 0; i + 1 < p.size(); ++i) {
        area += (get(p[i]) + get(p[i + 1])) / 2 * (p[i + 1].mhz - p[i].mhz);
    }
    return area / (p.back().mhz - p.front().mhz);
}

}  // namespace

BandFigures band_figures(const std::vector<PointFigures>& p, double z0,
                         const std::vector<double>& baluns) {
    BandFigures f;
    f.points = int(p.size());
    if (p.empty()) return f;
    f.gain_min = f.gain_max = p[0].gain;
    f.fb_min = p[0].fb;
    for (const PointFigures& x : p) {
        f.gain_min = std::min(f.gain_min, x.gain);
        f.gain_max = std::max(f.gain_max, x.gain);
        f.fb_min = std::min(f.fb_min, x.fb);
        // The angle between the point's direction and theta 90, phi 0, which is the boom axis
        // here.
        const double off =
            analysis::angle_between(analysis::unit({x.theta, x.phi}), analysis::unit({90, 0}));
        f.beam_off = std::max(f.beam_off, off);
    }
    f.gain_mean = mean_over_frequency(p, [](const PointFigures& x) { return x.gain; });
    // Infinity lets the first finite ratio win, and the strict comparison below keeps the earlier
    // ratio on a tie. If no ratio gives a finite SWR, it stays infinite and the balun stays 1.
    f.swr_max = std::numeric_limits<double>::infinity();
    for (double ratio : baluns) {
        double worst = 0;
        for (const PointFigures& x : p) worst = std::max(worst, analysis::swr(x.z, z0 * ratio));
        if (worst < f.swr_max) {
            f.swr_max = worst;
            f.balun = ratio;
        }
    }
    return f;
}

std::vector<Breach> breaches_before_sweep(double boom, int elements, const Limits& l) {
    std::vector<Breach> b;
    if (l.boom_max && boom > *l.boom_max) b.push_back({Limit::Boom, boom, *l.boom_max, ""});
    if (elements > l.elements_max) {
        b.push_back({Limit::Elements, double(elements), double(l.elements_max), ""});
    }
    return b;
}

std::vector<Breach> breaches_of(const BandFigures& f, const Limits& l) {
    std::vector<Breach> b;
    // Negated comparisons, so that a NaN figure counts as a breach instead of slipping through.
    if (!(f.swr_max <= l.swr_max)) b.push_back({Limit::Swr, f.swr_max, l.swr_max, ""});
    if (!(f.fb_min >= l.fb_min)) b.push_back({Limit::FrontToBack, f.fb_min, l.fb_min, ""});
    if (!(f.beam_off <= l.beam_max)) b.push_back({Limit::Beam, f.beam_off, l.beam_max, ""});
    return b;
}

namespace {

// Lengths to two decimals, or to as many more as the limit needs to show
// at all (a limit of 1 mm is 0.001 m, not 0.00 m).
int length_decimals(double limit) {
    int d = 2;
    while (d < 6 && std::abs(limit) < 0.999 * std::pow(10.0, -d)) ++d;
    // 0.001 gives 3 decimals and 0.05 keeps 2; the factor 0.999 stops rounding in pow from adding
    // a digit at exact powers of ten.
    return d;
}

}  // namespace

namespace {

std::string figure_breach_text(const Breach& b) {
    switch (b.limit) {
        case Limit::Boom:
            return "boom " + fixed(b.value, length_decimals(b.bound)) + " m above " +
                   fixed(b.bound, length_decimals(b.bound)) + " m";
        case Limit::Elements: return fixed(b.value, 0) + " elements above " + fixed(b.bound, 0);
        case Limit::Swr: return "SWR " + fixed(b.value, 2) + " above " + fixed(b.bound, 2);
        case Limit::FrontToBack:
            return "F/B " + fixed(b.value, 1) + " dB below " + fixed(b.bound, 1) + " dB";
        case Limit::Beam:
            return "beam " + fixed(b.value, 0) + " degrees off the boom, above " +
                   fixed(b.bound, 0);
        default: return b.text;
    }
}

}  // namespace

// A figure's breach found only at twice the segments says so.
std::string breach_text(const Breach& b) {
    const std::string text = figure_breach_text(b);
    // Relies on Swr, FrontToBack and Beam standing next to each other in the enum; a new
    // enumerator between them would join this range.
    if (b.limit >= Limit::Swr && b.limit <= Limit::Beam && !b.text.empty()) {
        return text + " " + b.text;
    }
    return text;
}

std::string limit_text(Limit limit, const Limits& l) {
    switch (limit) {
        case Limit::Boom: {
            const double most = l.boom_max.value_or(0);
            return "the boom limit of " + fixed(most, length_decimals(most)) + " m";
        }
        case Limit::Elements: return "at most " + std::to_string(l.elements_max) + " elements";
        case Limit::Swr: return "SWR at most " + fixed(l.swr_max, 2);
        case Limit::FrontToBack: return "F/B at least " + fixed(l.fb_min, 1) + " dB";
        case Limit::Beam:
            return "the beam within " + fixed(l.beam_max, 0) + " degrees of the boom axis";
        case Limit::Calculation: return "the designer's calculation";
        case Limit::Model: return "NEC-2's thin-wire rules";
        case Limit::Band: return "the operating band";
        case Limit::Engine: return "nec2c";
    }
    return "";
}

// One unit is the whole limit again for the boom, 4 elements, 0.5 of SWR, 3 dB of F/B or 10
// degrees. An SWR that is not finite counts as 20, so sums stay finite and can still be ranked.
double breach_size(const Breach& b) {
    switch (b.limit) {
        case Limit::Boom: return (b.value - b.bound) / b.bound;
        case Limit::Elements: return (b.value - b.bound) / 4;
        case Limit::Swr: return std::isfinite(b.value) ? (b.value - b.bound) / 0.5 : 20;
        case Limit::FrontToBack: return (b.bound - b.value) / 3;
        case Limit::Beam: return (b.value - b.bound) / 10;
        default: return 1;
    }
}

// SWR 2.5 over 2 and F/B 12 under 15 add up to 2, which fitness_of turns into 1002 for a swept
// design.
double breaches_size(const std::vector<Breach>& breaches) {
    double size = 0;
    for (const Breach& b : breaches) size += breach_size(b);
    return size;
}

}  // namespace optimise
