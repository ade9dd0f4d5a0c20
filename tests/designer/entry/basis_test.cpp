// The arithmetic of the design basis: element count, longest element, TAU
// from a count, and the known-design search.
#include "designer/entry/basis.hpp"

#include <gtest/gtest.h>

#include <cmath>

#include "console/runtime_error.hpp"

using designer::Design;

TEST(DesignBasis, ElementCountForTheBand) {
    struct Case {
        float F1, FA, TAU, N;
    };
    const Case cases[] = {
        {14, 39, 0.9f, 11},    // 10.72 rounds up
        {2, 104, 0.98f, 197},  // far beyond the 60 the dialogue takes
        {14, 39, 0.76f, 5},    // 4.73
        {14, 39, 0.98f, 52},   // 51.7
    };
    for (const Case& c : cases) {
        EXPECT_EQ(designer::elements_for_band(c.F1, c.FA, c.TAU), c.N) << c.TAU;
    }
}

TEST(DesignBasis, TauForACount) {
    // (F1 / FA) ^ (1 / (N - 1)) through the base-10 logarithm.
    EXPECT_NEAR(designer::tau_for_elements(14, 39, 11, 0.4342939f), std::pow(14.0 / 39, 0.1), 1e-6);
    EXPECT_NEAR(designer::tau_for_elements(3, 39, 4, 0.4342939f), std::pow(3.0 / 39, 1 / 3.0),
                1e-6);
    EXPECT_NEAR(designer::tau_for_elements(14, 39, 4.5f, 0.4342939f), std::pow(14.0 / 39, 1 / 3.5),
                1e-6);
}

TEST(DesignBasis, LongestElementByLengthToDiameter) {
    const float F1 = 14;
    const float long_one = 6022.08f / F1;
    struct Case {
        float DIA;
        float L1;
    };
    const Case cases[] = {
        {0.5f, long_one},  // ratio 860
        {long_one / 104.9f, 5904.0f / F1},
        {5904.0f / F1 / 86.0f, 5904.0f / F1},
        {5904.0f / F1 / 84.9f, 5785.92f / F1},
        {100, 5785.92f / F1},
    };
    for (const Case& c : cases) {
        EXPECT_FLOAT_EQ(designer::longest_element(F1, c.DIA), c.L1) << c.DIA;
    }
}

// A ratio of exactly 105 keeps the longest value; a hair below does not.
TEST(DesignBasis, LongestElementAtRatioExactly105) {
    float F1 = 14;
    float L1 = 0, DIA = 0;
    for (int tries = 0; tries < 100000; ++tries) {
        L1 = 6022.08f / F1;
        DIA = L1 / 105.0f;
        if (double(DIA) * 105.0 == double(L1)) break;
        F1 = std::nextafter(F1, 15.0f);
    }
    ASSERT_EQ(double(DIA) * 105.0, double(L1));
    EXPECT_EQ(designer::longest_element(F1, DIA), L1);
    EXPECT_EQ(designer::longest_element(F1, std::nextafter(DIA, 100.0f)), 5904.0f / F1);
}

namespace {

// known = false: the plain elements-and-boom route.
Design known_design(float D1K, bool known = true) {
    Design g;
    g.F1 = 14;
    g.FH = 30;
    g.FA = 39;
    g.N = 10;
    g.BL = 400;
    g.TAU = designer::tau_for_elements(g.F1, g.FA, g.N, g.LOG10E);
    g.KNOWN = std::string(1, known ? 'Y' : 'N');  // not a literal: GCC 12 warns falsely on that
    g.D1K = D1K;
    g.D1TOL = 0.001f;
    return g;
}

}  // namespace

TEST(KnownDesign, PlainRouteOnlySetsTheFirstSpacing) {
    Design g = known_design(0, false);
    designer::fit_first_spacing(g);
    const double T = g.TAU;
    EXPECT_NEAR(g.D[1], 400 * (T - 1) / (std::pow(T, 9) - 1), 1e-3);
    EXPECT_EQ(g.FH, 30);
    EXPECT_EQ(g.FA, 39);
}

TEST(KnownDesign, TheComputedSpacingEndsTheSearchAtOnce) {
    Design plain = known_design(0, false);
    designer::fit_first_spacing(plain);
    Design g = known_design(plain.D[1]);
    designer::fit_first_spacing(g);
    EXPECT_EQ(g.FH, 30);
    EXPECT_EQ(g.FA, 39);
    EXPECT_EQ(g.D1ERR, 0);
}

TEST(KnownDesign, SearchMeetsTheTypedSpacing) {
    struct Case {
        float D1K;
        float TAU_low, TAU_high;
        float FH_low, FH_high;
    };
    const Case cases[] = {
        {80, 0.70f, 0.89f, 30, 200},      // wider first spacing: TAU falls, FH rises
        {45, 0.99f, 1.0f, 10.5f, 11.5f},  // just above BL / (N - 1): FH below F1
        {30, 1.0f, 2.0f, 0.1f, 10.7f},    // below BL / (N - 1): TAU above 1
    };
    for (const Case& c : cases) {
        Design g = known_design(c.D1K);
        designer::fit_first_spacing(g);
        EXPECT_LE(std::fabs(g.D[1] - c.D1K), 0.001f) << c.D1K;
        EXPECT_GE(g.TAU, c.TAU_low) << c.D1K;
        EXPECT_LE(g.TAU, c.TAU_high) << c.D1K;
        EXPECT_GE(g.FH, c.FH_low) << c.D1K;
        EXPECT_LE(g.FH, c.FH_high) << c.D1K;
        EXPECT_NEAR(g.FA / g.FH, 1.3, 1e-3) << c.D1K;
        EXPECT_EQ(g.F1, 14);
    }
}

// A spacing the boom cannot give ends the search as a run-time error.
TEST(KnownDesign, UnreachableSpacingIsARunTimeError) {
    for (float D1K : {400.0f, 1000.0f, 0.0f, -5.0f}) {
        Design g = known_design(D1K);
        EXPECT_THROW(designer::fit_first_spacing(g), console::RuntimeError) << D1K;
        EXPECT_EQ(g.FH, 30) << D1K;
    }
    // Positive and shorter than the boom, but so close to the boom that FA
    // would leave single precision first: the search still ends.
    Design g = known_design(399.99f);
    g.N = 50;
    EXPECT_THROW(designer::fit_first_spacing(g), console::RuntimeError);
}
