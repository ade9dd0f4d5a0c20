/*
 * Checks one design on a dense sweep and reports its figures and the limits it breaks. dense_check
 * sweeps the model at each balun's impedance, moves the best balun to the front, then sweeps the
 * model with doubled segments through that balun alone. Breaches are gathered after both sweeps,
 * so a design that breaks a limit still comes back with its results.
 */
#include "korva-opt/verify.hpp"

#include <algorithm>

#include "designer/units.hpp"
#include "nec/engine.hpp"

namespace optimise {

namespace {

// The sweep's chunks as korva-nec makes them for this many processes.
constexpr int chunk_layout = 15;

struct Swept {
    analysis::SweepResult sweep;
    analysis::Summary summary;
    std::vector<double> z0;
    BandFigures figures;
};

Swept swept(const std::string& deck_text, const Limits& limits, int search_points,
            const std::string& nec2c, int jobs, bool currents) {
    Swept w;
    analysis::SweepSettings s;
    s.from = limits.band.from;
    s.to = limits.band.to;
    // Eight search points still give 33 here, ten give 40.
    s.points = std::max(33, 4 * search_points);
    // One impedance per balun, in the same order, so index k below means the same balun in swr_max
    // and limits.baluns.
    for (double ratio : limits.baluns) w.z0.push_back(limits.z0 * ratio);
    s.z0 = w.z0;
    s.chunks = chunk_layout;
    s.beam = analysis::Direction{90, 0};
    s.wire = analysis::Vec{0, 1, 0};
    s.symmetric = true;
    s.currents = currents;
    analysis::Engine engine(nec2c, jobs);
    w.sweep = analysis::run_sweep(analysis::Deck(deck_text), s, engine);
    w.summary = analysis::summarise(w.sweep, std::nullopt);

    BandFigures& f = w.figures;
    f.points = int(w.sweep.points.size());
    f.gain_min = w.summary.gain.min.value;
    f.gain_mean = w.summary.gain.mean;
    f.gain_max = w.summary.gain.max.value;
    f.fb_min = w.summary.fb.min.value;
    f.swr_max = std::numeric_limits<double>::infinity();
    for (std::size_t k = 0; k < w.summary.swr_max.size(); ++k) {
        // The balun with the lowest worst SWR wins: worst values of 2.1, 1.6 and 1.6 choose the
        // second, as a tie keeps the earlier one.
        if (w.summary.swr_max[k].value < f.swr_max) {
            f.swr_max = w.summary.swr_max[k].value;
            f.balun = limits.baluns[k];
        }
    }
    for (const analysis::Point& p : w.sweep.points) {
        f.beam_off = std::max(f.beam_off, analysis::beam_offset(p, {90, 0}));
    }
    return w;
}

// The balun's line first, which the sheet and its warnings go by.
void balun_first(Swept& w, const std::vector<double>& baluns) {
    const auto chosen =
        std::size_t(std::find(baluns.begin(), baluns.end(), w.figures.balun) - baluns.begin());
    // A balun not found gives an index past the end, which must not reach the rotation.
    if (chosen == 0 || chosen >= w.z0.size()) return;
    auto first = [&](auto& v) {
        // With index 2, the order a, b, c becomes c, a, b.
        std::rotate(v.begin(), v.begin() + long(chosen), v.begin() + long(chosen) + 1);
    };
    first(w.z0);
    for (analysis::Point& p : w.sweep.points) {
        first(p.swr);
        if (p.net.size() == w.z0.size()) first(p.net);
    }
    // The earlier summary holds its SWR entries in the old order, so it is made again.
    w.summary = analysis::summarise(w.sweep, std::nullopt);
}

}  // namespace

Checked dense_check(const Candidate& candidate, const Limits& limits, int search_points,
                    const std::string& nec2c, int jobs, bool currents) {
    Checked c;
    c.model = candidate_model(candidate, limits.band.to, limits.tubes);
    Swept w = swept(candidate_deck(candidate.design, c.model), limits, search_points, nec2c, jobs,
                    currents);
    balun_first(w, limits.baluns);
    c.sweep = std::move(w.sweep);
    c.summary = std::move(w.summary);
    c.z0 = std::move(w.z0);
    c.figures = w.figures;

    // The same antenna at twice the segments, through the balun chosen.
    Limits through = limits;
    // With one balun left, the doubled model cannot pick another, and both runs are compared
    // through the same one.
    through.baluns.assign(1, c.figures.balun);
    c.doubled = swept(candidate_deck(candidate.design, analysis::doubled(c.model)), through,
                      search_points, nec2c, jobs, false)
                    .figures;

    const designer::Design& g = candidate.design;
    c.breaches = breaches_before_sweep(g.BL / designer::inches_per_metre, int(g.N), limits);
    if (const std::string broken = model_refusal(c.model); !broken.empty()) {
        c.breaches.push_back({Limit::Model, 1, 0, broken});
    }
    const std::vector<Breach> at_once = breaches_of(c.figures, limits);
    c.breaches.insert(c.breaches.end(), at_once.begin(), at_once.end());
    for (Breach b : breaches_of(c.doubled, through)) {
        // A limit broken in both runs is listed once, with the first run's values; one broken only
        // by the doubled model is added with its own text.
        const bool told = std::any_of(at_once.begin(), at_once.end(),
                                      [&](const Breach& a) { return a.limit == b.limit; });
        if (told) continue;
        b.text = "at twice the segments";
        c.breaches.push_back(b);
    }
    return c;
}

}  // namespace optimise
