// A design whose limits hold on the dense check but not at twice the
// segments is passed over, the breach told as found there.
#include <gtest/gtest.h>

#include "korva-opt/verify.hpp"
#include "system/programs.hpp"
#include "tests/korva-opt/opt_harness.hpp"

namespace {

TEST(OptimiseConverge, ALimitThatHoldsOnlyAtOneSegmentationIsBroken) {
    const sys::FoundProgram nec2c = sys::find_program("nec2c");
    ASSERT_TRUE(nec2c) << "nec2c not found (Debian package nec2c)";
    optimise::Limits limits = opt_test::open_limits_14_to_30();
    limits.baluns = {4};
    // Eight closely spaced elements of thick tubes whose SWR is worse at
    // twice the segments (4.50 against 4.71 when measured).
    const optimise::Candidate c =
        optimise::make_candidate({13, 0.85, 0.06, 150, 0.05, 0.03, 8}, {14, 30});
    ASSERT_TRUE(c.accepted()) << c.refusal;
    const optimise::Checked loose = optimise::dense_check(c, limits, 8, nec2c.path, 2);
    ASSERT_TRUE(loose.holds());
    const optimise::BandFigures& once = loose.figures;
    const optimise::BandFigures& twice = loose.doubled;
    ASSERT_GT(twice.swr_max, once.swr_max + 0.05);

    limits.swr_max = (once.swr_max + twice.swr_max) / 2;
    const optimise::Checked held = optimise::dense_check(c, limits, 8, nec2c.path, 2);
    EXPECT_EQ(held.figures.swr_max, once.swr_max);
    EXPECT_FALSE(held.holds());
    ASSERT_EQ(held.breaches.size(), 1u);
    EXPECT_EQ(held.breaches[0].limit, optimise::Limit::Swr);
    EXPECT_EQ(held.breaches[0].value, twice.swr_max);
    const std::string told = optimise::breach_text(held.breaches[0]);
    EXPECT_NE(told.find(" at twice the segments"), std::string::npos) << told;
}

}  // namespace
