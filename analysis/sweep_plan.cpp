/*
 * Turns what a sweep knows into what to ask next, without running anything itself. Frequencies
 * live on a grid of whole-number indexes, so points found in different rounds can be compared and
 * subdivided exactly. Each frequency becomes a request, each request a list of cards, and the
 * requests are grouped into chunks by the rotation of their structure. Once results are in,
 * finished points go back through the lobe search, the follow-up and the refinement, which yield
 * further requests or frequencies. The functions keep no state between calls; the level, the room
 * left and the count of asks come in with the arguments.
 */
#include "analysis/sweep_plan.hpp"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <map>

#include "analysis/sweep.hpp"
#include "nec/deck.hpp"

namespace analysis {

namespace {

double rounded(double value, int decimals) {
    const double scale = std::pow(10.0, decimals);
    return std::round(value * scale) / scale;
}

// The fewest decimals that give the value to within `tolerance` of it.
int decimals_for(double value, double tolerance, int most) {
    // For a step of 0.00390625 and a tolerance of 0.5 % of it, 3 decimals give 0.004, off by
    // 0.00009, and 4 give 0.0039, off by 0.000006, so the answer is 4.
    int d = 0;
    while (d < most && std::abs(value - rounded(value, d)) > tolerance) ++d;
    return d;
}

// The fewest decimals that give the value exactly, as far as a double can.
int exact_decimals(double value, int most) {
    int d = 0;
    // The gap to the next double above. A few of these are allowed because scaling and dividing in
    // rounded() leave an error in the last bits, which would otherwise push a plain 14.35 past 2
    // decimals.
    const double ulp = std::abs(std::nextafter(value, 2 * value + 1) - value);
    while (d < most && std::abs(value - rounded(value, d)) > 4 * ulp) ++d;
    return d;
}

// The card's second field (after its mnemonic) as a whole number.
std::optional<long> second_field(std::string_view card) {
    // Starts past the two letters of the mnemonic. The loop finds the start of field one, jumps to
    // its end, then finds the start of field two; a card that runs out on the way gives nullopt.
    std::size_t at = 2;
    for (int field = 0; field < 2; ++field) {
        at = card.find_first_not_of(" ,\t", at);
        if (at == std::string_view::npos) return std::nullopt;
        if (field == 0) at = card.find_first_of(" ,\t", at);
    }
    char* end = nullptr;
    const std::string text(card.substr(at, card.find_first_of(" ,\t", at) - at));
    const double value = std::strtod(text.c_str(), &end);
    // The whole field must read as a number with no fraction and no minus sign: 21 and 21.0 pass,
    // 21.5 and 21x do not.
    if (end == text.c_str() || *end != '\0' || value < 0 || value != std::floor(value)) {
        return std::nullopt;
    }
    return long(value);
}

double wrap360(double a) {
    a = std::fmod(a, 360.0);
    // fmod keeps the sign of its first argument, so -10 stays -10 and needs the turn added to
    // become 350.
    return a < 0 ? a + 360 : a;
}

}  // namespace

double FrequencyGrid::at(long index) const {
    // Multiplies from the grid's start instead of adding steps up, so errors do not build up along
    // the band.
    return rounded(from + step * double(index), decimals);
}

// Takes the nearest index, which undoes the rounding done by at(): the decimals keep a frequency
// within a small fraction of a step of its exact place. The step must not be 0.
long FrequencyGrid::index_of(double mhz) const { return std::lround((mhz - from) / step); }

FrequencyGrid frequency_grid(double from, double to, int points, int levels) {
    FrequencyGrid g;
    g.per_asked = 1L << levels;
    // One point would mean no interval at all, so at least one is assumed to avoid dividing by 0.
    // From 144 to 146 with 33 points and 4 levels, the step is 2 / 32 / 16 = 0.00390625 MHz.
    g.step = (to - from) / std::max(1, points - 1) / double(g.per_asked);
    g.decimals =
        std::max({1, exact_decimals(from, most_decimals), exact_decimals(to, most_decimals),
                  decimals_for(g.step, 0.005 * g.step, most_decimals + 1)});
    g.from = rounded(from, std::min(g.decimals, most_decimals));
    return g;
}

std::vector<FrequencyGrid> band_grids(const std::vector<FrequencyRange>& bands, int points,
                                      int levels) {
    std::vector<FrequencyGrid> grids;
    for (const FrequencyRange& b : bands)
        grids.push_back(frequency_grid(b.from, b.to, points, levels));
    return grids;
}

std::string bands_refusal(std::vector<FrequencyRange>& bands) {
    // Sorts the caller's own vector, which stays in rising order whatever the answer is. The order
    // also makes it enough to compare each band with the one before it.
    std::sort(bands.begin(), bands.end(),
              [](const FrequencyRange& a, const FrequencyRange& b) { return a.from < b.from; });
    auto text = [](const FrequencyRange& b) {
        return card_number(b.from) + "-" + card_number(b.to) + " MHz";
    };
    for (std::size_t i = 0; i < bands.size(); ++i) {
        // Written as a negation so that a NaN end is refused as well as a band of no width.
        if (!(bands[i].from < bands[i].to)) {
            return "the band " + text(bands[i]) + " must rise from its low end to its high one";
        }
        // Bands that merely touch, such as 14-15 and 15-16, count as overlapping, since their
        // shared end would belong to both.
        if (i > 0 && bands[i].from <= bands[i - 1].to) {
            return "the bands " + text(bands[i - 1]) + " and " + text(bands[i]) + " overlap";
        }
    }
    return "";
}

std::optional<std::size_t> band_of(const std::vector<FrequencyRange>& bands, double mhz) {
    // A grid's ends are rounded to its decimals: a hair's tolerance.
    for (std::size_t i = 0; i < bands.size(); ++i) {
        const double slack = 1e-9 * std::max(1.0, std::abs(bands[i].to));
        if (mhz >= bands[i].from - slack && mhz <= bands[i].to + slack) return i;
    }
    return std::nullopt;
}

int shown_decimals(const std::vector<double>& mhz, int most) {
    int d = 1;
    for (double f : mhz) d = std::max(d, exact_decimals(f, most));
    return d;
}

std::size_t pattern_count(const Request& r) {
    // Must agree with the RP cards request_cards writes, or patterns would be matched to the wrong
    // request.
    return (r.sphere ? 1 : 0) + (r.cuts ? 2 : 0) + r.patches.size();
}

namespace {

// A 1-degree patch round a direction, a step of the sphere's grid either
// side; round the pole, every azimuth.
std::string patch_card(Direction c, double step, double highest_theta) {
    // The limits go outward to whole degrees: a centre at theta 47.3 with a step of 5 runs from 42
    // to 53, which is 12 rows.
    const double low = std::max(0.0, std::floor(c.theta - step));
    const double high = std::min(highest_theta, std::ceil(c.theta + step));
    const int thetas = int(high - low) + 1;
    // Near the pole a few degrees of arc span many degrees of azimuth, so a patch bounded in phi
    // would miss its surroundings.
    if (low == 0) {
        return "RP 0 " + std::to_string(thetas) + " 360 1000 0 0 1 1";
    }
    const double first_phi = std::floor(c.phi - step);
    const int phis = int(std::ceil(c.phi + step) - first_phi) + 1;
    return "RP 0 " + std::to_string(thetas) + " " + std::to_string(phis) + " 1000 " +
           card_number(low) + " " + card_number(first_phi) + " 1 1";
}

}  // namespace

std::vector<std::string> request_cards(const Request& r, double step, bool over_ground) {
    // FR comes first because the RP cards after it are computed at the frequency it sets.
    std::vector<std::string> cards{frequency_card(r.mhz)};
    if (r.sphere) cards.push_back(grid_card(step, r.plan.e.half));
    if (r.cuts) {
        cards.push_back(r.plan.e.card());
        cards.push_back(r.plan.h.card());
    }
    for (const Direction& d : r.patches) {
        cards.push_back(patch_card(d, step, over_ground ? 90 : 180));
    }
    return cards;
}

std::vector<std::vector<std::size_t>> plan_chunks(const std::vector<Request>& requests, int jobs) {
    std::vector<std::pair<Rotation, std::vector<std::size_t>>> groups;
    for (std::size_t i = 0; i < requests.size(); ++i) {
        // Requests can share a process when their rotation is equal, because the geometry is read
        // once per deck. Groups keep the order in which their rotations first appear.
        auto g = std::find_if(groups.begin(), groups.end(),
                              [&](const auto& g) { return g.first == requests[i].plan.rotation; });
        if (g == groups.end()) {
            groups.push_back({requests[i].plan.rotation, {}});
            g = groups.end() - 1;
        }
        g->second.push_back(i);
    }
    std::vector<std::vector<std::size_t>> chunks;
    const std::size_t n = requests.size();
    for (const auto& [rotation, members] : groups) {
        const std::size_t m = members.size();
        // As few chunks as give the longest chunk its fewest frequencies:
        // 33 over 15 jobs is 11 chunks of 3, as fast as 15 of 2 or 3 and
        // with fewer processes sharing the machine.
        const std::size_t share =
            std::clamp<std::size_t>(std::size_t(std::max(1, jobs)) * m / n, 1, m);
        const std::size_t longest = (m + share - 1) / share;
        const std::size_t count = (m + longest - 1) / longest;
        for (std::size_t c = 0, first = 0; c < count; ++c) {
            // Computing each boundary from the whole spreads the remainder: 10 members in 3 chunks
            // end at 3, 6 and 10. The last boundary is m, so no member is dropped.
            const std::size_t last = (c + 1) * m / count;
            chunks.emplace_back(members.begin() + long(first), members.begin() + long(last));
            first = last;
        }
    }
    return chunks;
}

std::vector<Direction> lobes_off_the_cuts(const Pattern& sphere, double step, bool quarter,
                                          const Figures& figures, const Cut& e, const Cut& h,
                                          const Rotation& rotation) {
    const double best = figures.gain;
    // With a step of 5 the quarter has 19 rows and 37 columns, both edges included. The whole
    // sphere has 37 rows and 72 columns, as azimuth 360 is the same column as 0.
    const long thetas = std::lround((quarter ? 90 : 180) / step) + 1;
    const long phis = std::lround((quarter ? 180 : 360) / step) + (quarter ? 1 : 0);
    const long half_round = std::lround(180 / step);
    std::map<std::pair<long, long>, double> grid;
    for (const Sample& s : sphere) {
        // Whole-number keys make neighbours findable without comparing doubles; a sample at
        // azimuth 360 lands on the key of 0.
        grid[{std::lround(s.theta / step), std::lround(wrap360(s.phi) / step)}] = s.gain;
    }
    // A neighbour across a pole or a mirror plane is the sample it mirrors.
    auto gain = [&](long t, long p) {
        if (quarter) {
            // Crossing the pole adds 180 degrees of azimuth, and the mirror in the xz plane brings
            // that back into the quarter as 180 - phi. Past the last row, the xy plane mirrors
            // theta to 180 - theta.
            if (t < 0) t = -t, p = phis - 1 - p;
            if (t >= thetas) t = 2 * (thetas - 1) - t;
            if (p < 0) p = -p;
            if (p >= phis) p = 2 * (phis - 1) - p;
        } else {
            // On the whole sphere, stepping over either pole comes down on the opposite side, half
            // a turn away.
            if (t < 0) t = -t, p += half_round;
            if (t >= thetas) t = 2 * (thetas - 1) - t, p += half_round;
            p = ((p % phis) + phis) % phis;
        }
        const auto found = grid.find({t, p});
        // A direction without a sample counts as lower than anything, so it cannot keep its
        // neighbour from being a top.
        return found == grid.end() ? -std::numeric_limits<double>::infinity() : found->second;
    };
    std::vector<Sample> tops;
    for (const auto& [at, g] : grid) {
        // The negated test also drops NaN gains, and drops everything when the point's own gain is
        // NaN.
        if (!(g >= best - 1)) continue;
        bool top = true;
        for (long dt = -1; dt <= 1 && top; ++dt) {
            for (long dp = -1; dp <= 1 && top; ++dp) {
                // Strictly greater, so equal neighbours on a flat top all stay candidates; the
                // spacing test further down reduces them to one.
                if ((dt || dp) && gain(at.first + dt, at.second + dp) > g) top = false;
            }
        }
        if (!top) continue;
        // The grid is in the turned structure's axes, so the direction is turned back before it is
        // compared with the cuts and the beam.
        const Direction own = rotation.back({double(at.first) * step, double(at.second) * step});
        if (on_cut(e, own) || on_cut(h, own)) continue;
        // This close, the top belongs to the beam itself and not to another lobe.
        if (angle_between(unit(own), unit(figures.beam)) < 1.5 * step) continue;
        tops.push_back({own.theta, own.phi, g});
    }
    std::stable_sort(tops.begin(), tops.end(),
                     [](const Sample& a, const Sample& b) { return a.gain > b.gain; });
    std::vector<Direction> lobes;
    for (const Sample& s : tops) {
        // One patch a lobe: a grid top beside one already taken is its own.
        const Direction d{s.theta, s.phi};
        const bool near = std::any_of(lobes.begin(), lobes.end(), [&](const Direction& l) {
            return angle_between(unit(l), unit(d)) < 2.5 * step;
        });
        if (!near) lobes.push_back(d);
        if (lobes.size() == 2) break;
    }
    return lobes;
}

std::optional<Request> follow_up(const Point& p, std::size_t index, Vec wire, bool free_space) {
    // The limit on asks stops a point whose beam keeps moving off its new cuts from being asked
    // for ever. Without a finite gain there is no beam to aim at.
    if (p.asked_again >= 2 || !std::isfinite(p.figures.gain)) return std::nullopt;
    const Direction beam = p.figures.beam;
    const bool missed = !(on_cut(p.e, beam) && on_cut(p.h, beam));
    const std::vector<Direction>& lobes = p.lobes;
    if (!missed && lobes.empty()) return std::nullopt;
    Request r;
    r.mhz = p.mhz;
    r.level = p.level;
    r.sphere = false;
    r.cuts = missed;
    r.point = index;
    if (missed) r.plan = plan_cuts(beam, wire, free_space);
    // Needs the plan set above, since the patches must be given in the axes of the structure this
    // request will run with.
    for (const Direction& l : lobes) r.patches.push_back(r.plan.rotation.to(l));
    return r;
}

double nec2c_seconds(std::size_t segments, std::size_t directions) {
    const double n = double(segments);
    // At 1000 segments and 2701 directions the matrix takes 1.5 s and the pattern 0.27 s, so with
    // the fixed 0.01 s the estimate is about 1.78 s.
    return 0.01 + 1.5e-9 * n * n * n + 1e-7 * n * double(directions);
}

std::optional<std::size_t> wire_segments(std::string_view text) {
    std::size_t segments = 0;
    for (std::size_t pos = 0; pos < text.size();) {
        std::size_t end = text.find('\n', pos);
        // Lets a last card without a newline be read too.
        if (end == std::string_view::npos) end = text.size();
        const std::string_view card = text.substr(pos, end - pos);
        pos = end + 1;
        std::string m(card.substr(0, 2));
        for (char& ch : m) ch = char(std::toupper(static_cast<unsigned char>(ch)));
        if (m == "GW" || m == "GA" || m == "GH" || m == "GM") {
            const std::optional<long> n = second_field(card);
            // A GM whose second field is 0 moves wires without adding any, so the count still
            // holds; any other number makes copies.
            if (!n || (m == "GM" && *n != 0)) return std::nullopt;
            if (m != "GM") segments += std::size_t(*n);
        } else if (m == "GR" || m == "GX" || m == "SP" || m == "SM" || m == "SC") {
            return std::nullopt;
        }
        if (m == "EN") break;
    }
    return segments;
}

std::size_t directions(const Request& r, double step, bool over_ground) {
    std::size_t n = 0;
    if (r.sphere) {
        const bool quarter = r.plan.e.half;
        // With a step of 5 this is 19 x 37 = 703 for the quarter and 37 x 73 = 2701 for the whole
        // sphere.
        n += std::size_t(std::lround((quarter ? 90 : 180) / step) + 1) *
             std::size_t(std::lround((quarter ? 180 : 360) / step) + 1);
    }
    if (r.cuts) n += 2 * 362;
    // Counts every patch as going round all azimuths, as one at the pole does: 13 rows of 360 for
    // a step of 5, halved over ground.
    n += r.patches.size() * std::size_t(std::lround(2 * step + 3)) * 360 / (over_ground ? 2 : 1);
    return n;
}

double excess(const Point& a, const Point& b, const std::vector<double>& z0) {
    double worst = 0;
    auto compare = [&](double x, double y, double allowed) {
        // Each difference is divided by what is allowed, so figures in different units share one
        // scale where 1 is the limit. Gains of 10 and 5.5 dBi give 1.5; reflections of 0.2 and
        // 0.45 give 2.5, and the worst, 2.5, is returned.
        if (std::isfinite(x) && std::isfinite(y))
            worst = std::max(worst, std::abs(x - y) / allowed);
    };
    compare(a.figures.gain, b.figures.gain, 3);
    // Beyond 30 dB F/B measures how deep a null behind the antenna is,
    // which swings widely from point to point and matters to nobody.
    compare(std::min(a.figures.fb, 30.0), std::min(b.figures.fb, 30.0), 3);
    for (double z : z0) compare(reflection(a.z, z), reflection(b.z, z), 0.1);
    return worst;
}

Refinement plan_refinement(const std::vector<Point>& points, const FrequencyGrid& grid, int level,
                           int levels, const std::vector<double>& z0, std::size_t room) {
    std::vector<const Point*> order;
    for (const Point& p : points) order.push_back(&p);
    std::sort(order.begin(), order.end(),
              [](const Point* a, const Point* b) { return a->mhz < b->mhz; });
    // The new indexes between one pair of neighbours, kept together so that a gap is filled whole
    // or left alone.
    struct Gap {
        double over;
        std::vector<long> indexes;
    };
    std::vector<Gap> gaps;
    for (std::size_t k = 0; k + 1 < order.size(); ++k) {
        const Point& a = *order[k];
        const Point& b = *order[k + 1];
        const int deeper = std::max(a.level, b.level);
        const double over = excess(a, b, z0);
        // A gap whose points are both from earlier rounds was already judged then, so one end must
        // be from the round just finished.
        if (deeper != level || deeper >= levels || over <= 1) continue;
        const long first = grid.index_of(a.mhz), last = grid.index_of(b.mhz);
        // As many as the difference suggests, so that few levels are needed.
        const long parts = std::min(last - first, std::max(2L, long(std::ceil(over))));
        Gap gap{over, {}};
        for (long j = 1; j < parts; ++j) {
            const long at = first + std::lround(double(last - first) * double(j) / double(parts));
            if (at > first && at < last && (gap.indexes.empty() || at != gap.indexes.back())) {
                gap.indexes.push_back(at);
            }
        }
        if (!gap.indexes.empty()) gaps.push_back(std::move(gap));
    }
    std::stable_sort(gaps.begin(), gaps.end(),
                     [](const Gap& a, const Gap& b) { return a.over > b.over; });
    Refinement r;
    for (const Gap& g : gaps) {
        if (r.indexes.size() + g.indexes.size() > room) {
            r.capped = true;
            // Goes on to the smaller excesses, as a later gap with fewer points may still fit in
            // the room left.
            continue;
        }
        r.indexes.insert(r.indexes.end(), g.indexes.begin(), g.indexes.end());
    }
    // The gaps were taken by excess, so the indexes need sorting back into rising order.
    std::sort(r.indexes.begin(), r.indexes.end());
    return r;
}

BandRefinement plan_band_refinement(const std::vector<Point>& points,
                                    const std::vector<FrequencyRange>& bands,
                                    const std::vector<FrequencyGrid>& grids, int level, int levels,
                                    const std::vector<double>& z0, std::size_t room) {
    BandRefinement r;
    if (bands.size() == 1 && grids.size() == 1) {
        const Refinement one = plan_refinement(points, grids[0], level, levels, z0, room);
        for (long index : one.indexes) r.mhz.push_back(grids[0].at(index));
        r.capped = one.capped;
        return r;
    }
    for (std::size_t b = 0; b < bands.size() && b < grids.size(); ++b) {
        std::vector<Point> inside;
        for (const Point& p : points) {
            // A point outside all the bands gives nullopt, which equals no index, so it is left
            // out.
            if (band_of(bands, p.mhz) == b) inside.push_back(p);
        }
        const Refinement one = plan_refinement(inside, grids[b], level, levels, z0, room);
        // Converted to MHz here because the same index means a different frequency on each band's
        // grid.
        for (long index : one.indexes) r.mhz.push_back(grids[b].at(index));
        // The room is unsigned, so the subtraction is held at 0. Earlier bands are served first
        // and later ones get what remains.
        room -= std::min(room, one.indexes.size());
        r.capped = r.capped || one.capped;
    }
    std::sort(r.mhz.begin(), r.mhz.end());
    return r;
}

}  // namespace analysis
