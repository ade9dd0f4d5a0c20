// The search's sweep: its points, its refinement, and figures that depend
// on the design and the frequency alone, never on how the frequencies
// were shared among processes.
#include "korva-opt/search_sweep.hpp"

#include <gtest/gtest.h>

#include <cmath>

#include "korva-opt/pool.hpp"
#include "system/programs.hpp"

namespace {

using optimise::PointFigures;

TEST(OptimiseSweep, SixPointsALogPeriodAtTheLeast) {
    const std::pair<double, double> cases[] = {{0.9, 14}, {0.95, 30}, {0.8, 14}};
    for (const auto& [tau, low] : cases) {
        const std::vector<double> f = optimise::first_frequencies({low, 30}, tau);
        EXPECT_EQ(f.front(), low);
        EXPECT_EQ(f.back(), 30);
        for (std::size_t i = 0; i + 1 < f.size(); ++i) {
            EXPECT_LE(std::log(f[i + 1] / f[i]), std::log(1 / tau) / 6 + 1e-12) << tau;
        }
    }
    // 1.5 log-periods: nine steps, and one more for the rounding.
    EXPECT_EQ(optimise::first_frequencies({50, 54}, 0.95).size(), 11u);
}

TEST(OptimiseSweep, RefinedWhereFiguresChangeAndAroundTheWeakestPoints) {
    auto p = [](double mhz, double gain, double fb) {
        return PointFigures{mhz, {50, 0}, gain, 90, 0, fb};
    };
    // Gain jumps between 2 and 3 and is least at 1; F/B dips at 5; the
    // level F/B and SWR elsewhere make no dips.
    const std::vector<PointFigures> points{p(1, 7.0, 20), p(2, 7.1, 20), p(3, 7.9, 20),
                                           p(4, 8.0, 19), p(5, 8.1, 16), p(6, 8.2, 18)};
    const std::vector<double> mhz = optimise::refined_frequencies(points, 50);
    const std::vector<double> want{std::sqrt(2.0), std::sqrt(2.0 * 3), std::sqrt(4.0 * 5),
                                   std::sqrt(5.0 * 6)};
    ASSERT_EQ(mhz.size(), want.size());
    for (std::size_t i = 0; i < mhz.size(); ++i) EXPECT_NEAR(mhz[i], want[i], 1e-12);
}

TEST(OptimiseSweep, TheFiguresDoNotDependOnHowTheFrequenciesAreShared) {
    const sys::FoundProgram nec2c = sys::find_program("nec2c");
    ASSERT_TRUE(nec2c) << "nec2c not found (Debian package nec2c)";
    const optimise::Variables v{49, 0.9, 0.12, 150, 0.02, 0.01, 5};
    const std::vector<double> mhz = optimise::first_frequencies({50, 54}, v.TAU);
    const optimise::TaskResult whole = optimise::run_task(nec2c.path, {v, 54, mhz, {}});
    ASSERT_EQ(whole.error, "");
    ASSERT_EQ(whole.points.size(), mhz.size());
    std::vector<PointFigures> parts;
    for (std::size_t i = 0; i < mhz.size(); i += 3) {
        const std::vector<double> some(mhz.begin() + long(i),
                                       mhz.begin() + long(std::min(i + 3, mhz.size())));
        const optimise::TaskResult r = optimise::run_task(nec2c.path, {v, 54, some, {}});
        ASSERT_EQ(r.error, "");
        parts.insert(parts.end(), r.points.begin(), r.points.end());
    }
    EXPECT_EQ(parts, whole.points);
    // The beam of a log-periodic array lies along its boom, towards the front.
    for (const PointFigures& p : whole.points) {
        EXPECT_EQ(p.theta, 90);
        EXPECT_EQ(p.phi, 0);
        EXPECT_GT(p.fb, 6);
        EXPECT_GT(p.gain, 4);
    }
    // Across a message and back, as the figures travel between ranks.
    const optimise::TaskResult back = optimise::result_from(optimise::result_numbers(whole), "");
    EXPECT_EQ(back.points, whole.points);
    const optimise::Task t =
        optimise::task_from(optimise::task_numbers({v, 54, mhz, {0.006, 0.008}}));
    EXPECT_EQ(t.variables, v);
    EXPECT_EQ(t.mhz, mhz);
    EXPECT_EQ(t.tubes_m, (std::vector<double>{0.006, 0.008}));
}

}  // namespace
