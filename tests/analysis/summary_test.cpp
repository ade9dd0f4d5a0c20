#include "analysis/summary.hpp"

#include <gtest/gtest.h>

#include "analysis/outputs.hpp"

namespace analysis {
namespace {

// A sweep made up point by point: frequency, gain, F/B, beam phi, SWR.
SweepResult made_up(const std::vector<std::array<double, 5>>& rows) {
    SweepResult s;
    for (const auto& [mhz, gain, fb, phi, swr] : rows) {
        Point p;
        p.mhz = mhz;
        p.z = {50 * swr, 0};
        p.swr = {swr};
        p.figures.gain = gain;
        p.figures.fb = fb;
        p.figures.fr = fb - 1;
        p.figures.beam = {90, phi};
        p.figures.bw_e = 60;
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
    EXPECT_DOUBLE_EQ(sum.gain_min.value, 6);
    EXPECT_DOUBLE_EQ(sum.gain_min.mhz, 15);
    EXPECT_DOUBLE_EQ(sum.gain_max.mhz, 14);  // the first of equal maxima
    EXPECT_DOUBLE_EQ(sum.gain_mean, (7 + 3.25 + 3.75 + 16) / 4);
    EXPECT_DOUBLE_EQ(sum.fb_min.value, 12);
    EXPECT_DOUBLE_EQ(sum.swr_max[0].value, 1.9);
    EXPECT_TRUE(sum.warnings.empty());
    const std::vector<std::string> lines = summary_lines(sum, {50}, true);
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[0], "Gain dBi: min 6.00 at 15.0 MHz, mean 7.50, max 8.00 at 14.0 MHz");
    EXPECT_EQ(lines[1], "F/B dB: min 12.0 at 15.0 MHz, mean 19.5");
    EXPECT_EQ(lines[2], "SWR against 50 ohm: max 1.90 at 18.0 MHz");
    EXPECT_EQ(lines[3], "Table estimate 8.50 dBi against the NEC mean 7.50 dBi: +1.00 dB");
}

TEST(SummaryTest, AWarningForEveryRange) {
    const SweepResult s = made_up({{21.0, 8, 20, 0, 1.2},
                                   {21.5, 6, 9, 0, 1.5},
                                   {21.75, 1, -1.6, 180, 2.5},
                                   {22.0, 7, 8, 5, 1.5},
                                   {22.5, 8, 20, 0, 1.3},
                                   {23.0, 8, 9.5, 0, 2.2}});
    const Summary sum = summarise(s, std::nullopt);
    ASSERT_EQ(sum.warnings.size(), 5u);
    const std::vector<double> z0{141.9};
    EXPECT_EQ(warning_text(sum.warnings[0], z0, true),
              "warning: F/B under 10 dB from 21.5 to 22.0 MHz (lowest -1.6 dB at 21.75 MHz)");
    EXPECT_EQ(warning_text(sum.warnings[1], z0, true),
              "warning: beam more than 10 degrees off the boom axis at 21.75 MHz (up to 180 "
              "degrees)");
    EXPECT_EQ(warning_text(sum.warnings[1], z0, false),
              "warning: beam more than 10 degrees off its direction at the lowest frequency at "
              "21.75 MHz (up to 180 degrees)");
    EXPECT_EQ(warning_text(sum.warnings[2], z0, true),
              "warning: SWR against 141.9 ohm above 2 at 21.75 MHz (up to 2.50)");
    EXPECT_EQ(warning_text(sum.warnings[3], z0, true),
              "warning: F/B under 10 dB at 23.0 MHz (lowest 9.5 dB)");
    EXPECT_EQ(warning_text(sum.warnings[4], z0, true),
              "warning: SWR against 141.9 ohm above 2 at 23.0 MHz (up to 2.20)");
}

TEST(SummaryTest, TheTableIsAligned) {
    const SweepResult s =
        made_up({{14, 8.123, 20, 0, 1.2}, {14.0625, 8, 20, 0, 1.2}, {30, 10, 9, 0, 11.5}});
    EXPECT_EQ(table_text(s, {50}),
              "    MHz  R ohm  X ohm  SWR 50  Gain dBi  F/B dB  F/R dB  Phi  Theta  BW E  BW H\n"
              "14.0      60.0    0.0    1.20      8.12    20.0    19.0    0     90    60     -\n"
              "14.0625   60.0    0.0    1.20      8.00    20.0    19.0    0     90    60     -\n"
              "30.0     575.0    0.0   11.50     10.00     9.0     8.0    0     90    60     -\n");
}

TEST(SummaryTest, NumberTexts) {
    EXPECT_EQ(mhz_text(14), "14.0");
    EXPECT_EQ(mhz_text(14.25), "14.25");
    EXPECT_EQ(mhz_text(14.03125), "14.0312");
    EXPECT_EQ(mhz_text(17.1666667), "17.1667");
    EXPECT_EQ(z0_text(141.9), "141.9");
    EXPECT_EQ(z0_text(50), "50");
    EXPECT_EQ(fixed(-0.001, 2), "0.00");
    EXPECT_EQ(fixed(std::numeric_limits<double>::quiet_NaN(), 2), "-");
}

}  // namespace
}  // namespace analysis
