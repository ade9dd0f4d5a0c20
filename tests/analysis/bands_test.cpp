// Several bands swept together: each band's grid, the refinement kept
// inside the bands, the bands' own checks, and the summary over the bands
// alone with each band's own line.
#include <gtest/gtest.h>

#include <cmath>

#include "analysis/summary.hpp"
#include "analysis/sweep.hpp"
#include "analysis/sweep_plan.hpp"

namespace analysis {
namespace {

const std::vector<FrequencyRange> two_metre_and_seventy{{144, 148}, {420, 450}};

TEST(BandsTest, EachBandHasTheGridItWouldHaveAlone) {
    SweepSettings s;
    s.bands = two_metre_and_seventy;
    s.points = 5;
    const std::vector<FrequencyGrid> grids = band_grids(sweep_bands(s), s.points, s.levels);
    ASSERT_EQ(grids.size(), 2U);
    for (std::size_t b = 0; b < grids.size(); ++b) {
        const FrequencyRange& band = s.bands[b];
        const FrequencyGrid alone = frequency_grid(band.from, band.to, s.points, s.levels);
        EXPECT_DOUBLE_EQ(grids[b].step, alone.step) << band.from;
        EXPECT_EQ(grids[b].decimals, alone.decimals);
        // Both ends asked, and every asked point and refinement step inside.
        EXPECT_DOUBLE_EQ(grids[b].at(0), band.from);
        EXPECT_DOUBLE_EQ(grids[b].at(grids[b].per_asked * (s.points - 1)), band.to);
        for (long k = 0; k <= grids[b].per_asked * (s.points - 1); ++k) {
            EXPECT_EQ(band_of(s.bands, grids[b].at(k)), b) << grids[b].at(k);
        }
    }
    // A single band is today's grid: from to to.
    SweepSettings one;
    one.from = 14;
    one.to = 30;
    ASSERT_EQ(sweep_bands(one).size(), 1U);
    EXPECT_EQ(sweep_bands(one)[0].to, 30);

    // The deck of the asked points holds each band's points, none between.
    const Deck deck("CE\nGW 1 11 0 -0.5 0 0 0.5 0 0.001\nGE 0\nEX 0 1 6 0 1 0\nEN\n");
    const std::string text = whole_sweep_deck(deck, s);
    for (const char* fr : {"FR 0 1 0 0 144 0", "FR 0 1 0 0 146 0", "FR 0 1 0 0 148 0",
                           "FR 0 1 0 0 420 0", "FR 0 1 0 0 427.5 0", "FR 0 1 0 0 450 0"}) {
        EXPECT_NE(text.find(fr), std::string::npos) << fr;
    }
    std::size_t cards = 0;
    for (std::size_t at = text.find("FR "); at != std::string::npos;
         at = text.find("FR ", at + 1)) {
        ++cards;
    }
    EXPECT_EQ(cards, 10U);
}

Point point_at(double mhz, double gain, int level = 0) {
    Point p;
    p.mhz = mhz;
    p.level = level;
    p.figures.gain = gain;
    p.figures.fb = 20;
    p.z = {50, 0};
    return p;
}

TEST(BandsTest, TheRefinementStaysInsideEachBand) {
    const std::vector<FrequencyRange>& bands = two_metre_and_seventy;
    const std::vector<FrequencyGrid> grids = band_grids(bands, 3, 4);
    // 148 and 420 differ by 10 dB, as two bands' ends may: nothing between
    // them.  Inside 420-450 a 6 dB step asks for points between 435 and 450.
    const std::vector<Point> points{point_at(144, 7),  point_at(146, 7),  point_at(148, 7),
                                    point_at(420, 17), point_at(435, 17), point_at(450, 11)};
    const BandRefinement r = plan_band_refinement(points, bands, grids, 0, 4, {50}, 100);
    ASSERT_FALSE(r.mhz.empty());
    for (double f : r.mhz) {
        EXPECT_GT(f, 435) << f;
        EXPECT_LT(f, 450) << f;
    }
    EXPECT_FALSE(r.capped);
    // Room for none: capped, nothing asked.
    const BandRefinement none = plan_band_refinement(points, bands, grids, 0, 4, {50}, 0);
    EXPECT_TRUE(none.mhz.empty());
    EXPECT_TRUE(none.capped);
}

TEST(BandsTest, BandsMustRiseAndStayApart) {
    struct Case {
        std::vector<FrequencyRange> bands;
        std::string refusal;
    };
    const Case cases[] = {
        {{{420, 450}, {144, 148}}, ""},
        {{{144, 148}, {146, 150}}, "the bands 144-148 MHz and 146-150 MHz overlap"},
        {{{144, 148}, {148, 150}}, "the bands 144-148 MHz and 148-150 MHz overlap"},
        {{{148, 144}}, "the band 148-144 MHz must rise from its low end to its high one"},
    };
    for (Case c : cases) {
        EXPECT_EQ(bands_refusal(c.bands), c.refusal);
        if (c.refusal.empty()) {
            EXPECT_EQ(c.bands[0].from, 144);  // sorted
        }
    }
}

// Two bands' points: the figures of the bands alone, each band's own
// line, and no warning, SWR range or mean across the gap between them.
TEST(BandsTest, TheSummaryIsOverTheBandsAlone) {
    SweepResult s;
    s.beam = true;
    s.bands = two_metre_and_seventy;
    const double rows[][4] = {// MHz, gain, F/B, SWR
                              {144, 7.9, 18.2, 1.45}, {146, 8.1, 19, 1.2},  {148, 8.3, 8, 2.5},
                              {420, 10, 9, 2.4},      {435, 10.5, 22, 1.3}, {450, 11, 25, 1.1}};
    for (const auto& [mhz, gain, fb, swr_value] : rows) {
        Point p = point_at(mhz, gain);
        p.figures.fb = fb;
        p.swr = {swr_value};
        p.z = {50 * swr_value, 0};
        p.net = {gain};
        p.figures.beam = {90, 0};
        s.points.push_back(p);
    }
    const Summary sum = summarise(s, std::nullopt);
    ASSERT_EQ(sum.bands.size(), 2U);
    EXPECT_EQ(band_line(sum.bands[0], true),
              "Band 144-148 MHz: gain 7.90 to 8.30 dBi, F/B at least 8.00 dB, SWR at most 2.50");
    EXPECT_EQ(band_line(sum.bands[1], true),
              "Band 420-450 MHz: gain 10.00 to 11.00 dBi, F/B at least 9.00 dB, SWR at most 2.40");
    const std::vector<std::string> lines = summary_lines(sum, {50}, true);
    EXPECT_NE(std::find(lines.begin(), lines.end(), band_line(sum.bands[1], true)), lines.end());
    // The mean is over the 34 MHz of the bands, by frequency within each.
    const double mean =
        ((7.9 + 8.1) * 2 + (8.1 + 8.3) * 2 + (10 + 10.5) * 15 + (10.5 + 11) * 15) / 2 / 34;
    EXPECT_NEAR(sum.gain.mean, mean, 1e-12);
    // F/B under 10 dB at 148 and 420, and SWR above 2 there: a warning for
    // each band, never one from 148 to 420.
    int low_fb = 0, high_swr = 0;
    for (const Warning& w : sum.warnings) {
        EXPECT_EQ(w.from, w.to) << warning_text(w, {50}, true);
        low_fb += w.kind == Warning::LowFrontToBack;
        high_swr += w.kind == Warning::HighSwr;
    }
    EXPECT_EQ(low_fb, 2);
    EXPECT_EQ(high_swr, 2);
    // The 2:1 ranges end inside each band.
    ASSERT_EQ(sum.two_to_one[0].size(), 2U);
    EXPECT_EQ(sum.two_to_one[0][0].from, 144);
    EXPECT_GT(sum.two_to_one[0][0].to, 146);
    EXPECT_LT(sum.two_to_one[0][0].to, 148);
    EXPECT_GT(sum.two_to_one[0][1].from, 420);
    EXPECT_EQ(sum.two_to_one[0][1].to, 450);
}

}  // namespace
}  // namespace analysis
