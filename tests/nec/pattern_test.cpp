#include "nec/pattern.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>

namespace analysis {
namespace {

constexpr double pi = 3.14159265358979323846;

TEST(PatternTest, TheCutsThroughABeam) {
    struct Case {
        Direction beam;
        Vec wire;
        bool free_space;
        CutLine e, h;
        bool turned = false;
    };
    const double r = std::sqrt(0.5);
    const Case cases[] = {
        // A design: beam along the boom, elements along y; no turn needed.
        {{90, 0}, {0, 1, 0}, true, {false, 90, 0}, {true, 90, 0}},
        // A vertical element: the E plane is the meridian.
        {{90, 0}, {0, 0, 1}, true, {true, 90, 0}, {false, 90, 0}},
        // Over ground: a beam above the horizon, the wire across it.
        {{60, 45}, {-r, r, 0}, false, {false, 60, 45}, {true, 60, 45}},
        {{60, -45}, {0, 0, 1}, false, {true, 60, 315}, {false, 60, 315}},
        // Over ground along the z axis: two meridians, the first along the wire.
        {{0, 0}, {1, 0, 0}, false, {true, 0, 0}, {true, 0, 90}},
        {{180, 0}, {0, 1, 0}, false, {true, 180, 90}, {true, 180, 180}},
        // In free space anything else is turned onto the axes.
        {{60, 45}, {-r, r, 0}, true, {false, 90, 0}, {true, 90, 0}, true},
        {{90, 30}, {0, r, r}, true, {false, 90, 0}, {true, 90, 0}, true},
    };
    for (const Case& c : cases) {
        const CutPlan plan = plan_cuts(c.beam, c.wire, c.free_space);
        for (auto [got, want] : {std::pair{plan.e, c.e}, std::pair{plan.h, c.h}}) {
            EXPECT_EQ(got.meridian, want.meridian) << c.beam.theta << " " << c.beam.phi;
            EXPECT_NEAR(got.theta, want.theta, 1e-9) << c.beam.theta << " " << c.beam.phi;
            EXPECT_NEAR(got.phi, want.phi, 1e-9) << c.beam.theta << " " << c.beam.phi;
        }
        EXPECT_EQ(plan.rotation.none(), !c.turned) << c.beam.theta << " " << c.beam.phi;
    }
}

TEST(PatternTest, TheTurnLaysTheBeamAlongXAndTheWireInTheXyPlane) {
    struct Case {
        Direction beam;
        Vec wire;
    };
    const Case cases[] = {{{60, 45}, {0, 0, 1}}, {{10, 200}, {1, 0, 0}},  {{0, 0}, {0, 1, 0}},
                          {{180, 0}, {1, 1, 0}}, {{135, 300}, {0, 1, 0}}, {{90, 90}, {1, 0, 0.3}},
                          {{45, 0}, {1, 0, 1}}};  // the last: along the beam
    for (const Case& c : cases) {
        const Rotation turn = rotation_onto_axes(unit(c.beam), c.wire);
        const Direction beam = turn.back({90, 0});
        EXPECT_LT(angle_between(unit(beam), unit(c.beam)), 1e-5)
            << c.beam.theta << " " << c.beam.phi;
        // The wire lies in the plane the turned x and y span.
        const Vec x = unit(turn.back({90, 0})), y = unit(turn.back({90, 90}));
        const Vec normal{x.y * y.z - x.z * y.y, x.z * y.x - x.x * y.z, x.x * y.y - x.y * y.x};
        EXPECT_NEAR(normal.x * c.wire.x + normal.y * c.wire.y + normal.z * c.wire.z, 0, 1e-6)
            << c.beam.theta << " " << c.beam.phi;
    }
    EXPECT_EQ((Rotation{90, 0, 12.5}).card(), "GM 0 0 90 0 12.5 0 0 0 0");
}

TEST(PatternTest, RpCards) {
    struct Case {
        CutLine line;
        const char* card;
    };
    const Case cases[] = {
        {{true, 90, 0}, "RP 0 181 2 1000 0 0 1 180"},
        {{false, 90, 0}, "RP 0 1 360 1000 90 0 0 1"},
        {{true, 37.5, 12.25}, "RP 0 180 2 1000 0.5 12.25 1 180"},
        {{false, 37.5, 12.25}, "RP 0 1 360 1000 37.5 0.25 0 1"},
        {{true, 90, 0, true}, "RP 0 91 2 1000 0 0 1 180"},
        {{false, 90, 0, true}, "RP 0 1 181 1000 90 0 0 1"},
    };
    for (const Case& c : cases) EXPECT_EQ(c.line.card(), c.card);
    EXPECT_EQ(grid_card(5), "RP 0 37 72 1000 0 0 5 5");
    EXPECT_EQ(grid_card(5, true), "RP 0 19 37 1000 0 0 5 5");
    EXPECT_EQ(grid_card(2.5), "RP 0 73 144 1000 0 0 2.5 2.5");
}

// A lobe whose -3 dB points lie 30 degrees either side of its top.
double lobe(double off_degrees) {
    const double c = std::cos(off_degrees * 1.5 * pi / 180);
    return std::abs(off_degrees) >= 60 ? -40 : 10 + 10 * std::log10(std::max(c * c, 1e-4));
}

// The samples nec2c gives for a cut's RP card, with a gain by direction.
Pattern sampled(const CutLine& line, const std::function<double(Direction)>& gain,
                double highest_theta = 180) {
    Pattern p;
    if (line.meridian) {
        for (double phi : {line.phi, line.phi + 180}) {
            for (double t = line.theta - std::floor(line.theta); t <= highest_theta; t += 1) {
                p.push_back({t, phi, gain({t, phi})});
            }
        }
    } else {
        for (int k = 0; k < 360; ++k) {
            const double phi = line.phi - std::floor(line.phi) + k;
            p.push_back({line.theta, phi, gain({line.theta, phi})});
        }
    }
    return p;
}

double off_beam(Direction d, Direction beam) { return angle_between(unit(d), unit(beam)); }

TEST(PatternTest, BeamwidthOnEitherKindOfCut) {
    for (const Direction beam : {Direction{90, 0}, Direction{90, 200}, Direction{40, 30}}) {
        auto gain = [&](Direction d) { return lobe(off_beam(d, beam)); };
        const CutLine meridian{true, beam.theta, beam.phi};
        const Cut m = make_cut(meridian, sampled(meridian, gain));
        EXPECT_NEAR(beamwidth(m, beam), 60, 0.2) << beam.theta << " " << beam.phi;
        if (beam.theta == 90) {
            // A cone through the beam is a great circle only at the horizon.
            const CutLine cone{false, beam.theta, beam.phi};
            const Cut c = make_cut(cone, sampled(cone, gain));
            EXPECT_NEAR(beamwidth(c, beam), 60, 0.2) << beam.phi;
        }
    }
}

TEST(PatternTest, NoBeamwidthWhereTheCutNeverFalls3dB) {
    const CutLine cone{false, 90, 0};
    const Cut omni = make_cut(cone, sampled(cone, [](Direction) { return 2.1; }));
    EXPECT_TRUE(std::isnan(beamwidth(omni, {90, 0})));

    // Over ground nec2c gives the upper half only: a lobe reaching the
    // ground has no -3 dB point on that side.
    const CutLine meridian{true, 70, 0};
    auto low_beam = [](Direction d) { return lobe(off_beam(d, {70, 0})); };
    const Cut upper = make_cut(meridian, sampled(meridian, low_beam, 90));
    EXPECT_TRUE(std::isnan(beamwidth(upper, {70, 0})));
    auto high_beam = [](Direction d) { return lobe(off_beam(d, {40, 0})); };
    const Cut upper2 = make_cut(meridian, sampled(meridian, high_beam, 90));
    EXPECT_NEAR(beamwidth(upper2, {40, 0}), 60, 0.2);
}

TEST(PatternTest, MeridianRunsRoundOnce) {
    const CutLine meridian{true, 90, 10};
    const Cut m = make_cut(meridian, sampled(meridian, [](Direction) { return 0.0; }));
    ASSERT_EQ(m.t.size(), 360u);  // both poles once
    EXPECT_DOUBLE_EQ(m.t[0], 0);
    EXPECT_DOUBLE_EQ(m.t[359], 359);
    EXPECT_DOUBLE_EQ(m.samples[181].phi, 190);  // t = 181: theta 179 on the far half
    EXPECT_DOUBLE_EQ(m.samples[181].theta, 179);
    EXPECT_TRUE(on_cut(m, {45, 190}));
    EXPECT_FALSE(on_cut(m, {45, 191}));
}

TEST(PatternTest, FrontToBackAndFrontToRear) {
    // A beam, a weaker lobe straight behind, a stronger one 120 degrees
    // round, and nothing anywhere else.
    Pattern sphere;
    for (int t = 0; t <= 180; t += 5) {
        for (int p = 0; p < 360; p += 5) {
            double g = -30;
            if (t == 90 && p == 0) g = 10;
            if (t == 90 && p == 180) g = -5;
            if (t == 90 && p == 120) g = 2;
            sphere.push_back({double(t), double(p), g});
        }
    }
    const Cut none;
    const Figures f = analyse({&sphere}, none, none);
    EXPECT_DOUBLE_EQ(f.gain, 10);
    EXPECT_DOUBLE_EQ(f.beam.theta, 90);
    EXPECT_DOUBLE_EQ(f.beam.phi, 0);
    EXPECT_DOUBLE_EQ(f.fb, 15);
    EXPECT_DOUBLE_EQ(f.fr, 8);
    EXPECT_TRUE(std::isnan(f.bw_e));
}

TEST(PatternTest, FrontToBackOfABeamOffTheAxes) {
    Pattern sphere;
    for (int t = 0; t <= 180; t += 5) {
        for (int p = 0; p < 360; p += 5) {
            sphere.push_back({double(t), double(p),
                              (t == 45 && p == 30)     ? 6.0
                              : (t == 135 && p == 210) ? -3.0
                                                       : -20.0});
        }
    }
    const Figures f = analyse({&sphere}, {}, {});
    EXPECT_DOUBLE_EQ(f.fb, 9);
    EXPECT_DOUBLE_EQ(f.fr, 9);
}

// nec2c's "no field" never becomes a figure: not the maximum, not a
// front-to-back of a thousand dB, not a beamwidth worked out from -999.99.
TEST(PatternTest, DirectionsWithoutFieldAreNoFigure) {
    const double none = -std::numeric_limits<double>::infinity();
    Pattern sphere;
    for (int t = 0; t <= 180; t += 5) {
        for (int p = 0; p < 360; p += 5) {
            double g = -20;
            if (t == 90 && p == 0) g = 4;
            if (t == 90 && p == 180) g = none;  // straight behind: nothing
            sphere.push_back({double(t), double(p), g});
        }
    }
    const Figures f = analyse({&sphere}, {}, {});
    EXPECT_DOUBLE_EQ(f.gain, 4);
    EXPECT_TRUE(std::isnan(f.fb));
    EXPECT_DOUBLE_EQ(f.fr, 24);

    Pattern nothing = sphere;
    for (Sample& x : nothing) x.gain = none;
    const Figures g = analyse({&nothing}, {}, {});
    for (double v : {g.gain, g.fb, g.fr, g.bw_e, g.bw_h}) EXPECT_TRUE(std::isnan(v));

    // A lobe falling into a null two degrees either side of its top: the
    // -3 dB points lie between, where the power has halved.
    const CutLine cone{false, 90, 0};
    const Cut c = make_cut(cone, sampled(cone, [&](Direction d) {
                               const double off = off_beam(d, {90, 0});
                               return off < 0.5 ? 0.0 : off < 1.5 ? -1.0 : none;
                           }));
    EXPECT_NEAR(beamwidth(c, {90, 0}), 2 * (1 + (1 - std::pow(10.0, -0.2))), 1e-9);
}

TEST(PatternTest, OverGroundTheBackIsAtTheBeamsElevation) {
    // The upper half only, as nec2c gives it over ground.
    Pattern sky;
    for (int t = 0; t <= 90; t += 5) {
        for (int p = 0; p < 360; p += 5) {
            sky.push_back({double(t), double(p),
                           (t == 70 && p == 0)     ? 12.0
                           : (t == 70 && p == 180) ? -8.0
                           : (t == 90 && p == 180) ? -2.0
                                                   : -20.0});
        }
    }
    EXPECT_DOUBLE_EQ(analyse({&sky}, {}, {}, true).fb, 20);
    // Straight behind lies under the ground; the sample nearest it is the
    // horizon behind.
    EXPECT_DOUBLE_EQ(analyse({&sky}, {}, {}, false).fb, 14);
}

TEST(PatternTest, MirrorImagesCompleteAQuarter) {
    Pattern quarter;
    for (int t = 0; t <= 90; t += 45) {
        for (int p = 0; p <= 180; p += 45)
            quarter.push_back({double(t), double(p), t + p / 1000.0});
    }
    const Pattern all = mirrored(quarter);
    EXPECT_EQ(all.size(), 5u * 8u);  // five thetas, each at eight phis
    auto gain_at = [&](double t, double p) {
        for (const Sample& s : all) {
            if (s.theta == t && s.phi == p) return s.gain;
        }
        return -1.0;
    };
    EXPECT_DOUBLE_EQ(gain_at(135, 45), 45.045);
    EXPECT_DOUBLE_EQ(gain_at(45, 315), 45.045);
    EXPECT_DOUBLE_EQ(gain_at(135, 270), 45.09);
}

}  // namespace
}  // namespace analysis
