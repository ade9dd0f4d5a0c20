// The calculations behind the element table, the impedances, the balun
// advice, the feedline and the gain estimate, as tables of cases.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "console/runtime_error.hpp"
#include "designer/calc/calc.hpp"
#include "designer/calc/element_geometry.hpp"
#include "designer/calc/gain_estimate.hpp"
#include "designer/calc/impedances.hpp"
#include "tests/support/errors.hpp"
#include "tests/support/memory_display.hpp"
#include "tests/support/screens.hpp"

using designer::Design;
using designer::GainEstimate;
using designer::SigmaLimit;
using testing_support::raises;

namespace {

// A gain holds from its own TAU up to, but not including, the next step's.
struct Step {
    float from;
    float gain;
};

// The gain table as the designer's documents give it, one row per SIGMA
// band, with a SIGMA inside each band.
struct Band {
    // Lies just above the previous band's upper bound, as 0.0801 after 0.08, because a SIGMA equal
    // to a bound still belongs to the lower band.
    float low;   // a SIGMA at the band's lower end
    float high;  // the band's upper bound, included
    std::vector<Step> steps;
};

// Steps must rise in TAU and start at 0, since the tests take the row before a bound as the gain
// just under it. For SIGMA 0.1 and TAU 0.87 the second band applies, and its step from 0.86 gives
// 7.0.
const std::vector<Band>& bands() {
    static const std::vector<Band> table = {
        {0.03f,
         0.08f,
         {{0.0f, 6.0f},
          {0.86f, 6.5f},
          {0.895f, 7.0f},
          {0.92f, 7.5f},
          {0.95f, 8.0f},
          {0.97f, 8.5f}}},
        {0.0801f,
         0.12f,
         {{0.0f, 6.0f},
          {0.80f, 6.25f},
          {0.84f, 6.5f},
          {0.86f, 7.0f},
          {0.90f, 7.5f},
          {0.92f, 8.0f},
          {0.95f, 8.5f},
          {0.96f, 9.0f}}},
        {0.1201f,
         0.14f,
         {{0.0f, 6.5f},
          {0.82f, 7.0f},
          {0.86f, 7.5f},
          {0.90f, 8.0f},
          {0.93f, 8.5f},
          {0.95f, 9.0f},
          {0.96f, 9.5f}}},
        {0.1401f,
         0.16f,
         {{0.0f, 6.5f},
          {0.80f, 7.0f},
          {0.85f, 7.5f},
          {0.89f, 8.0f},
          {0.91f, 8.5f},
          {0.93f, 9.0f},
          {0.95f, 9.5f},
          {0.96f, 10.0f}}},
        {0.1601f,
         0.20f,
         {{0.0f, 6.0f},
          {0.80f, 6.5f},
          {0.84f, 7.0f},
          {0.86f, 7.5f},
          {0.89f, 8.0f},
          {0.91f, 8.5f},
          {0.925f, 9.0f},
          {0.94f, 9.5f},
          {0.95f, 10.0f},
          {0.96f, 10.5f}}},
    };
    return table;
}

// Steps toward zero, so the result is the next smaller float only for a positive argument, which
// all the bounds passed here are.
float below(float v) { return std::nextafter(v, 0.0f); }

// Two elements, L/D 100 at the rear and at the front, on a 200-ohm feeder.
Design two_elements() {
    // The lengths are set by hand and do not follow TAU, which would make L(2) 180. The record is
    // meant for the impedance functions, not as a result of the element geometry.
    Design g;
    g.N = 2;
    g.TAU = 0.9f;
    g.SIGMA = 0.17f;
    g.L[1] = 200;
    g.L[2] = 100;
    g.DIAR = 2;
    g.DIAF = 1;
    g.ZCHAR = 200;
    return g;
}

}  // namespace

// Every bound of every band, met exactly and missed by one step of single
// precision, at both ends of the band's SIGMA range.
TEST(GainEstimate, EveryStepBoundOfEveryBand) {
    for (const Band& band : bands()) {
        for (float sigma : {band.low, band.high}) {
            // Starts at 1 because the first step has no step below it to fall back to. In the
            // first band TAU 0.895 must give 7.0, and the float just under it 6.5.
            for (std::size_t k = 1; k < band.steps.size(); ++k) {
                const float bound = band.steps[k].from;
                EXPECT_EQ(designer::gain_and_fb(bound, sigma).GAIN, band.steps[k].gain)
                    << "TAU " << bound << " SIGMA " << sigma;
                EXPECT_EQ(designer::gain_and_fb(below(bound), sigma).GAIN, band.steps[k - 1].gain)
                    << "just below TAU " << bound << " SIGMA " << sigma;
            }
            // 0.5 lies under the second step of each band and 1.5 over the last one, so these
            // reach the two ends of the table.
            EXPECT_EQ(designer::gain_and_fb(0.5f, sigma).GAIN, band.steps.front().gain);
            EXPECT_EQ(designer::gain_and_fb(1.5f, sigma).GAIN, band.steps.back().gain);
            EXPECT_EQ(designer::gain_and_fb(0.9f, sigma).limit, SigmaLimit::Within);
        }
    }
}

