#include "korva-opt/verify.hpp"

#include <algorithm>

#include "designer/units.hpp"
#include "korva-opt/candidate.hpp"
#include "nec/engine.hpp"

namespace optimise {

namespace {

// The sweep's chunks as korva-nec makes them for this many processes.
constexpr int chunk_layout = 15;

}  // namespace

Checked dense_check(const designer::Design& g, const Limits& limits, int search_points,
                    const std::string& nec2c, int jobs, bool currents) {
    Checked c;
    const analysis::Deck deck(design_deck(g, "korva-opt"));
    analysis::SweepSettings s;
    s.from = limits.band.from;
    s.to = limits.band.to;
    s.points = std::max(33, 4 * search_points);
    for (double ratio : limits.baluns) c.z0.push_back(limits.z0 * ratio);
    s.z0 = c.z0;
    s.chunks = chunk_layout;
    s.beam = analysis::Direction{90, 0};
    s.wire = analysis::Vec{0, 1, 0};
    s.symmetric = true;
    s.currents = currents;
    analysis::Engine engine(nec2c, jobs);
    c.sweep = analysis::run_sweep(deck, s, engine);
    c.summary = analysis::summarise(c.sweep, std::nullopt);

    BandFigures& f = c.figures;
    f.points = int(c.sweep.points.size());
    f.gain_min = c.summary.gain.min.value;
    f.gain_mean = c.summary.gain.mean;
    f.gain_max = c.summary.gain.max.value;
    f.fb_min = c.summary.fb.min.value;
    f.swr_max = std::numeric_limits<double>::infinity();
    for (std::size_t k = 0; k < c.summary.swr_max.size(); ++k) {
        if (c.summary.swr_max[k].value < f.swr_max) {
            f.swr_max = c.summary.swr_max[k].value;
            f.balun = limits.baluns[k];
        }
    }
    for (const analysis::Point& p : c.sweep.points) {
        f.beam_off = std::max(f.beam_off, analysis::beam_offset(p, {90, 0}));
    }
    // The balun's line first, which the sheet and its warnings go by.
    const auto chosen = std::size_t(std::find(limits.baluns.begin(), limits.baluns.end(), f.balun) -
                                    limits.baluns.begin());
    if (chosen > 0 && chosen < c.z0.size()) {
        auto first = [&](auto& v) {
            std::rotate(v.begin(), v.begin() + long(chosen), v.begin() + long(chosen) + 1);
        };
        first(c.z0);
        for (analysis::Point& p : c.sweep.points) {
            first(p.swr);
            if (p.net.size() == c.z0.size()) first(p.net);
        }
        c.summary = analysis::summarise(c.sweep, std::nullopt);
    }
    c.breaches = breaches_before_sweep(g.BL / designer::inches_per_metre, int(g.N), limits);
    for (const Breach& b : breaches_of(f, limits)) c.breaches.push_back(b);
    return c;
}

}  // namespace optimise
