// A sweep runs in named steps: the structure, the probe (a deck's beam and
// fed wire at the lowest frequency; the structure's run beside it, or
// beside the first round when there is no probe), then rounds until nothing is left to
// ask: each round's requests in chunks, the points they make, the points
// to ask again and the refinement's new ones.  What to ask is decided by
// the pure functions of sweep_plan; this file only runs them.
#include "analysis/sweep.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

#include "analysis/summary.hpp"
#include "analysis/sweep_plan.hpp"

namespace analysis {

namespace {

std::string in_mhz(double mhz, int decimals) { return mhz_text(mhz, decimals) + " MHz"; }

// The first cuts of a symmetric structure ask for their halves alone.
CutPlan halved(CutPlan plan) {
    plan.e.half = plan.h.half = true;
    return plan;
}

class Sweep {
public:
    Sweep(const Deck& deck, const SweepSettings& s, Engine& engine, const SweepProgress& progress)
        : deck_(deck),
          s_(s),
          engine_(engine),
          progress_(progress),
          bands_(sweep_bands(s)),
          grids_(band_grids(bands_, s.points, s.levels)),
          free_(deck.free_space()) {}

    SweepResult run() {
        start();
        std::vector<Request> requests = asked_points();
        for (int level = 0; !requests.empty(); ++level) {
            const std::vector<std::size_t> changed = ask(requests);
            requests = asked_again(changed);
            for (Request& r : refinement(level)) requests.push_back(r);
        }
        second_cones();
        return finish();
    }

private:
    std::size_t asked() const { return std::size_t(s_.points) * grids_.size(); }

    void report(int round_done) {
        if (progress_) progress_(done_ + round_done, all_);
    }

    // nec2c's own segments, before any frequency: every deck is checked by
    // nec2c at once, and the size of its matrix sets the processes.  When
    // the wires' cards tell the size, that run goes beside the first that
    // needs no answer of it (the probe, or the first round), not before.
    void start() {
        symmetric_ = s_.symmetric && s_.beam && s_.wire;
        const std::string bare = deck_.with_cards({});
        const std::optional<std::size_t> counted = wire_segments(bare);
        // A structure past some thousands of segments runs alone first:
        // nec2c says whether its matrix can be had before any other run.
        if (counted && *counted > 0 && *counted <= 10000) {
            segments_ = *counted;
            pending_structure_ = bare;
        } else {
            took_structure(engine_.run({{bare, 0, limit(0, 0)}}).front());
        }
        chunks_ = s_.chunks > 0 ? s_.chunks : default_jobs(segments_);
        if (s_.beam && s_.wire) {
            beam_ = *s_.beam;
            wire_ = *s_.wire;
        } else {
            probe();
        }
        first_cuts_ =
            symmetric_ ? halved(plan_cuts(beam_, wire_, free_)) : plan_cuts(beam_, wire_, free_);
        cap_ = s_.cap > 0 ? std::size_t(s_.cap) : 4 * asked();
    }

    void took_structure(const NecOutput& out) {
        ++result_.processes;
        result_.structure = out.segments;
        if (result_.structure.empty()) throw EngineError("nec2c made no segments of the deck");
        segments_ = result_.structure.size();
    }

    // The structure's run, if it is still to go, joins these decks (last,
    // so that the others keep their indexes); its index, or nullopt.
    std::optional<std::size_t> with_structure(std::vector<ChunkDeck>& decks) {
        if (pending_structure_.empty()) return std::nullopt;
        decks.push_back({std::move(pending_structure_), 0, limit(0, 0)});
        pending_structure_.clear();
        return decks.size() - 1;
    }

