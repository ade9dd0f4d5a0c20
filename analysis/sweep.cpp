#include "analysis/sweep.hpp"

#include <algorithm>
#include <cmath>
#include <sstream>

namespace analysis {

namespace {

// One frequency asked of nec2c: the sphere and the cuts, or (once the beam
// is known to lie off the first cuts) the cuts through the beam alone.
struct Request {
    double mhz = 0;
    int level = 0;
    bool sphere = true;
    CutPlan plan;
    std::size_t point = 0;  // for a second cut: the point it belongs to
};

std::vector<std::string> request_cards(const Request& r, double step) {
    std::vector<std::string> cards{frequency_card(r.mhz)};
    if (r.sphere) cards.push_back(grid_card(step, r.plan.e.half));
    cards.push_back(r.plan.e.card());
    cards.push_back(r.plan.h.card());
    return cards;
}

std::string in_mhz(double mhz) {
    std::ostringstream s;
    s << mhz << " MHz";
    return s.str();
}

// Splits the requests into about `jobs` chunks of nearly equal size, a
// turned structure's requests apart from the rest (the turn is a card of
// the geometry), and runs them.  `make` turns each answer into its point
// on the thread that read the output; `take` then receives the points
// here, in the order of the requests.
template <typename Make, typename Take>
void run_requests(const Deck& deck, const std::vector<Request>& requests, double step, int jobs,
                  Engine& engine, const std::function<void(int)>& progress, int& processes,
                  Make make, Take take) {
    std::vector<std::pair<Rotation, std::vector<std::size_t>>> groups;
    for (std::size_t i = 0; i < requests.size(); ++i) {
        auto g = std::find_if(groups.begin(), groups.end(),
                              [&](const auto& g) { return g.first == requests[i].plan.rotation; });
        if (g == groups.end()) {
            groups.push_back({requests[i].plan.rotation, {}});
            g = groups.end() - 1;
        }
        g->second.push_back(i);
    }
    std::vector<ChunkDeck> decks;
    std::vector<std::vector<std::size_t>> chunk_requests;
    const std::size_t n = requests.size();
    for (const auto& [rotation, members] : groups) {
        const std::size_t m = members.size();
        // As few chunks as give the longest chunk its fewest frequencies:
        // 33 over 15 jobs is 11 chunks of 3, as fast as 15 of 2 or 3 and
        // with fewer processes sharing the machine.
        const std::size_t share =
            std::clamp<std::size_t>(std::size_t(std::max(1, jobs)) * m / n, 1, m);
        const std::size_t longest = (m + share - 1) / share;
        const std::size_t chunks = (m + longest - 1) / longest;
        for (std::size_t c = 0, first = 0; c < chunks; ++c) {
            const std::size_t last = (c + 1) * m / chunks;
            std::vector<std::string> cards;
            std::vector<std::size_t> these;
            for (std::size_t k = first; k < last; ++k) {
                for (std::string& card : request_cards(requests[members[k]], step)) {
                    cards.push_back(card);
                }
                these.push_back(members[k]);
            }
            decks.push_back({deck.with_cards(cards, rotation.none() ? "" : rotation.card()),
                             int(last - first)});
            chunk_requests.push_back(these);
            first = last;
        }
    }
    std::vector<Point> made(requests.size());
    engine.run(decks, progress, [&](std::size_t c, const NecOutput& out) {
        for (std::size_t k = 0; k < chunk_requests[c].size(); ++k) {
            const std::size_t i = chunk_requests[c][k];
            const std::size_t patterns = requests[i].sphere ? 3 : 2;
            if (k >= out.frequencies.size() || !out.frequencies[k].has_input ||
                out.frequencies[k].patterns.size() != patterns) {
                throw EngineError("nec2c gave no result for " + in_mhz(requests[i].mhz));
            }
            made[i] = make(requests[i], out.frequencies[k]);
        }
    });
    processes += int(decks.size());
    for (std::size_t i = 0; i < requests.size(); ++i) take(requests[i], std::move(made[i]));
}

void analyse_point(Point& p, bool over_ground) {
    std::vector<const Pattern*> all;
    for (const Pattern& pattern : p.patterns) all.push_back(&pattern);
    p.figures = analyse(all, p.e, p.h, over_ground);
}

// How many times the neighbours differ by more than the refinement
// allows: 3 dB of gain or F/B, 1 of SWR.  F/B counts up to 30 dB: beyond
// that it measures how deep a null behind the antenna is, which swings
// widely from point to point and matters to nobody.
double excess(const Point& a, const Point& b) {
    const double fb_a = std::min(a.figures.fb, 30.0), fb_b = std::min(b.figures.fb, 30.0);
    double worst =
        std::max(std::abs(a.figures.gain - b.figures.gain) / 3, std::abs(fb_a - fb_b) / 3);
    for (std::size_t k = 0; k < a.swr.size(); ++k) {
        worst = std::max(worst, std::abs(a.swr[k] - b.swr[k]));
    }
    return std::isfinite(worst) ? worst : 16;
}

// The first cuts of a symmetric structure ask for their halves alone.
CutPlan halved(CutPlan plan) {
    plan.e.half = plan.h.half = true;
    return plan;
}

}  // namespace

double swr(std::complex<double> z, double z0) {
    const double gamma = std::abs((z - z0) / (z + z0));
    return gamma < 1 ? (1 + gamma) / (1 - gamma) : std::numeric_limits<double>::infinity();
}

std::string whole_sweep_deck(const Deck& deck, const SweepSettings& s) {
    CutPlan plan =
        plan_cuts(s.beam.value_or(Direction{}), s.wire.value_or(Vec{0, 1, 0}), deck.free_space());
    if (s.symmetric) plan = halved(plan);
    std::vector<std::string> cards;
    for (int i = 0; i < s.points; ++i) {
        const double mhz = s.from + (s.to - s.from) * i / std::max(1, s.points - 1);
        for (std::string& card : request_cards({mhz, 0, true, plan, 0}, s.step)) {
            cards.push_back(card);
        }
    }
    return deck.with_cards(cards, plan.rotation.none() ? "" : plan.rotation.card());
}

SweepResult run_sweep(const Deck& deck, const SweepSettings& s, Engine& engine,
                      const SweepProgress& progress) {
    SweepResult result;
    int done = 0, all = 0;
    auto report = [&](int round_done) {
        if (progress) progress(done + round_done, all);
    };

    Direction beam;
    Vec wire;
    if (s.beam && s.wire) {
        beam = *s.beam;
        wire = *s.wire;
    } else {
        // The lowest frequency alone: where the beam starts and how the
        // fed wire lies.
        all += 1;
        const std::vector<NecOutput> probe =
            engine.run({{deck.with_cards({frequency_card(s.from), grid_card(s.step)}), 1}},
                       [&](int d) { report(d); });
        ++result.processes;
        done += 1;
        const NecOutput& out = probe.front();
        if (out.frequencies.empty() || !out.frequencies[0].has_input) {
            throw EngineError("nec2c found no voltage source in the deck (EX type 0 or 5)");
        }
        const FrequencyBlock& f = out.frequencies[0];
        if (f.patterns.empty() || f.patterns[0].empty()) {
            throw EngineError("nec2c gave no radiation pattern");
        }
        const Sample* top = &f.patterns[0][0];
        for (const Sample& x : f.patterns[0]) {
            if (x.gain > top->gain) top = &x;
        }
        beam = {top->theta, top->phi};
        const SegmentAngles* seg = out.segment(f.source_segment);
        if (!seg) throw EngineError("nec2c's output does not show the fed segment");
        wire = segment_direction(seg->alpha, seg->beta);
    }
    result.reference = beam;
    const bool symmetric = s.symmetric && s.beam && s.wire;
    const bool free = deck.free_space();
    const CutPlan first_cuts =
        symmetric ? halved(plan_cuts(beam, wire, free)) : plan_cuts(beam, wire, free);
    // Refinement divides the asked spacing into 16 at the finest.
    const double finest = (s.to - s.from) / std::max(1, s.points - 1) / (1 << s.levels);

    std::vector<Request> requests;
    for (int i = 0; i < s.points; ++i) {
        const double mhz = s.from + (s.to - s.from) * i / std::max(1, s.points - 1);
        requests.push_back({mhz, 0, true, first_cuts, 0});
    }

    std::vector<Point>& points = result.points;
    for (int level = 0; !requests.empty(); ++level) {
        all += int(requests.size());
        std::vector<std::size_t> fresh;
        // A point is made from its answer alone (a second cut from the
        // point's first answer, which no thread changes meanwhile).
        auto make = [&](const Request& r, const FrequencyBlock& f) {
            const Rotation& turn = r.plan.rotation;
            Point p;
            if (r.sphere) {
                p.mhz = r.mhz;
                p.level = r.level;
                p.z = f.z;
                for (double z0 : s.z0) p.swr.push_back(swr(f.z, z0));
                for (const Pattern& pattern : f.patterns) {
                    p.patterns.push_back(symmetric ? mirrored(pattern)
                                                   : turned_back(pattern, turn));
                }
                const Pattern& e = symmetric ? p.patterns[1] : f.patterns[1];
                const Pattern& h = symmetric ? p.patterns[2] : f.patterns[2];
                p.e = make_cut(r.plan.e, e, symmetric ? Rotation{} : turn);
                p.h = make_cut(r.plan.h, h, symmetric ? Rotation{} : turn);
            } else {
                p = points[r.point];
                p.patterns.push_back(turned_back(f.patterns[0], turn));
                p.patterns.push_back(turned_back(f.patterns[1], turn));
                p.e = make_cut(r.plan.e, f.patterns[0], turn);
                p.h = make_cut(r.plan.h, f.patterns[1], turn);
                p.recut = true;
            }
            analyse_point(p, !free);
            return p;
        };
        auto take = [&](const Request& r, Point p) {
            if (r.sphere) {
                points.push_back(std::move(p));
                fresh.push_back(points.size() - 1);
            } else {
                points[r.point] = std::move(p);
            }
        };
        run_requests(deck, requests, s.step, s.jobs, engine, report, result.processes, make, take);
        done += int(requests.size());
        requests.clear();

        // Cuts again through the beam wherever the first ones missed it.
        for (std::size_t i : fresh) {
            if (!s.second_cuts) break;
            const Point& p = points[i];
            if (on_cut(p.e, p.figures.beam) && on_cut(p.h, p.figures.beam)) continue;
            requests.push_back({p.mhz, p.level, false, plan_cuts(p.figures.beam, wire, free), i});
        }

        // Points between neighbours that differ too much, one level deeper:
        // as many as the difference suggests, so that few levels are needed.
        std::vector<std::size_t> order(points.size());
        for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
        std::sort(order.begin(), order.end(),
                  [&](std::size_t a, std::size_t b) { return points[a].mhz < points[b].mhz; });
        for (std::size_t k = 0; k + 1 < order.size(); ++k) {
            const Point& a = points[order[k]];
            const Point& b = points[order[k + 1]];
            const int deeper = std::max(a.level, b.level);
            const double over = excess(a, b);
            if (deeper != level || deeper >= s.levels || over <= 1) continue;
            const double gap = b.mhz - a.mhz;
            const int most = int(std::floor(gap / finest + 1e-6));
            const int parts = std::min(most, std::max(2, int(std::ceil(over))));
            for (int j = 1; j < parts; ++j) {
                requests.push_back({a.mhz + gap * j / parts, deeper + 1, true, first_cuts, 0});
            }
        }
    }
    std::sort(points.begin(), points.end(),
              [](const Point& a, const Point& b) { return a.mhz < b.mhz; });
    return result;
}

}  // namespace analysis