TEST(GainEstimate, FrontToBackSteps) {
    struct Case {
        float tau;
        float fb;
    };
    // SIGMA is held at 0.1, inside the table, because below the table's lower limit F/B is zero
    // whatever TAU is.
    const Case cases[] = {{0.5f, 8},   {below(0.80f), 8},  {0.80f, 12}, {below(0.85f), 12},
                          {0.85f, 16}, {below(0.90f), 16}, {0.90f, 20}, {below(0.93f), 20},
                          {0.93f, 25}, {below(0.96f), 25}, {0.96f, 30}, {0.99f, 30}};
    for (const Case& c : cases) {
        EXPECT_EQ(designer::gain_and_fb(c.tau, 0.1f).FB, c.fb) << "TAU " << c.tau;
    }
}

TEST(GainEstimate, WorkedCases) {
    struct Case {
        float tau, sigma;
        GainEstimate expect;
    };
    // For TAU 0.90 and SIGMA 0.17 the last band's step from 0.89 gives 8.0, and F/B is 20 from
    // 0.90 on. At SIGMA 0.2001 both figures stay and only the limit changes, while under 0.03 both
    // drop to 0.
    const Case cases[] = {
        {0.86f, 0.05f, {6.5f, 16, SigmaLimit::Within}},
        {0.895f, 0.05f, {7.0f, 16, SigmaLimit::Within}},  // the typed 0.895 meets its bound
        {0.96f, 0.15f, {10.0f, 30, SigmaLimit::Within}},
        {0.75f, 0.10f, {6.0f, 8, SigmaLimit::Within}},
        {0.99f, 0.05f, {8.5f, 30, SigmaLimit::Within}},
        {0.99f, 0.18f, {10.5f, 30, SigmaLimit::Within}},
        {0.90f, 0.17f, {8.0f, 20, SigmaLimit::Within}},
        {0.90f, 0.03f, {7.0f, 20, SigmaLimit::Within}},
        {0.90f, 0.0299f, {0, 0, SigmaLimit::Below}},
        {0.90f, -1.0f, {0, 0, SigmaLimit::Below}},
        // Above the table the widest band's gain stands, never an old one.
        {0.90f, 0.2001f, {8.0f, 20, SigmaLimit::Above}},
        {0.97f, 0.5f, {10.5f, 30, SigmaLimit::Above}},
    };
    for (const Case& c : cases) {
        const GainEstimate e = designer::gain_and_fb(c.tau, c.sigma);
        EXPECT_EQ(e.GAIN, c.expect.GAIN) << "TAU " << c.tau << " SIGMA " << c.sigma;
        EXPECT_EQ(e.FB, c.expect.FB) << "TAU " << c.tau << " SIGMA " << c.sigma;
        EXPECT_EQ(e.limit, c.expect.limit) << "TAU " << c.tau << " SIGMA " << c.sigma;
    }
}

TEST(GainEstimate, SetsTheRecordAndWritesItsMessageLine) {
    struct Case {
        float sigma;
        const char* line;  // the message line, "" for none
    };
    const Case cases[] = {{0.17f, ""},
                          {0.02f, " SIGMA IS BELOW LIMIT, GAIN AND F/B SET TO ZERO "},
                          {0.25f, " SIGMA IS ABOVE LIMIT "}};
    for (const Case& c : cases) {
        testing_support::MemoryDisplay display("");
        console::Console console(display);
        Design g;
        g.TAU = 0.9f;
        g.SIGMA = c.sigma;
        // 99 is no figure the estimate can give, so a field that was not written would show, also
        // where the right answer is 0.
        g.GAIN = 99;  // left by an earlier design
        g.FB = 99;
        designer::estimate_gain_and_fb(console, g);
        EXPECT_NE(g.GAIN, 99) << c.sigma;
        EXPECT_NE(g.FB, 99) << c.sigma;
        std::string line(c.line);
        while (!line.empty() && line.back() == ' ') line.pop_back();  // as the screen keeps it
        EXPECT_TRUE(testing_support::first_line_is(console.canvas().text(), line)) << c.sigma;
        // An empty text starts with its terminating zero, so the cursor is expected still on row
        // 1; a written message line moves it to row 2.
        EXPECT_EQ(console.cursor_row(), *c.line ? 2 : 1) << c.sigma;
    }
}