    // The lowest frequency alone: where the beam starts and how the fed
    // wire lies, when the source does not know.
    void probe() {
        all_ += 1;
        std::vector<ChunkDeck> decks{
            {deck_.with_cards({frequency_card(grids_.front().at(0)), grid_card(s_.step)}), 1,
             limit(1, directions({}, s_.step, !free_))}};
        const std::optional<std::size_t> structure = with_structure(decks);
        const std::vector<NecOutput> out = engine_.run(decks, [&](int d) { report(d); });
        if (structure) took_structure(out[*structure]);
        ++result_.processes;
        done_ += 1;
        const NecOutput& o = out.front();
        if (o.frequencies.empty() || !o.frequencies[0].has_input) {
            throw EngineError("nec2c found no voltage source in the deck (EX type 0 or 5)");
        }
        const FrequencyBlock& f = o.frequencies[0];
        if (f.patterns.empty() || f.patterns[0].empty()) {
            throw EngineError("nec2c gave no radiation pattern");
        }
        const Sample* top = nullptr;
        for (const Sample& x : f.patterns[0]) {
            if (has_field(x) && (!top || x.gain > top->gain)) top = &x;
        }
        if (!top) throw EngineError("nec2c finds no field at " + in_mhz(f.mhz, decimals()));
        beam_ = {top->theta, top->phi};
        const Segment* seg = o.segment(f.source_segment);
        if (!seg) throw EngineError("nec2c's output does not show the fed segment");
        wire_ = segment_direction(seg->alpha, seg->beta);
    }

    int decimals() const {
        int d = 1;
        for (const FrequencyGrid& g : grids_) d = std::max(d, g.decimals);
        return d;
    }

    std::vector<Request> asked_points() const {
        std::vector<Request> requests;
        for (const FrequencyGrid& grid : grids_) {
            for (int i = 0; i < s_.points; ++i) {
                requests.push_back(new_point(grid.at(long(i) * grid.per_asked), 0));
            }
        }
        return requests;
    }

    Request new_point(double mhz, int level) const {
        Request r;
        r.mhz = mhz;
        r.level = level;
        r.plan = first_cuts_;
        return r;
    }

    // The structure's own run may come before its size is known: the
    // limit for no frequencies.
    std::chrono::seconds limit(std::size_t frequencies, std::size_t per_frequency) const {
        double each = nec2c_seconds(segments_, per_frequency);
        if (s_.over_ground)
            each += ground_extra_seconds(s_.over_ground->ground, segments_, per_frequency);
        return time_limit_for(double(frequencies) * each);
    }

    // The take-off angle's cards of a new point, appended after its own so
    // that the order of its patterns is kept.
    std::vector<std::string> elevation_cards_of(const Request& r) const {
        if (!s_.over_ground || !r.sphere) return {};
        const SweepSettings::OverGround& g = *s_.over_ground;
        return elevation_cards(beam_.phi, expected_takeoff(r.mhz, g.height, g.polarisation));
    }

    // The cone through the take-off angle found, for each point whose
    // first cone missed it: one more round, its patterns added.
    void second_cones() {
        if (!s_.over_ground) return;
        std::vector<std::size_t> again;
        std::vector<std::string> cards;
        for (std::size_t i = 0; i < points_.size(); ++i) {
            if (!points_[i].elevation) continue;
            if (const auto card = second_cone_card(*points_[i].elevation)) {
                again.push_back(i);
                cards.push_back(*card);
            }
        }
        if (again.empty()) return;
        const std::size_t n =
            std::min<std::size_t>(again.size(), std::size_t(std::max(chunks_, 1)));
        std::vector<ChunkDeck> decks;
        std::vector<std::vector<std::size_t>> chunks(n);
        for (std::size_t k = 0; k < again.size(); ++k) chunks[k * n / again.size()].push_back(k);
        for (const std::vector<std::size_t>& chunk : chunks) {
            std::vector<std::string> deck_cards;
            for (std::size_t k : chunk) {
                deck_cards.push_back(frequency_card(points_[again[k]].mhz));
                deck_cards.push_back(cards[k]);
            }
            decks.push_back(
                {deck_.with_cards(deck_cards), int(chunk.size()), limit(chunk.size(), 360)});
        }
        all_ += int(again.size());
        const std::vector<NecOutput> outputs = engine_.run(decks, [&](int d) { report(d); });
        for (std::size_t c = 0; c < chunks.size(); ++c) {
            for (std::size_t k = 0; k < chunks[c].size(); ++k) {
                Point& p = points_[again[chunks[c][k]]];
                const std::vector<FrequencyBlock>& f = outputs[c].frequencies;
                if (k >= f.size() || f[k].patterns.size() != 1) {
                    throw EngineError("nec2c gave no result for " + in_mhz(p.mhz, decimals()));
                }
                p.patterns.push_back(f[k].patterns[0]);
                figures_of(p);
            }
        }
        result_.processes += int(chunks.size());
        done_ += int(again.size());
    }

