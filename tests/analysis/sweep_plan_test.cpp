// The sweep's decisions without nec2c: its frequency grid, the cards of a
// request, the chunks, the points asked again and the refinement.
#include "analysis/sweep_plan.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>

#include "analysis/sweep.hpp"

namespace analysis {
namespace {

TEST(SweepPlanTest, TheFrequencyGrid) {
    struct Case {
        double from, to;
        int points;
        double step;
        int decimals;
    };
    const Case cases[] = {
        {14, 30, 33, 0.03125, 4},           // a sixteenth of 0.5 MHz to 0.5 %
        {14, 30, 17, 0.0625, 4},            // 0.0625 itself
        {2400, 2400.004, 5, 6.25e-5, 7},    // rows that a fixed 4 decimals would merge
        {14.123456, 30, 33, 0.0310089, 6},  // the decimals the band was given with
        {127.8, 156.2, 9, 0.221875, 3},
    };
    for (const Case& c : cases) {
        const FrequencyGrid g = frequency_grid(c.from, c.to, c.points, 4);
        EXPECT_NEAR(g.step, c.step, 1e-4 * c.step) << c.from;
        EXPECT_EQ(g.decimals, c.decimals) << c.from;
        EXPECT_EQ(g.per_asked, 16);
        EXPECT_DOUBLE_EQ(g.at(0), c.from);
        EXPECT_DOUBLE_EQ(g.at(16 * (c.points - 1)), c.to);
        // Every frequency of the grid lies on its decimals and has its own index.
        for (long k : {1L, 7L, 17L, 31L}) {
            const double f = g.at(k);
            const double scaled = f * std::pow(10.0, g.decimals);
            EXPECT_NEAR(scaled, std::round(scaled), 1e-6 * scaled) << f;
            EXPECT_EQ(g.index_of(f), k) << f;
            EXPECT_LT(g.at(k - 1), f);
        }
    }
    EXPECT_EQ(frequency_grid(1e-300, 30, 33, 4).at(0), 0);
    EXPECT_GT(frequency_grid(142, 142.000000001, 33, 4).decimals, most_decimals);

    EXPECT_EQ(shown_decimals({14, 14.5, 30}, 9), 1);
    EXPECT_EQ(shown_decimals({14, 14.0625, 30}, 9), 4);
    EXPECT_EQ(shown_decimals({2400, 2400.001, 2400.0000625}, 9), 7);
    EXPECT_EQ(shown_decimals({14.0313}, 3), 3);
}

TEST(SweepPlanTest, TheCardsOfARequest) {
    Request r;
    r.mhz = 14.0625;
    r.plan = {{false, 90, 0}, {true, 90, 0}, {}};
    EXPECT_EQ(request_cards(r, 5, false),
              (std::vector<std::string>{"FR 0 1 0 0 14.0625 0", "RP 0 37 72 1000 0 0 5 5",
                                        "RP 0 1 360 1000 90 0 0 1", "RP 0 181 2 1000 0 0 1 180"}));
    EXPECT_EQ(pattern_count(r), 3u);
    // Asked again: no sphere; a patch a step either side of each lobe, every
    // azimuth round a pole, no lower than the horizon over ground.
    r.sphere = false;
    r.patches = {{60.5, 120}, {3, 40}, {88, 10}};
    EXPECT_EQ(request_cards(r, 5, true),
              (std::vector<std::string>{"FR 0 1 0 0 14.0625 0", "RP 0 1 360 1000 90 0 0 1",
                                        "RP 0 181 2 1000 0 0 1 180", "RP 0 12 11 1000 55 115 1 1",
                                        "RP 0 9 360 1000 0 0 1 1", "RP 0 8 11 1000 83 5 1 1"}));
    EXPECT_EQ(pattern_count(r), 5u);
    r.cuts = false;
    EXPECT_EQ(pattern_count(r), 3u);
}

TEST(SweepPlanTest, Chunks) {
    std::vector<Request> requests(33);
    auto sizes = [](const std::vector<std::vector<std::size_t>>& chunks) {
        std::vector<std::size_t> n;
        for (const auto& c : chunks) n.push_back(c.size());
        return n;
    };
    // As few chunks as give the longest its fewest frequencies.
    EXPECT_EQ(sizes(plan_chunks(requests, 15)), std::vector<std::size_t>(11, 3));
    EXPECT_EQ(sizes(plan_chunks(requests, 1)), std::vector<std::size_t>{33});
    EXPECT_EQ(sizes(plan_chunks(requests, 100)), std::vector<std::size_t>(33, 1));
    // A turned structure's requests go in chunks of their own; every
    // request once, in order within a chunk.
    for (std::size_t i = 0; i < 33; i += 3) requests[i].plan.rotation = {0, 0, 30};
    const auto chunks = plan_chunks(requests, 4);
    std::vector<bool> seen(33, false);
    for (const auto& c : chunks) {
        for (std::size_t k = 0; k < c.size(); ++k) {
            EXPECT_FALSE(seen[c[k]]);
            seen[c[k]] = true;
            EXPECT_EQ(requests[c[k]].plan.rotation, requests[c.front()].plan.rotation);
            if (k) {
                EXPECT_LT(c[k - 1], c[k]);
            }
        }
    }
    EXPECT_EQ(std::count(seen.begin(), seen.end(), true), 33);
}

// The sphere at 5 degrees with lobes where the test puts them.
Pattern sphere_with(const std::vector<Sample>& lobes, double step = 5) {
    Pattern p;
    for (double t = 0; t <= 180; t += step) {
        for (double f = 0; f < 360; f += step) {
            double g = -20;
            for (const Sample& l : lobes) {
                const double off = angle_between(unit({t, f}), unit({l.theta, l.phi}));
                g = std::max(g, l.gain - off * off / 100);
            }
            p.push_back({t, f, g});
        }
    }
    return p;
}

Cut cut_through(const CutLine& line, const Pattern& sphere) {
    Pattern on;
    for (const Sample& s : sphere) {
        if (line.meridian ? (s.phi == line.phi || s.phi == line.phi + 180) : s.theta == line.theta)
            on.push_back(s);
    }
    return make_cut(line, on);
}

TEST(SweepPlanTest, LobesTheGridMayHaveMissed) {
    // The beam along x, on both cuts; a second lobe 0.4 dB lower off the
    // cuts, a third 3 dB lower, and a shoulder of the beam's own lobe.
    const Pattern sphere = sphere_with({{90, 0, 8}, {60, 120, 7.6}, {130, 250, 5}, {90, 10, 7.9}});
    const Cut e = cut_through({false, 90, 0}, sphere), h = cut_through({true, 90, 0}, sphere);
    Figures f;
    f.gain = 8;
    f.beam = {90, 0};
    const auto lobes = lobes_off_the_cuts(sphere, 5, false, f, e, h, {});
    ASSERT_EQ(lobes.size(), 1u);
    EXPECT_DOUBLE_EQ(lobes[0].theta, 60);
    EXPECT_DOUBLE_EQ(lobes[0].phi, 120);

    // Over the pole and across phi 0 the neighbours are found round.
    for (const Direction lobe : {Direction{0, 0}, Direction{45, 358}}) {
        const Pattern round = sphere_with({{90, 0, 8}, {lobe.theta, lobe.phi, 7.8}});
        const auto top = lobes_off_the_cuts(round, 5, false, f, cut_through({false, 90, 0}, round),
                                            cut_through({false, 30, 0}, round), {});
        ASSERT_EQ(top.size(), 1u) << lobe.theta;
        EXPECT_DOUBLE_EQ(top[0].theta, lobe.theta == 0 ? 0 : 45);
        EXPECT_DOUBLE_EQ(top[0].phi, 0);
    }
    // A quarter repeats across its mirror planes: its edges are no tops
    // unless their mirror images are lower.
    Pattern quarter;
    for (const Sample& x : sphere_with({{90, 0, 8}, {50, 90, 7.5}})) {
        if (x.theta <= 90 && x.phi <= 180) quarter.push_back(x);
    }
    const auto mirrored_top = lobes_off_the_cuts(quarter, 5, true, f, e, h, {});
    ASSERT_EQ(mirrored_top.size(), 1u);
    EXPECT_DOUBLE_EQ(mirrored_top[0].theta, 50);

    // A turned grid: the lobe comes back in the deck's own axes.
    const Rotation turn{0, 0, 90};  // the deck's (60, 210) is the turned (60, 300)
    const Pattern turned = sphere_with({{90, 0, 8}, {60, 300, 7.5}});
    const auto back = lobes_off_the_cuts(turned, 5, false, f, e, h, turn);
    ASSERT_EQ(back.size(), 1u);
    EXPECT_NEAR(back[0].theta, 60, 1e-9);
    EXPECT_NEAR(back[0].phi, 210, 1e-9);
}

TEST(SweepPlanTest, APointIsAskedAgainForItsBeamOrItsLobes) {
    const Pattern sphere = sphere_with({{90, 0, 8}});
    Point p;
    p.mhz = 14;
    p.e = cut_through({false, 90, 0}, sphere);
    p.h = cut_through({true, 90, 0}, sphere);
    p.figures.gain = 8;
    p.figures.beam = {90, 0};
    EXPECT_FALSE(follow_up(p, 3, {0, 1, 0}, true));

    p.lobes = {{60, 120}};
    auto r = follow_up(p, 3, {0, 1, 0}, true);
    ASSERT_TRUE(r);
    EXPECT_FALSE(r->sphere || r->cuts);
    EXPECT_EQ(r->point, 3u);
    ASSERT_EQ(r->patches.size(), 1u);
    EXPECT_DOUBLE_EQ(r->patches[0].theta, 60);

    // A beam off the cuts: cuts through it, on the structure turned to it.
    p.lobes.clear();
    p.figures.beam = {60, 120};
    r = follow_up(p, 3, {0, 1, 0}, true);
    ASSERT_TRUE(r);
    EXPECT_TRUE(r->cuts);
    EXPECT_FALSE(r->plan.rotation.none());
    // Twice at the most.
    p.asked_again = 2;
    EXPECT_FALSE(follow_up(p, 3, {0, 1, 0}, true));
}

Point point(double mhz, double gain, double fb, std::complex<double> z, int level = 0) {
    Point p;
    p.mhz = mhz;
    p.figures.gain = gain;
    p.figures.fb = fb;
    p.z = z;
    p.level = level;
    return p;
}

TEST(SweepPlanTest, TheExcessMeasuresTheMatchByTheReflection) {
    const std::vector<double> z0{50};
    // SWR 3000 against 3200: a world apart as SWR, nothing as a match.
    EXPECT_LT(excess(point(14, 2, 0, {0.0083, -880}), point(14.5, 2, 0, {0.0083, -830}), z0), 0.01);
    // Matched and not: |gamma| from 0 to 0.5 is five times the allowed.
    EXPECT_NEAR(excess(point(14, 8, 20, 50), point(14.5, 8, 20, 150), z0), 5, 1e-9);
    EXPECT_NEAR(excess(point(14, 8, 20, 50), point(14.5, 2, 20, 50), z0), 2, 1e-9);
    // F/B counts up to 30 dB; a missing figure is not compared.
    EXPECT_NEAR(excess(point(14, 8, 45, 50), point(14.5, 8, 27, 50), z0), 1, 1e-9);
    EXPECT_EQ(excess(point(14, 8, NAN, 50), point(14.5, 8, 3, 50), z0), 0);
}

TEST(SweepPlanTest, TheRefinementAddsPointsWhereNeighboursDiffer) {
    const FrequencyGrid grid = frequency_grid(14, 16, 5, 4);  // asked every 0.5 MHz
    const std::vector<double> z0{50};
    std::vector<Point> points{point(14, 8, 20, 50), point(14.5, 8, 20, 50), point(15, 2, 20, 50),
                              point(15.5, 8, 20, 50), point(16, 8, 20, 50)};
    Refinement r = plan_refinement(points, grid, 0, 4, z0, 100);
    EXPECT_FALSE(r.capped);
    // 6 dB is twice the allowed: two parts each side of 15 MHz.
    EXPECT_EQ(r.indexes, (std::vector<long>{24, 40}));
    // Only a level's own neighbours; none beyond the last level.
    EXPECT_TRUE(plan_refinement(points, grid, 1, 4, z0, 100).indexes.empty());
    EXPECT_TRUE(plan_refinement(points, grid, 0, 0, z0, 100).indexes.empty());

    // Without room for all, the largest differences first, and a note.
    points[4].figures.gain = 0.5;  // 7.5 dB between 15.5 and 16: three parts
    r = plan_refinement(points, grid, 0, 4, z0, 3);
    EXPECT_TRUE(r.capped);
    EXPECT_EQ(r.indexes, (std::vector<long>{24, 53, 59}));
}

// The wires' own count, read before nec2c runs: the processes and time
// limits of the first runs rest on it, so a card it cannot count says so.
TEST(SweepPlanTest, TheWiresCountTheirSegments) {
    struct Case {
        const char* deck;
        std::optional<std::size_t> segments;
    };
    const Case cases[] = {
        {"CM GW 1 99 in a comment\nCE\nGW 1 21 0 0 -1 0 0 1 .001\nGW 2 11 1 0 -1 1 0 1 .001\n"
         "GE 0\nEX 0 1 11 0 1 0\nEN\n",
         32},
        {"CE\ngw,1,7,0,0,0,0,0,1,.001\nGA 2 12 1 0 90 .001\nGH 3\t5 .1 1 .2 .2 .2 .2 .001\n"
         "GE\nEN\n",
         24},
        {"CE\nGW 1 5 0 0 0 0 0 1 .001\nGM 0 0 0 0 45 0 0 0 0\nGS 0 0 0.0254\nGE\nEN\n", 5},
        {"CE\nGW 1 5 0 0 0 0 0 1 .001\nGM 1 3 0 0 0 0 0 1 1\nGE\nEN\n", std::nullopt},
        {"CE\nGW 1 5 0 0 0 0 0 1 .001\nGX 10 110\nGE\nEN\n", std::nullopt},
        {"CE\nGW 1 5 0 0 0 0 0 1 .001\nGR 1 4\nGE\nEN\n", std::nullopt},
        {"CE\nSP 0 0 0 0 1 0 0 .01\nGE\nEN\n", std::nullopt},
        {"CE\nGW 1 5.5 0 0 0 0 0 1 .001\nGE\nEN\n", std::nullopt},
        {"CE\nGW 1\nGE\nEN\n", std::nullopt},
        {"CE\nGW 1 5 0 0 0 0 0 1 .001\nGE\nEN\nGW 2 5 0 0 0 0 0 1 .001\n", 5},
    };
    for (const Case& c : cases) EXPECT_EQ(wire_segments(c.deck), c.segments) << c.deck;
}

}  // namespace
}  // namespace analysis
