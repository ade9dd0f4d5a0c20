// What the summary and the record say of the model that ran: its name,
// the thin-wire warnings by element or tag, the change at twice the
// segments, and the record's figures against Z0 through the balun.
#include <gtest/gtest.h>

#include <cmath>

#include "analysis/source.hpp"
#include "analysis/summary.hpp"

namespace analysis {
namespace {

// A sweep of two made-up points whose worst figures are known beforehand: weakest gain 7 at 14
// MHz, weakest F/B 14 at 30 MHz. Only the SWR is the caller's choice.
SweepResult two_points(double swr_at_low, double swr_at_high) {
    SweepResult s;
    s.beam = true;
    for (const auto& [mhz, gain, fb, swr] :
         std::vector<std::array<double, 4>>{{14, 7, 20, swr_at_low}, {30, 9, 14, swr_at_high}}) {
        Point p;
        p.mhz = mhz;
        // With no reactance, the SWR against 200 ohm is simply the ratio of the resistances, so
        // 1.2 gives 240 ohm. This holds for values of 1 or more.
        p.z = {200 * swr, 0};  // against 200 ohm, a resistance alone
        p.swr = {swr};
        p.net = {net_gain(gain, p.z, 200)};
        p.figures.gain = gain;
        p.figures.fb = fb;
        p.figures.fr = fb;
        p.figures.beam = {90, 0};
        s.points.push_back(p);
    }
    return s;
}

TEST(ModelSummaryTest, TheModelItsConvergenceAndItsWarningsInTheSummary) {
    const SweepResult once = two_points(1.2, 1.5), twice = two_points(1.25, 1.4);
    Summary s = summarise(once, std::nullopt);
    s.model = "the builder's model, extended kernel (segments under 8 radii)";
    // The change is the doubled run less the first, worst against worst and not point by point:
    // 1.4 less 1.5 gives -0.1, though the SWR at 14 MHz rose from 1.2 to 1.25.
    s.twice = convergence(s, summarise(twice, std::nullopt));
    EXPECT_DOUBLE_EQ(s.twice->gain_min_db, 0);
    EXPECT_NEAR(s.twice->swr_max, -0.1, 1e-12);
    EXPECT_DOUBLE_EQ(s.twice->fb_min_db, 0);
    // A change at twice the segments is no warning in itself; a wire warning is.
    EXPECT_FALSE(any_warning(s));
    s.wire_warnings = {"element 1: segments 1.60 radii long"};
    EXPECT_TRUE(any_warning(s));
    const std::vector<std::string> lines = summary_lines(s, {200}, true);
    // The model, its convergence and the wire warnings close the summary in this order, so the
    // last three lines are enough to compare.
    const std::vector<std::string> tail(lines.end() - 3, lines.end());
    EXPECT_EQ(tail, (std::vector<std::string>{
                        "Model: the builder's model, extended kernel (segments under 8 radii)",
                        "At twice the segments: weakest gain +0.00 dB, worst SWR against 200 ohm "
                        "-0.10, weakest F/B +0.00 dB",
                        "warning: element 1: segments 1.60 radii long"}));
    // A deck as it stands names no model.
    const std::vector<std::string> deck =
        summary_lines(summarise(once, std::nullopt), {200}, false);
    // rfind from position 0 matches at the line's start alone, a prefix test.
    for (const std::string& line : deck) EXPECT_EQ(line.rfind("Model", 0), std::string::npos);
}

TEST(ModelSummaryTest, ThinWireWarningsByElementOrTag) {
    // Segment length, radius and frequency. The first three differ in length over radius; the last
    // has long segments, about 28 radii, but at 100 MHz the wave is about 3 m, and 0.036 / 3 is
    // 0.012.
    const std::vector<WireCheck> checks = {
        check_wire(0.1, 0.01, 100),    // 10 radii: thin
        check_wire(0.05, 0.01, 100),   // 5: the extended kernel
        check_wire(0.015, 0.01, 100),  // 1.5: broken
        check_wire(1, 0.036, 100),     // 0.012 wavelengths: broken
    };
    std::vector<WireCheck> named = checks;
    for (std::size_t k = 0; k < named.size(); ++k) named[k].element = int(k) + 1;
    // The model has the EK card it needs: only what breaks even its rules.
    EXPECT_EQ(wire_warnings(named, true, true),
              (std::vector<std::string>{
                  "element 3: segments 1.5 radii long, where even the extended kernel needs 2",
                  "element 4: radius 0.012 wavelengths at 100 MHz, over the 0.01 a thin wire may "
                  "have"}));
    // The same checks named by tag and without an EK card: the wire at 5 radii now warns too,
    // making three. With the card, as in the last check, it drops out again and two remain.
    const std::vector<std::string> deck = wire_warnings(named, false, false);
    ASSERT_EQ(deck.size(), 3u);
    EXPECT_EQ(deck[0],
              "wire of tag 2: segments 5 radii long, where the thin-wire kernel needs 8, and the "
              "deck has no EK card");
    EXPECT_EQ(deck[1].rfind("wire of tag 3: ", 0), 0u);
    EXPECT_EQ(wire_warnings(named, false, true).size(), 2u);
}

TEST(ModelSummaryTest, TheRecordsFiguresAgainstZ0ThroughTheBalun) {
    // 200 ohm points, read against 50 ohm through 4:1 and through 1:1.
    const SweepResult sweep = two_points(1.2, 1.5);
    // The points are 240 and 300 ohm. Through 4:1 the worse becomes 75 ohm, which against 50 ohm
    // is an SWR of 1.5.
    const Summary s = summarise(sweep, std::nullopt);
    BuilderModel m;
    m.elements = {{0, 2, 0.01, 9}, {0.5, 1.8, 0.009, 9}};
    m.feeder_ohm = 200;
    m.segments_rule.at_mhz = 30;
    AntennaRecord base;
    base.z0_ohm = 50;
    base.balun_ratio = 4;
    base.limits.swr_max = 2;
    SweepSettings settings;
    settings.from = 14;
    settings.to = 30;
    // The record is put together from several sources: limits from the base record, elements and
    // feeder from the model, the band from the sweep settings, and the figures from the sweep and
    // its summary.
    const AntennaRecord r = analysed_record(base, m, settings, sweep, s, {"test", "1"});
    EXPECT_EQ(r.operating_band_mhz, (BandMhz{14, 30}));
    EXPECT_EQ(r.elements, m.elements);
    EXPECT_EQ(r.feeder_ohm, 200);
    EXPECT_EQ(r.limits, base.limits);
    EXPECT_EQ(r.program.name, "test");
    ASSERT_TRUE(r.figures.has_value());
    EXPECT_DOUBLE_EQ(r.figures->gain_min_dbi, 7);
    EXPECT_DOUBLE_EQ(r.figures->gain_mean_dbi, 8);
    EXPECT_DOUBLE_EQ(r.figures->gain_max_dbi, 9);
    EXPECT_DOUBLE_EQ(r.figures->fb_min_db, 14);
    EXPECT_NEAR(r.figures->swr_max, 1.5, 1e-12);
    EXPECT_EQ(r.figures->points, 2);
    base.balun_ratio = 1;  // 300 ohm against 50: SWR 6
    EXPECT_NEAR(analysed_record(base, m, settings, sweep, s, {}).figures->swr_max, 6, 1e-12);
    // The written record must be readable again; a throw from either call fails the test.
    EXPECT_NO_THROW(read_record(record_text(r)));
}

TEST(ModelSummaryTest, ARearThinnerThanTheFrontIsNamed) {
    DesignGeometry d;
    d.x_m = {0, 1};
    d.length_m = {3, 2.7};
    d.rear_diameter_m = 0.003;
    d.front_diameter_m = 0.0093;
    // The geometry is in metres but the message in millimetres: 0.0093 m is shown as 9.3 mm.
    EXPECT_EQ(taper_refusal(d), "the rear diameter 3 mm is thinner than the front diameter 9.3 mm");
    AnalysisRequest o;
    o.file = "x.lpd";
    // The refusal stops the model from being built unless taper_free is set, as it is next.
    EXPECT_THROW(design_model(d, o, 30), InputError);
    o.taper_free = true;
    const BuilderModel free = design_model(d, o, 30);
    // The first element takes the rear diameter and the last the front one, exactly, with no
    // rounding from the steps between.
    EXPECT_EQ(free.elements.front().diameter_m, 0.003);
    EXPECT_EQ(free.elements.back().diameter_m, 0.0093);
    // Swapped, the rear is the thicker end, and an empty string means there is nothing to refuse.
    std::swap(d.rear_diameter_m, d.front_diameter_m);
    EXPECT_EQ(taper_refusal(d), "");
}

}  // namespace
}  // namespace analysis