    // Runs the requests; the indexes of the points they made or changed.
    // A deck for each chunk: its requests' cards, its structure turned as
    // they need, currents printed for new points, its time limit.
    std::vector<ChunkDeck> chunk_decks(const std::vector<Request>& requests,
                                       const std::vector<std::vector<std::size_t>>& chunks) const {
        std::vector<ChunkDeck> decks;
        for (const std::vector<std::size_t>& chunk : chunks) {
            std::vector<std::string> cards;
            std::size_t per_frequency = 0;
            bool new_points = false;
            for (std::size_t i : chunk) {
                for (std::string& card : request_cards(requests[i], s_.step, !free_)) {
                    cards.push_back(card);
                }
                const std::vector<std::string> elevation = elevation_cards_of(requests[i]);
                for (const std::string& card : elevation) cards.push_back(card);
                per_frequency = std::max(per_frequency, directions(requests[i], s_.step, !free_) +
                                                            (elevation.empty() ? 0 : 182 + 360));
                new_points = new_points || requests[i].sphere;
            }
            const Rotation& turn = requests[chunk.front()].plan.rotation;
            decks.push_back(
                {deck_.with_cards(cards, turn.none() ? "" : turn.card(), s_.currents && new_points),
                 int(chunk.size()), limit(chunk.size(), per_frequency)});
        }
        return decks;
    }

    // Runs the requests; the indexes of the points they made or changed.
    std::vector<std::size_t> ask(const std::vector<Request>& requests) {
        all_ += int(requests.size());
        const std::vector<std::vector<std::size_t>> chunks = plan_chunks(requests, chunks_);
        std::vector<ChunkDeck> decks = chunk_decks(requests, chunks);
        const std::optional<std::size_t> structure = with_structure(decks);
        // A point is made from its answer alone (asked again, from the
        // point's earlier state, which no thread changes meanwhile), on the
        // thread that read the answer.
        std::vector<Point> made(requests.size());
        const std::vector<NecOutput> outputs = engine_.run(
            decks, [&](int d) { report(d); },
            [&](std::size_t c, const NecOutput& out) {
                if (c == structure) return;
                for (std::size_t k = 0; k < chunks[c].size(); ++k) {
                    const Request& r = requests[chunks[c][k]];
                    if (k >= out.frequencies.size() || !out.frequencies[k].has_input ||
                        out.frequencies[k].patterns.size() !=
                            pattern_count(r) + elevation_cards_of(r).size()) {
                        throw EngineError("nec2c gave no result for " + in_mhz(r.mhz, decimals()));
                    }
                    made[chunks[c][k]] = r.sphere ? point_of(r, out.frequencies[k])
                                                  : asked_again_from(r, out.frequencies[k]);
                }
            });
        if (structure) took_structure(outputs[*structure]);
        result_.processes += int(chunks.size());
        done_ += int(requests.size());
        return take(requests, made);
    }

