// The dense check sees what the search's sweep passes over: a design the
// search lets through is refused, with the figure korva-nec finds.
#include "korva-opt/verify.hpp"

#include <gtest/gtest.h>

#include "korva-opt/evaluation.hpp"
#include "system/programs.hpp"
#include "tests/korva-opt/opt_harness.hpp"

namespace {

// Seven elements for 14 to 30 MHz whose F/B dips, narrowly, between the
// search's points.  Its beam swings off the boom as well, which the test
// lets pass so that the F/B alone decides.
const optimise::Variables design{11.7708, 0.79669, 0.15232, 333.05, 0.01926, 0.02774, 7};

TEST(OptimiseVerify, TheDenseCheckRefusesWhatTheSearchSweepPassedOver) {
    const sys::FoundProgram nec2c = sys::find_program("nec2c");
    ASSERT_TRUE(nec2c) << "nec2c not found (Debian package nec2c)";
    optimise::Limits limits = opt_test::open_limits_14_to_30();
    optimise::Pool pool(nec2c.path, 2);
    const optimise::Evaluator search{pool, limits, optimise::Objective::Weakest, 1};
    const optimise::Evaluation seen = search.evaluate(design);
    ASSERT_TRUE(seen.feasible()) << (seen.breaches.empty()
                                         ? ""
                                         : optimise::breach_text(seen.breaches[0]));

    // Just within what the search saw.
    limits.fb_min = seen.figures.fb_min - 0.01;
    const optimise::Evaluator held{pool, limits, optimise::Objective::Weakest, 1};
    EXPECT_TRUE(held.evaluate(design).feasible());
    const optimise::Candidate c = optimise::make_candidate(design, limits.band);
    const optimise::Checked dense =
        optimise::dense_check(c, limits, seen.figures.points, nec2c.path, 2);
    EXPECT_GE(dense.figures.points, 4 * seen.figures.points);
    ASSERT_EQ(dense.breaches.size(), 1u);
    EXPECT_EQ(dense.breaches[0].limit, optimise::Limit::FrontToBack);
    EXPECT_LT(dense.breaches[0].value, limits.fb_min - 0.2);
    EXPECT_EQ(dense.breaches[0].value, dense.summary.fb.min.value);
}

}  // namespace