TEST(ElementGeometry, ThreeElements) {
    Design g;
    g.N = 3;
    g.TAU = 0.9f;
    g.D[1] = 10;
    g.L[1] = 100;
    g.DIAR = 1;
    g.DIAF = 2;
    designer::compute_element_geometry(g);
    // Three elements have two spacings, 10 and 10 * 0.9 = 9, which CS sums up from 0. The lengths
    // 100, 90 and 81 add up to 271, and the front ratio is 81 / 2 = 40.5.
    EXPECT_FLOAT_EQ(g.NM1, 2);
    EXPECT_FLOAT_EQ(g.D[2], 9);
    EXPECT_FLOAT_EQ(g.BL, 19);
    EXPECT_EQ(g.CS[0], 0);
    EXPECT_FLOAT_EQ(g.CS[1], 10);
    EXPECT_FLOAT_EQ(g.CS[2], 19);
    EXPECT_FLOAT_EQ(g.L[2], 90);
    EXPECT_FLOAT_EQ(g.L[3], 81);
    EXPECT_FLOAT_EQ(g.CUML, 271);
    EXPECT_FLOAT_EQ(g.LDR, 100);
    EXPECT_FLOAT_EQ(g.LDF, 40.5f);
}

// Traced for 5.5 elements: the spacings 8 + 4 + 2 + 1 give 15 and the lengths 64 + 32 + 16 + 8 + 4
// give 124, so the loops stop at whole steps below the count. The front index rounds to 6 all the
// same, an entry this run did not compute.
TEST(ElementGeometry, CountsAndIndexes) {
    struct Case {
        float N;
        float BL;    // sum of the spacings
        float CUML;  // sum of the lengths
        int front;   // the index LDF is taken at
    };
    // TAU 0.5 from D(1) = 8 and L(1) = 64, so every sum is exact.
    const Case cases[] = {
        {2, 8, 96, 2},
        {4, 14, 120, 4},
        {4.5f, 14, 120, 4},  // a typed count is used unrounded; 4.5 indexes as 4
        {5.5f, 15, 124, 6},  // and 5.5 as 6, halves to even
    };
    for (const Case& c : cases) {
        Design g;
        g.N = c.N;
        g.TAU = 0.5f;
        g.D[1] = 8;
        g.L[1] = 64;
        g.L[6] = 2;  // left by an earlier design: 5.5 elements front at index 6
        g.DIAR = 1;
        g.DIAF = 1;
        designer::compute_element_geometry(g);
        EXPECT_EQ(g.BL, c.BL) << c.N;
        EXPECT_EQ(g.CUML, c.CUML) << c.N;
        // Both diameters are 1, so LDF equals the front length itself and shows which index was
        // read: for 5.5 elements the leftover 2, not the 4 of the fifth element.
        EXPECT_EQ(g.LDF, g.L[c.front]) << c.N;
    }
}

TEST(ElementGeometry, SixtyElementsFitAndMoreIsARunTimeError) {
    Design g;
    g.N = 60;
    g.TAU = 0.95f;
    g.D[1] = 10;
    g.L[1] = 100;
    g.DIAR = g.DIAF = 0.5f;
    designer::compute_element_geometry(g);
    // Nonzero values in the last spacing sum and the last length show that the loops ran all the
    // way to element 60.
    EXPECT_GT(g.CS[59], 0);
    EXPECT_GT(g.L[60], 0);

    g.N = 62;  // a recalled design the arrays cannot hold
    EXPECT_TRUE(raises(console::ErrorCode::SubscriptOutOfRange,
                       [&] { designer::compute_element_geometry(g); }));
}

TEST(Impedances, WorkedCases) {
    struct Case {
        float ld_front;
        float zchar;
        float zavf, msf, rin;
        const char* advice;
        bool warning;
    };
    // The figures follow from ZAV = 120 * (ln(L/D) - 2.25), so L/D 100 gives 282.6 and 50 gives
    // 199.4, and from MSF = SIGMA / sqrt(TAU) = 0.17 / 0.9487. RIN is ZCHAR / sqrt(1 + ZCHAR / (4
    // * MSF * ZAVF)): in the first row 200 / sqrt(1.987) = 141.87.
    const Case cases[] = {
        {100, 200, 282.6f, 0.1792f, 141.87f, " A 4:1 balun should be used.", false},
        {50, 100, 199.4f, 0.1792f, 76.7f,
         " Use a 2:1 balun or select a different feeder impedance.", true},
    };
    for (const Case& c : cases) {
        Design g = two_elements();
        // L(2) is 100, so dividing it by the wanted ratio gives the diameter; only the front
        // element changes and ZAVR stays the same in both rows.
        g.DIAF = 100 / c.ld_front;
        g.ZCHAR = c.zchar;
        // Comes first because the input resistance is worked out from ZAVF.
        designer::compute_dipole_impedances(g);
        designer::compute_input_resistance(g);
        EXPECT_NEAR(g.ZAVF, c.zavf, 0.05) << c.zchar;
        EXPECT_NEAR(g.ZAVR, 282.6f, 0.05) << c.zchar;
        EXPECT_NEAR(g.MSF, c.msf, 0.00005) << c.zchar;
        EXPECT_NEAR(g.RIN, c.rin, 0.05) << c.zchar;
        EXPECT_EQ(designer::balun_advice(g.RIN), c.advice);
        EXPECT_EQ(designer::anomalous_resonance_likely(g.ZCHAR, g.TAU), c.warning);
    }
    // The warning needs both a ZCHAR under 120 and a TAU under 0.91. The first two calls each meet
    // one bound exactly and so miss it.
    EXPECT_FALSE(designer::anomalous_resonance_likely(100, 0.91f));
    EXPECT_FALSE(designer::anomalous_resonance_likely(120, 0.90f));
    EXPECT_TRUE(designer::anomalous_resonance_likely(119.9f, 0.9099f));
}