    std::vector<std::size_t> take(const std::vector<Request>& requests, std::vector<Point>& made) {
        std::vector<std::size_t> changed;
        for (std::size_t i = 0; i < requests.size(); ++i) {
            if (requests[i].sphere) {
                points_.push_back(std::move(made[i]));
                changed.push_back(points_.size() - 1);
            } else {
                points_[requests[i].point] = std::move(made[i]);
                changed.push_back(requests[i].point);
            }
        }
        return changed;
    }

    void figures_of(Point& p) const {
        std::vector<const Pattern*> all;
        for (const Pattern& pattern : p.patterns) all.push_back(&pattern);
        p.figures = analyse(all, p.e, p.h, !free_);
        if (s_.over_ground) {
            p.elevation = elevation_figures(all, beam_.phi, s_.over_ground->elevations);
        }
        p.net.clear();
        for (double z0 : s_.z0) p.net.push_back(net_gain(p.figures.gain, p.z, z0));
    }

    Point point_of(const Request& r, const FrequencyBlock& f) const {
        const Rotation& turn = r.plan.rotation;
        Point p;
        p.mhz = r.mhz;
        p.level = r.level;
        p.z = f.z;
        p.source_segment = f.source_segment;
        for (double z0 : s_.z0) p.swr.push_back(swr(f.z, z0));
        for (const Pattern& pattern : f.patterns) {
            p.patterns.push_back(symmetric_ ? mirrored(pattern) : turned_back(pattern, turn));
        }
        const Pattern& e = symmetric_ ? p.patterns[1] : f.patterns[1];
        const Pattern& h = symmetric_ ? p.patterns[2] : f.patterns[2];
        p.e = make_cut(r.plan.e, e, symmetric_ ? Rotation{} : turn);
        p.h = make_cut(r.plan.h, h, symmetric_ ? Rotation{} : turn);
        figures_of(p);
        p.lobes = lobes_off_the_cuts(f.patterns[0], s_.step, symmetric_, p.figures, p.e, p.h, turn);
        if (s_.currents) p.currents = f.currents;
        return p;
    }

    Point asked_again_from(const Request& r, const FrequencyBlock& f) const {
        const Rotation& turn = r.plan.rotation;
        Point p = points_[r.point];
        if (r.cuts) {
            p.e = make_cut(r.plan.e, f.patterns[0], turn);
            p.h = make_cut(r.plan.h, f.patterns[1], turn);
            p.recut = true;
        }
        // The cuts, then the patches round the lobes.
        for (const Pattern& pattern : f.patterns) p.patterns.push_back(turned_back(pattern, turn));
        p.lobes.clear();
        ++p.asked_again;
        figures_of(p);
        return p;
    }

    // Points whose cuts missed the beam, or whose sphere shows a lobe the
    // grid may not have seen the top of.
    std::vector<Request> asked_again(const std::vector<std::size_t>& changed) const {
        std::vector<Request> requests;
        if (!s_.second_cuts) return requests;
        for (std::size_t i : changed) {
            if (auto r = follow_up(points_[i], i, wire_, free_)) requests.push_back(*r);
        }
        return requests;
    }

    std::vector<Request> refinement(int level) {
        const std::size_t room = points_.size() < cap_ ? cap_ - points_.size() : 0;
        const BandRefinement r =
            plan_band_refinement(points_, bands_, grids_, level, s_.levels, s_.z0, room);
        result_.capped = result_.capped || r.capped;
        std::vector<Request> requests;
        for (double mhz : r.mhz) requests.push_back(new_point(mhz, level + 1));
        return requests;
    }

    SweepResult finish() {
        std::sort(points_.begin(), points_.end(),
                  [](const Point& a, const Point& b) { return a.mhz < b.mhz; });
        for (Point& p : points_) p.lobes.clear();
        // The beam's direction is measured from where it is at the lowest
        // frequency, so that it is never off at the frequency it is
        // measured from.
        result_.reference = s_.beam ? *s_.beam : points_.front().figures.beam;
        result_.beam =
            s_.beam.has_value() || std::any_of(points_.begin(), points_.end(),
                                               [](const Point& p) { return p.figures.fb > 6; });
        result_.asked = int(asked());
        result_.bands = bands_;
        result_.over_ground = s_.over_ground.has_value();
        if (s_.over_ground) result_.elevations = s_.over_ground->elevations;
        result_.cap = int(cap_);
        result_.points = std::move(points_);
        return std::move(result_);
    }

