// What the search tells as it goes and how it spends its budget: the
// phase it is in, a time left that never rises, and every evaluation
// asked for spent from one population up.
#include <gtest/gtest.h>

#include "korva-opt/report.hpp"
#include "korva-opt/search.hpp"

namespace {

using optimise::SearchState;

TEST(OptimiseProgress, TheLineNamesThePhase) {
    const std::pair<SearchState, std::string> cases[] = {
        {{0, false, 6, 100, nullptr}, "korva-opt: first population, 6 of 100 evaluations, 3 s"},
        {{4, false, 30, 100, nullptr}, "korva-opt: generation 4, 30 of 100 evaluations, 3 s"},
        {{9, true, 80, 100, nullptr}, "korva-opt: polish, 80 of 100 evaluations, 3 s"},
    };
    for (const auto& [state, line] : cases) {
        EXPECT_EQ(optimise::progress_text(state, 3, std::nullopt), line);
    }
    EXPECT_EQ(optimise::progress_text(cases[0].first, 3, 12.4),
              "korva-opt: first population, 6 of 100 evaluations, 3 s, about 12 s left");
}

// A slow stretch after a fast one (the polish after the population), and
// the waits between batches, hold the time left rather than raise it.
TEST(OptimiseProgress, TheTimeLeftNeverRises) {
    optimise::TimeLeft left;
    EXPECT_FALSE(left.at(0.5));
    // Counts at these times, and the line redrawn every 0.1 s between.
    const std::pair<double, int> counts[] = {{1, 10}, {2, 20},  {3, 30}, {6, 34},
                                             {9, 38}, {12, 42}, {13, 60}};
    std::optional<double> before;
    double now = 0;
    for (const auto& [at, done] : counts) {
        for (; now < at; now += 0.1) {
            const std::optional<double> shown = left.at(now);
            if (before && shown) {
                EXPECT_LE(*shown, *before) << now;
            }
            before = shown;  // after a gap, a new estimate
        }
        left.counted(at, done, 100);
    }
    // The pace at 3 s (30 done) said 7 s left, which the slower counts
    // after it held, down to nothing by 10 s; at 13 s a new estimate.
    ASSERT_TRUE(left.at(13));
    EXPECT_NEAR(*left.at(13), 13.0 * 40 / 60, 1e-9);
    left.counted(20, 100, 100);
    EXPECT_FALSE(left.at(20));
}

TEST(OptimiseBudget, EveryEvaluationAskedIsSpentFromOnePopulationUp) {
    for (bool pareto : {false, true}) {
        const int least = optimise::least_evaluations(pareto);
        EXPECT_EQ(least, pareto ? 8 : 6);
        for (int n : {least, least + 1, 15, 16, 24, 100, 800, 5000}) {
            const optimise::Budget b = optimise::budget_of(n, pareto);
            EXPECT_EQ(b.global + b.polish, n) << n;
            EXPECT_GE(b.population, least) << n;
            EXPECT_LE(b.population, b.global) << n;
            // A polish has at least two evaluations for each of its two starts.
            EXPECT_TRUE(b.polish == 0 || b.polish >= 4) << n;
            if (pareto) {
                EXPECT_EQ(b.population % 4, 0) << n;
            }
        }
    }
    EXPECT_EQ(optimise::budget_of(6, false).population, 6);
    EXPECT_EQ(optimise::budget_of(6, false).polish, 0);
}

}  // namespace
