/*
 * Chooses the frequencies a design is computed at, writes them into a deck and turns the engine's
 * output back into a few figures per frequency. A first or coarse list goes through sweep_deck,
 * and point_figures reads the result; those figures let refined_frequencies name further points in
 * between. The deck writer and the reader share the two cut lines and their order, so they must
 * change together.
 */
#include "korva-opt/search_sweep.hpp"

#include <algorithm>
#include <cmath>

#include "analysis/summary.hpp"
#include "analysis/sweep.hpp"
#include "nec/engine.hpp"
#include "nec/pattern.hpp"

namespace optimise {

namespace {

constexpr int points_per_period = 6;

// The E plane (the cone round the horizon) and the H plane (the meridian
// through the boom), each the half the design's symmetry repeats.
const analysis::CutLine e_cut{false, 90, 0, true};
const analysis::CutLine h_cut{true, 90, 0, true};

// A F/B of 35 dB and one of 50 dB both count as 30, so swings above that level ask for no extra
// points. The dip test uses the uncapped value.
double capped_fb(double fb) { return std::min(fb, 30.0); }

}  // namespace

std::vector<double> first_frequencies(const analysis::FrequencyRange& band, double tau) {
    // From 14 to 28 MHz with tau 0.9 there are about 6.58 periods, giving 40 steps and 41
    // frequencies.
    const double periods = std::log(band.to / band.from) / std::log(1 / tau);
    const int steps = std::max(points_per_period, int(std::ceil(points_per_period * periods)));
    std::vector<double> mhz;
    for (int i = 0; i <= steps; ++i) {
        mhz.push_back(i == steps ? band.to
                                 : band.from * std::pow(band.to / band.from, double(i) / steps));
    }
    return mhz;
}

std::vector<double> coarse_frequencies(const analysis::FrequencyRange& band, double tau) {
    const std::vector<double> all = first_frequencies(band, tau);
    std::vector<double> mhz;
    for (std::size_t i = 0; i < all.size(); i += 2) mhz.push_back(all[i]);
    // An odd step count skips the end: of indices 0 to 7 the loop keeps 0, 2, 4 and 6, and 7 is
    // added here.
    if (mhz.back() != all.back()) mhz.push_back(all.back());
    return mhz;
}

std::vector<double> refined_frequencies(const std::vector<PointFigures>& p, double z0) {
    const std::size_t n = p.size();
    // gap[i] is the interval between points i and i + 1. An interval marked by several tests still
    // gives one frequency, and the test on n stops the unsigned n - 1 from wrapping.
    std::vector<bool> gap(n > 0 ? n - 1 : 0, false);
    for (std::size_t i = 0; i + 1 < n; ++i) {
        gap[i] = std::abs(p[i].gain - p[i + 1].gain) > 0.5 ||
                 std::abs(capped_fb(p[i].fb) - capped_fb(p[i + 1].fb)) > 3;
    }
    auto swr = [&](std::size_t i) { return analysis::swr(p[i].z, z0); };
    for (std::size_t i = 0; i < n; ++i) {
        const bool left = i == 0, right = i + 1 == n;
        // At or below both neighbours and below one: a dip, not a level.
        auto lower = [&](auto value) {
            const bool at_or_below =
                (left || value(i) <= value(i - 1)) && (right || value(i) <= value(i + 1));
            // Needs a real neighbour, so a single point is never a dip.
            const bool below =
                (!left && value(i) < value(i - 1)) || (!right && value(i) < value(i + 1));
            return at_or_below && below;
        };
        const bool weak = lower([&](std::size_t k) { return p[k].gain; }) ||
                          lower([&](std::size_t k) { return p[k].fb; }) ||
                          lower([&](std::size_t k) { return -swr(k); });
        if (!weak) continue;
        if (!left) gap[i - 1] = true;
        if (!right) gap[i] = true;
    }
    std::vector<double> mhz;
    for (std::size_t i = 0; i + 1 < n; ++i) {
        if (gap[i]) mhz.push_back(std::sqrt(p[i].mhz * p[i + 1].mhz));
    }
    return mhz;
}

std::string sweep_deck(const std::string& design_deck, const std::vector<double>& mhz) {
    std::vector<std::string> cards;
    for (double f : mhz) {
        cards.push_back(analysis::frequency_card(f));
        // point_figures reads the first pattern as the E cut and the second as the H cut.
        cards.push_back(e_cut.card());
        cards.push_back(h_cut.card());
    }
    return analysis::Deck(design_deck).with_cards(cards);
}

std::vector<PointFigures> point_figures(const analysis::NecOutput& out,
                                        const std::vector<double>& mhz) {
    std::vector<PointFigures> points;
    for (std::size_t k = 0; k < mhz.size(); ++k) {
        // Blocks are matched to the request by position.
        if (k >= out.frequencies.size() || !out.frequencies[k].has_input ||
            out.frequencies[k].patterns.size() != 2) {
            throw analysis::EngineError("nec2c gave no result for " + analysis::mhz_text(mhz[k]) +
                                        " MHz");
        }
        const analysis::FrequencyBlock& f = out.frequencies[k];
        const analysis::Pattern e = analysis::mirrored(f.patterns[0]);
        const analysis::Pattern h = analysis::mirrored(f.patterns[1]);
        const analysis::Figures fig =
            analysis::analyse({&e, &h}, analysis::make_cut(e_cut, e), analysis::make_cut(h_cut, h));
        points.push_back({mhz[k], f.z, fig.gain, fig.beam.theta, fig.beam.phi, fig.fb});
    }
    return points;
}

}  // namespace optimise