    const Deck& deck_;
    const SweepSettings& s_;
    Engine& engine_;
    const SweepProgress& progress_;
    const std::vector<FrequencyRange> bands_;
    const std::vector<FrequencyGrid> grids_;
    const bool free_;
    bool symmetric_ = false;
    int chunks_ = 1;
    std::size_t segments_ = 0;       // nec2c's, or as the wires' cards count them
    std::string pending_structure_;  // the structure's deck, while its run is to go
    std::size_t cap_ = 0;
    Direction beam_;
    Vec wire_;
    CutPlan first_cuts_;
    std::vector<Point> points_;
    SweepResult result_;
    int done_ = 0, all_ = 0;
};

}  // namespace

double reflection(std::complex<double> z, double z0) { return std::abs((z - z0) / (z + z0)); }

double swr(std::complex<double> z, double z0) {
    const double gamma = reflection(z, z0);
    return gamma < 1 ? (1 + gamma) / (1 - gamma) : std::numeric_limits<double>::infinity();
}

double net_gain(double gain, std::complex<double> z, double z0) {
    const double gamma = reflection(z, z0);
    const double accepted = 1 - gamma * gamma;
    return accepted > 0 ? gain + 10 * std::log10(accepted)
                        : std::numeric_limits<double>::quiet_NaN();
}

SweepResult run_sweep(const Deck& deck, const SweepSettings& settings, Engine& engine,
                      const SweepProgress& progress) {
    return Sweep(deck, settings, engine, progress).run();
}

std::string whole_sweep_deck(const Deck& deck, const SweepSettings& s, int first, int count) {
    CutPlan plan =
        plan_cuts(s.beam.value_or(Direction{}), s.wire.value_or(Vec{0, 1, 0}), deck.free_space());
    if (s.symmetric) plan = halved(plan);
    std::vector<double> asked;
    for (const FrequencyGrid& g : band_grids(sweep_bands(s), s.points, s.levels)) {
        for (int i = 0; i < s.points; ++i) asked.push_back(g.at(long(i) * g.per_asked));
    }
    std::vector<std::string> cards;
    const int all = int(asked.size());
    const int end = count < 0 ? all : std::min(all, first + count);
    for (int i = first; i < end; ++i) {
        Request r;
        r.mhz = asked[std::size_t(i)];
        r.plan = plan;
        for (std::string& card : request_cards(r, s.step, !deck.free_space())) {
            cards.push_back(card);
        }
    }
    return deck.with_cards(cards, plan.rotation.none() ? "" : plan.rotation.card(), s.currents);
}

std::vector<FrequencyRange> sweep_bands(const SweepSettings& s) {
    if (s.bands.empty()) return {{s.from, s.to}};
    return s.bands;
}

std::string band_refusal(const SweepSettings& s) {
    for (const FrequencyRange& b : sweep_bands(s)) {
        const FrequencyGrid grid = frequency_grid(b.from, b.to, s.points, s.levels);
        if (grid.at(0) <= 0) {
            return "the lowest frequency is 0 MHz to the " + std::to_string(most_decimals) +
                   " decimals of a frequency card";
        }
        if (grid.decimals > most_decimals) {
            const int decimals = shown_decimals({b.from, b.to}, most_decimals);
            return std::to_string(s.points) + " points from " + mhz_text(b.from, decimals) +
                   " to " + mhz_text(b.to, decimals) +
                   " MHz lie closer together than frequency cards can tell apart";
        }
    }
    return "";
}

}  // namespace analysis
