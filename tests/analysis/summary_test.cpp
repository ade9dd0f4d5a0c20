/*
 * Checks how a sweep is condensed into band figures and warnings, and how these become summary
 * lines, warning texts and a table. Most tests build a small sweep from rows of numbers, pass it
 * through summarise and compare both the figures and the printed lines. Line positions matter, as
 * several tests pick one summary line by its index.
 */
#include "analysis/summary.hpp"

#include <gtest/gtest.h>

#include <cmath>

#include "analysis/outputs.hpp"

namespace analysis {
namespace {

// A sweep made up point by point: frequency, gain, F/B, beam phi, SWR
// (against 50 ohm, from a resistance alone), with a beam.
SweepResult made_up(const std::vector<std::array<double, 5>>& rows, bool beam = true) {
    SweepResult s;
    s.beam = beam;
    for (const auto& [mhz, gain, fb, phi, swr] : rows) {
        Point p;
        p.mhz = mhz;
        // A pure resistance of 50 * swr has exactly that SWR against 50 ohm as long as swr is at
        // least 1: 1.5 gives 75 ohm. Impedance, SWR and net gain therefore agree with one another.
        p.z = {50 * swr, 0};
        p.swr = {swr};
        p.figures.gain = gain;
        p.net = {net_gain(gain, p.z, 50)};
        p.figures.fb = fb;
        p.figures.fr = fb - 1;
        p.figures.beam = {90, phi};
        p.figures.bw_e = 60;
        // Left missing on purpose; the table test expects a dash in this column.
        p.figures.bw_h = std::numeric_limits<double>::quiet_NaN();
        s.points.push_back(p);
    }
    return s;
}

TEST(SummaryTest, FiguresOverTheBand) {
    // Uneven points: the mean is taken over frequency, not over points.
    const SweepResult s = made_up({{14, 8, 20, 0, 1.2},
                                   {15, 6, 12, 0, 1.5},
                                   {15.5, 7, 18, 0, 1.1},
                                   {16, 8, 24, 0, 1.3},
                                   {18, 8, 20, 0, 1.9}});
    const Summary sum = summarise(s, 8.5);
    EXPECT_DOUBLE_EQ(sum.gain.min.value, 6);
    EXPECT_DOUBLE_EQ(sum.gain.min.mhz, 15);
    EXPECT_DOUBLE_EQ(sum.gain.max.mhz, 14);  // the first of equal maxima
    // Trapezoids between neighbours: (8 + 6) / 2 over 1 MHz is 7, then 6.5 and 7.5 over 0.5 MHz
    // each, then 8 over 2 MHz. That makes 30 over 4 MHz, or 7.5, where a plain average of the five
    // points would give 7.4.
    EXPECT_DOUBLE_EQ(sum.gain.mean, (7 + 3.25 + 3.75 + 16) / 4);
    EXPECT_DOUBLE_EQ(sum.fb.min.value, 12);
    EXPECT_DOUBLE_EQ(sum.swr_max[0].value, 1.9);
    EXPECT_DOUBLE_EQ(sum.estimate_mean, sum.gain.mean);
    EXPECT_TRUE(sum.warnings.empty());
    EXPECT_EQ(summary_lines(sum, {50}, true),
              (std::vector<std::string>{
                  "Gain dBi: min 6.00 at 15.0 MHz, mean 7.50, max 8.00 at 14.0 MHz",
                  "Net gain dBi against 50 ohm: min 5.82 at 15.0 MHz, mean 7.33, max 7.96 at 14.0 "
                  "MHz",
                  "F/B dB: min 12.00 at 15.0 MHz, mean 19.50",
                  "SWR against 50 ohm: max 1.90 at 18.0 MHz",
                  "SWR 2:1 against 50 ohm: 14.0 to 18.0 MHz, 4.0 MHz in all",
                  "Table estimate 8.50 dBi against the NEC mean 7.50 dBi: +1.00 dB",
              }));
}

// Net gain is the gain less what the mismatch turns back:
// 10 log10(1 - |gamma|^2), from R, X and Z0.
TEST(SummaryTest, NetGainByHand) {
    const std::complex<double> z(30, -40);  // against 50: gamma = (-20 - j40) / (80 - j40)
    // This comes to 2000 / 8000 = 0.25, so a quarter of the power is turned back and about 1.25 dB
    // is lost.
    const double gamma2 = (20.0 * 20 + 40 * 40) / (80.0 * 80 + 40 * 40);
    EXPECT_NEAR(net_gain(7, z, 50), 7 + 10 * std::log10(1 - gamma2), 1e-12);
    EXPECT_DOUBLE_EQ(net_gain(7, 50, 50), 7);
    // Here gamma is -55 / 45, so 1 - |gamma|^2 is negative and has no real logarithm; the result
    // is NaN.
    EXPECT_TRUE(std::isnan(net_gain(7, {-5, 0}, 50)));  // more comes back than goes in
}

TEST(SummaryTest, TheTwoToOneBandwidthEndsWhereTheSwrCrossesTwo) {
    const SweepResult s = made_up({{10, 5, 20, 0, 3},
                                   {11, 5, 20, 0, 1.5},
                                   {12, 5, 20, 0, 1.2},
                                   {13, 5, 20, 0, 2.5},
                                   {14, 5, 20, 0, 1.0},
                                   {15, 5, 20, 0, std::numeric_limits<double>::infinity()}});
    const Summary sum = summarise(s, std::nullopt);
    // Stops the test if the count is wrong, since the lines below index both ranges.
    ASSERT_EQ(sum.two_to_one[0].size(), 2u);
    EXPECT_DOUBLE_EQ(sum.two_to_one[0][0].from, 11 - 0.5 / 1.5);  // 3 to 1.5: 2 a third on
    // SWR is taken as a straight line between points: from 1.2 to 2.5 over 1 MHz it reaches 2
    // after 0.8 / 1.3, at about 12.62 MHz.
    EXPECT_DOUBLE_EQ(sum.two_to_one[0][0].to, 12 + 0.8 / 1.3);
    EXPECT_DOUBLE_EQ(sum.two_to_one[0][1].from, 13 + 0.5 / 1.5);
    // A line to infinity has no usable slope, so the range closes at the last point with a finite
    // SWR.
    EXPECT_DOUBLE_EQ(sum.two_to_one[0][1].to, 14);  // no crossing towards infinity
    const std::string line = summary_lines(sum, {50}, false)[4];
    EXPECT_EQ(line, "SWR 2:1 against 50 ohm: 10.7 to 12.6 MHz, 13.3 to 14.0 MHz, 2.6 MHz in all");
    EXPECT_EQ(
        summary_lines(summarise(made_up({{10, 5, 20, 0, 3}, {11, 5, 20, 0, 4}}), std::nullopt),
                      {50}, false)[4],
        "SWR 2:1 against 50 ohm: nowhere in the band");
}

// Swept beyond the design band, the estimate is set against the mean over
// the design band alone.
TEST(SummaryTest, TheEstimateAgainstTheMeanOverTheDesignBand) {
    const SweepResult s = made_up({{10, 2, 20, 0, 1.2},
                                   {14, 8, 20, 0, 1.2},
                                   {22, 9, 20, 0, 1.2},
                                   {30, 8, 20, 0, 1.2},
                                   {40, 1, 20, 0, 1.2}});
    const Summary sum = summarise(s, 8.0, FrequencyRange{14, 30});
    EXPECT_DOUBLE_EQ(sum.estimate_mean, 8.5);
    // The whole sweep averages 201 / 30 = 6.7 dBi, pulled down by its weak ends, so this shows
    // that the design band changes only the mean used for the estimate.
    EXPECT_LT(sum.gain.mean, 7);
    EXPECT_EQ(summary_lines(sum, {50}, true)[5],
              "Table estimate 8.00 dBi against the NEC mean 8.50 dBi over 14.0 to 30.0 MHz: "
              "-0.50 dB");
    // A band edge between points: the gain there is interpolated.
    const Summary part = summarise(s, 8.0, FrequencyRange{18, 30});
    // At 18 MHz, halfway between 8 at 14 MHz and 9 at 22 MHz, the gain is 8.5. The two trapezoids
    // give 35 + 68 = 103 over 12 MHz, about 8.58 dBi.
    EXPECT_DOUBLE_EQ(part.estimate_mean, ((8.5 + 9) / 2 * 4 + (9.0 + 8) / 2 * 8) / 12);
    // No point in the design band: no comparison.
    EXPECT_FALSE(summarise(s, 8.0, FrequencyRange{50, 60}).estimate);
}

TEST(SummaryTest, AWarningForEveryRange) {
    // Neighbouring points with the same trouble share one warning, and a good point ends the run:
    // F/B is low from 21.5 to 22.0, recovers at 22.5 and is low again at 23.0. The beam at 22.0 is
    // 5 degrees off, within the 10 allowed. Warnings come in order of where they start; at equal
    // starts here the beam comes before SWR.
    const SweepResult s = made_up({{21.0, 8, 20, 0, 1.2},
                                   {21.5, 6, 9, 0, 1.5},
                                   {21.75, 1, -1.6, 180, 2.5},
                                   {22.0, 7, 8, 5, 1.5},
                                   {22.5, 8, 20, 0, 1.3},
                                   {23.0, 8, 9.5, 0, 2.2}});
    const Summary sum = summarise(s, std::nullopt);
    ASSERT_EQ(sum.warnings.size(), 5u);
    // Used for the label alone: the sweep's SWR values were made against 50 ohm, and the text
    // names whatever list it is given.
    const std::vector<double> z0{141.9};
    EXPECT_EQ(warning_text(sum.warnings[0], z0, true),
              "warning: F/B under 10 dB from 21.50 to 22.00 MHz (lowest -1.60 dB at 21.75 MHz)");
    EXPECT_EQ(warning_text(sum.warnings[1], z0, true),
              "warning: beam more than 10 degrees off the boom axis at 21.75 MHz (up to 180.0 "
              "degrees)");
    EXPECT_EQ(warning_text(sum.warnings[1], z0, false),
              "warning: beam more than 10 degrees off its direction at the lowest frequency at "
              "21.75 MHz (up to 180.0 degrees)");
    EXPECT_EQ(warning_text(sum.warnings[2], z0, true),
              "warning: SWR against 141.9 ohm above 2 at 21.75 MHz (up to 2.50)");
    EXPECT_EQ(warning_text(sum.warnings[3], z0, true),
              "warning: F/B under 10 dB at 23.00 MHz (lowest 9.50 dB)");
    EXPECT_EQ(warning_text(sum.warnings[4], z0, true),
              "warning: SWR against 141.9 ohm above 2 at 23.00 MHz (up to 2.20)");
}

// Without a beam there is no front or back: no F/B or direction warnings,
// and the summary says why.
TEST(SummaryTest, AnOmnidirectionalPatternHasNoDirectionWarnings) {
    const SweepResult s =
        made_up({{21.0, 2, 0.1, 0, 1.2}, {21.5, 2, 0.0, 175, 1.5}, {22.0, 2, 0.2, 90, 2.5}}, false);
    // With a beam, these rows would break both the F/B and the direction limits; only the SWR of
    // 2.5 at 22.0 MHz is left to warn about.
    const Summary sum = summarise(s, std::nullopt);
    ASSERT_EQ(sum.warnings.size(), 1u);
    EXPECT_EQ(sum.warnings[0].kind, Warning::HighSwr);
    const std::vector<std::string> lines = summary_lines(sum, {50}, false);
    EXPECT_EQ(lines[2], "Pattern: omnidirectional, F/B at most 0.20 dB");
}

TEST(SummaryTest, MissingFiguresStayOutOfTheMeans) {
    const double none = std::numeric_limits<double>::quiet_NaN();
    const SweepResult s = made_up(
        {{10, 5, 20, 0, 1.2}, {11, 6, none, 0, 1.2}, {12, 7, 30, 0, 1.2}, {13, 8, 30, 0, 1.2}});
    const Summary sum = summarise(s, std::nullopt);
    // The mean is divided by the 1 MHz that was covered, not the full 3 MHz. The lowest value
    // still counts the lone 20 at 10 MHz.
    EXPECT_DOUBLE_EQ(sum.fb.mean, 30);  // only 12 to 13 MHz has F/B at both ends
    EXPECT_DOUBLE_EQ(sum.fb.min.value, 20);
    EXPECT_DOUBLE_EQ(sum.gain.mean, 6.5);
}

TEST(SummaryTest, TheCapIsNamed) {
    SweepResult s = made_up({{10, 5, 20, 0, 1.2}, {11, 6, 20, 0, 1.2}});
    // The cap is set by hand; the note is worded from these fields, not from the number of points
    // in the sweep, which is two here.
    s.capped = true;
    s.cap = 8;
    s.asked = 2;
    const std::vector<std::string> lines = summary_lines(summarise(s, std::nullopt), {50}, false);
    EXPECT_EQ(lines.back(),
              "note: the refinement stopped at 8 points, four times the 2 asked (--points more)");
}

TEST(SummaryTest, TheTableIsAlignedWithOneNumberOfDecimals) {
    // 14.0625 needs four decimals, so every frequency gets four. The last row checks a poor match:
    // 575 ohm gives gamma 0.84, which takes 5.31 dB off 10 dBi.
    const SweepResult s =
        made_up({{14, 8.123, 20, 0, 1.2}, {14.0625, 8, 20, 0, 1.2}, {30, 10, 9, 0, 11.5}});
    EXPECT_EQ(table_text(s, {50}),
              "    MHz  R ohm  X ohm  SWR 50  Gain dBi  Net 50  F/B dB  F/R dB  Phi  Theta  BW E  "
              "BW H\n"
              "14.0000   60.0    0.0    1.20      8.12    8.09   20.00   19.00  0.0   90.0  60.0  "
              "   -\n"
              "14.0625   60.0    0.0    1.20      8.00    7.96   20.00   19.00  0.0   90.0  60.0  "
              "   -\n"
              "30.0000  575.0    0.0   11.50     10.00    4.69    9.00    8.00  0.0   90.0  60.0  "
              "   -\n");
}

TEST(SummaryTest, NumberTexts) {
    EXPECT_EQ(mhz_text(14), "14.0");
    EXPECT_EQ(mhz_text(14.25), "14.25");
    // 14.03125 lies exactly between two four-decimal values and goes to the even digit, 14.0312.
    EXPECT_EQ(mhz_text(14.03125), "14.0312");
    EXPECT_EQ(mhz_text(17.1666667), "17.1667");
    EXPECT_EQ(mhz_text(2400.004, 3), "2400.004");
    EXPECT_EQ(z0_text(141.9), "141.9");
    EXPECT_EQ(z0_text(50), "50");
    // A small negative number that rounds to zero loses its minus sign.
    EXPECT_EQ(fixed(-0.001, 2), "0.00");
    EXPECT_EQ(fixed(std::numeric_limits<double>::quiet_NaN(), 2), "-");
}

}  // namespace
}  // namespace analysis