TEST(Impedances, BalunAdviceBounds) {
    const char* smaller = " Smaller element diameters will give a higher input resistance.";
    const char* one = " A 50 ohm 1:1 balun should be used.";
    const char* two = " Use a 2:1 balun or select a different feeder impedance.";
    const char* four = " A 4:1 balun should be used.";
    struct Case {
        float rin;
        const char* line;
    };
    // Each bound belongs to the advice above it, so the float just below 30, 76 or 125 still gets
    // the previous line.
    const Case cases[] = {{0, smaller}, {below(30), smaller}, {30, one},   {below(76), one},
                          {76, two},    {below(125), two},    {125, four}, {500, four}};
    for (const Case& c : cases) EXPECT_EQ(designer::balun_advice(c.rin), c.line) << c.rin;
}

// A design the formulas cannot take is a run-time error, not a NaN.
TEST(Impedances, FaultsAreRunTimeErrors) {
    using console::ErrorCode;
    struct Case {
        const char* what;
        // The lambdas capture nothing, so they convert to plain function pointers and the table
        // needs no std::function.
        void (*spoil)(Design&);
        ErrorCode code;
    };
    // A negative ZCHAR must be large to fault: at -2000 the sum under the root is about 1 - 9.9,
    // whereas at -200 it would still be just above zero. A zero SIGMA makes MSF zero, which then
    // stands in a divisor.
    const Case cases[] = {
        {"no front diameter", [](Design& g) { g.DIAF = 0; }, ErrorCode::DivisionByZero},
        {"negative rear diameter", [](Design& g) { g.DIAR = -1; }, ErrorCode::IllegalFunctionCall},
        {"negative TAU", [](Design& g) { g.TAU = -0.9f; }, ErrorCode::IllegalFunctionCall},
        {"no SIGMA", [](Design& g) { g.SIGMA = 0; }, ErrorCode::DivisionByZero},
        {"negative ZCHAR root", [](Design& g) { g.ZCHAR = -2000; }, ErrorCode::IllegalFunctionCall},
    };
    for (const Case& c : cases) {
        Design g = two_elements();
        c.spoil(g);
        // Both steps run inside one call because some rows fault in the impedances and others only
        // in the input resistance.
        EXPECT_TRUE(raises(c.code, [&] {
            designer::compute_dipole_impedances(g);
            designer::compute_input_resistance(g);
        })) << c.what;
    }
}

TEST(Feedline, Spacings) {
    struct Case {
        float zchar, diameter, spacing, tolerance;
    };
    // Below 300 ohms the spacing is diameter * cosh(ZCHAR / 120), so 200 ohms gives 0.5 * 2.742 =
    // 1.371. From 300 on it is diameter / 2 * 10^(ZCHAR / 276), so 400 gives 0.25 * 28.14 = 7.034.
    // The forms do not quite meet, hence the small drop at the switch. Both scale with the
    // diameter, so 0 gives 0 and a negative one a negative spacing.
    const Case cases[] = {
        {200, 0.5f, 1.371f, 0.0005f},
        {200, 0.59f, 1.618f, 0.0005f},  // square tubing of 0.5-inch side
        {400, 0.5f, 7.034f, 0.0005f},
        {500, 0.5f, 16.20f, 0.005f},
        {299.9f, 0.5f, 3.064f, 0.0005f},  // just below the switch to the log form
        {300, 0.5f, 3.054f, 0.0005f},
        {200, 0, 0, 0},
        {200, -0.5f, -1.371f, 0.0005f},
    };
    for (const Case& c : cases) {
        EXPECT_NEAR(designer::feedline_spacing(c.zchar, c.diameter), c.spacing, c.tolerance)
            << c.zchar << " " << c.diameter;
    }
}
