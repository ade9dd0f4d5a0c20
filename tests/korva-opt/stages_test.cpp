// What the search spends its evaluations on: the designs screened on the
// coarse sweep that earn the full one, the counts a boom cannot hold
// never offered, crowded elements never analysed, and the polish's
// margins from what the dense check lost on the run's own designs.
#include <gtest/gtest.h>

#include <cmath>
#include <optional>

#include "analysis/builder_model.hpp"
#include "designer/units.hpp"
#include "korva-opt/candidate.hpp"
#include "korva-opt/evaluation.hpp"
#include "korva-opt/limits.hpp"
#include "korva-opt/search_sweep.hpp"

namespace {

using optimise::Evaluation;
using optimise::Objective;

Evaluation coarse(double weakest, bool within = true) {
    Evaluation e;
    e.calculated = e.swept = e.screened = true;
    e.figures.gain_min = weakest;
    e.figures.gain_mean = weakest + 0.3;
    if (!within) e.breaches.push_back({optimise::Limit::Swr, 2.4, 2, ""});
    return e;
}

TEST(OptimiseStages, TheFullSweepGoesToThoseWithinReachOfTheBestCoarseOne) {
    struct Case {
        std::optional<double> best;  // of the batches before
        std::vector<Evaluation> batch;
        std::vector<bool> worth;
        double best_after;
    };
    const Case cases[] = {
        // No best yet: every design within the limits is swept in full.
        {std::nullopt, {coarse(8), coarse(6.9)}, {true, true}, 8},
        // An earlier batch's best holds this one to it; the batch's own
        // best raises it for the next.
        {9, {coarse(7.9), coarse(8.1), coarse(9.6)}, {false, true, true}, 9.6},
        // Outside the limits on the coarse sweep: never swept in full, and
        // never the best, however strong.
        {std::nullopt, {coarse(10, false), coarse(7)}, {false, true}, 7},
        {std::nullopt, {coarse(10, false)}, {false}, -1},
    };
    for (const Case& c : cases) {
        std::vector<bool> worth;
        for (const Evaluation& e : c.batch) {
            worth.push_back(optimise::worth_sweeping(e, c.best, Objective::Weakest, 1.0));
        }
        EXPECT_EQ(worth, c.worth);
        std::optional<double> best = c.best;
        optimise::take_best(c.batch, best, Objective::Weakest);
        EXPECT_EQ(best.value_or(-1), c.best_after);
    }
    // A screened design steers the search by its coarse figures but is no
    // result.
    const Evaluation e = coarse(8);
    EXPECT_FALSE(e.feasible());
    EXPECT_LT(optimise::fitness_of(e, Objective::Weakest), 0);
}

TEST(OptimiseStages, TheCoarseSweepIsEveryOtherPointOfTheFirstRound) {
    for (const analysis::FrequencyRange band :
         {analysis::FrequencyRange{50, 54}, analysis::FrequencyRange{14, 30}}) {
        const std::vector<double> all = optimise::first_frequencies(band, 0.9);
        const std::vector<double> few = optimise::coarse_frequencies(band, 0.9);
        EXPECT_EQ(few.front(), band.from);
        EXPECT_EQ(few.back(), band.to);
        EXPECT_LE(few.size(), all.size() / 2 + 2);
        for (double f : few) EXPECT_NE(std::find(all.begin(), all.end(), f), all.end()) << f;
    }
}

// On a 1 m boom at 50 MHz, the least SIGMA holds only so many elements:
// more are never offered, however the count's place is drawn.
TEST(OptimiseStages, NoCountIsOfferedThatTheBoomCannotHold) {
    optimise::Space s;
    s.band = {50, 54};
    s.f1 = {37.5, 52};
    s.rear = s.front = {0.005, 0.02};
    const int unbounded = s.counts_for(50).second;
    s.boom_max = 1;
    const auto [low, high] = s.counts_for(50);
    ASSERT_LE(low, high);
    EXPECT_LT(high, unbounded);
    const double l1 = 5785.92 / 50 / designer::inches_per_metre;
    for (int n = low; n <= high + 3; ++n) {
        const optimise::Range t = s.tau_for(n, 50);
        if (t.low > t.high) {
            EXPECT_GT(n, high);
            continue;
        }
        const double sum = (1 - std::pow(t.high, n - 1)) / (1 - t.high);
        EXPECT_LE(2 * s.sigma.low * l1 * sum, 1.0 + 1e-9) << n;
    }
}

TEST(OptimiseStages, ElementsCloserThanAFewTubesAreNotAnalysed) {
    analysis::BuilderModel m;
    m.elements = {{0, 3, 0.02, 11}, {0.5, 2.8, 0.02, 11}, {0.55, 2.6, 0.02, 11}};
    const std::string why = optimise::crowding_refusal(m);
    EXPECT_EQ(why.rfind("elements 2 and 3 50.0 mm apart, under 3 times their 20.0 mm tube", 0), 0u)
        << why;
    m.elements[2].x_m = 0.5 + optimise::spacing_diameters * 0.02 + 1e-6;
    EXPECT_EQ(optimise::crowding_refusal(m), "");
}

TEST(OptimiseStages, ThePolishsMarginsAreWhatTheDenseCheckLost) {
    optimise::Limits l;  // SWR 2, F/B 15
    optimise::BandFigures search, dense, doubled;
    search.swr_max = 1.8, dense.swr_max = 1.85, doubled.swr_max = 1.9;
    search.fb_min = 20, dense.fb_min = 19, doubled.fb_min = 19.5;
    const optimise::Spread s = optimise::spread_of(search, dense, doubled);
    EXPECT_NEAR(s.swr, 0.1, 1e-12);
    EXPECT_NEAR(s.fb, 1, 1e-12);
    struct Case {
        std::vector<optimise::Spread> spreads;
        double swr_max, fb_min;
    };
    const Case cases[] = {
        {{}, 1.9, 16},                            // none measured: the fixed margins
        {{{0.01, -0.5}}, 1.97, 15.25},            // the least margins
        {{{0.01, 0.5}, {0.1, -1}}, 1.88, 15.75},  // the worst of each
        {{{2, 9}}, 1.7, 18},                      // at most 0.3 and 3 dB
    };
    for (const Case& c : cases) {
        const optimise::Limits m = optimise::with_margins(l, c.spreads);
        EXPECT_NEAR(m.swr_max, c.swr_max, 1e-12);
        EXPECT_NEAR(m.fb_min, c.fb_min, 1e-12);
    }
}

}  // namespace
