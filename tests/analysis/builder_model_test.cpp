// The builder's model: each element its own tube, segments by the
// wavelength, NEC-2's thin-wire rules on every wire, and a deck that the
// real nec2c and the sweep take and that beams the way the designer's
// deck does.
#include "analysis/builder_model.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <regex>

#include "analysis/sweep.hpp"
#include "designer/calc/calculation.hpp"
#include "designer/entry/basis.hpp"
#include "designer/files/nec_deck.hpp"
#include "designer/units.hpp"
#include "nec/deck.hpp"
#include "tests/support/analysis/analysis_harness.hpp"
#include "tests/support/nec2c.hpp"
#include "tests/support/work_dir.hpp"

namespace {

using namespace analysis;

// The tests fill this by position, so the order of the fields is part of every design below: {50,
// 54, 0.9f, 0.15f, 6, 25, 12, 200} is F1 50, FH 54, TAU 0.9, SIGMA 0.15, six elements, 25 mm at
// the rear, 12 mm at the front and ZCHAR 200. Diameters are in millimetres here and become inches
// in calculated().
struct Basis {
    float F1, FH, TAU, SIGMA;
    int N;
    float rear_mm, front_mm;
    float ZCHAR;
};

// Through the designer's own calculation, as a design file is.
designer::Design calculated(const Basis& b) {
    designer::Design g;
    g.F1 = b.F1;
    g.FH = b.FH;
    g.FA = 1.3f * b.FH;
    g.TAU = b.TAU;
    g.SIGMA = b.SIGMA;
    g.N = float(b.N);
    g.DIAR = designer::inches_from_millimetres(b.rear_mm);
    g.DIAF = designer::inches_from_millimetres(b.front_mm);
    // The mean of the two ends has to be there before L[1] is worked out from it below.
    g.DIA = (g.DIAR + g.DIAF) / 2;
    g.ZCHAR = b.ZCHAR;
    g.METRIC = "Y";
    // The designer's arrays are filled from index 1. L[1] needs F1 and DIA, and D[1] needs L[1],
    // so both follow the fields above and come before compute_design. With SIGMA 0.15, D[1] is 0.3
    // of L[1].
    g.L[1] = designer::longest_element(g.F1, g.DIA);
    g.D[1] = g.SIGMA * 2 * g.L[1];
    // An empty string means the design was accepted. EXPECT and not ASSERT, because gtest's ASSERT
    // macros return void and this function returns a Design; after a refusal the test goes on with
    // what is in g.
    EXPECT_EQ(designer::compute_design(g), "");
    return g;
}

// Tests below write this design's numbers out again: six wires, the 200 ohm feeder, the 50 to 54
// MHz sweep and the 12 and 25 mm end tubes. A change here has to be carried through to them.
const Basis six_metre{50, 54, 0.9f, 0.15f, 6, 25, 12, 200};

// Segments are cut for the top of the band, where the wavelength is shortest and the limit on a
// segment's length tightest. No stock of tubes is set, so the elements keep the diameters of the
// taper.
ModelSettings at(double top_mhz) {
    ModelSettings s;
    s.segments.at_mhz = top_mhz;
    return s;
}

TEST(BuilderModelTest, TheGeometryIsTheDesignersInMetres) {
    const designer::Design g = calculated(six_metre);
    const DesignGeometry d = design_geometry(g);
    ASSERT_EQ(d.length_m.size(), 6u);
    EXPECT_EQ(d.x_m[0], 0);
    // The design is in inches, hence 0.0254, and counts its elements from 1 where the geometry
    // counts from 0: L[6] is length_m[5]. The tolerances leave room for the designer's float
    // arithmetic.
    EXPECT_NEAR(d.x_m[5], g.BL * 0.0254, 1e-6);
    EXPECT_NEAR(d.length_m[0], g.L[1] * 0.0254, 1e-9);
    EXPECT_NEAR(d.length_m[5], g.L[6] * 0.0254, 1e-9);
    EXPECT_NEAR(d.rear_diameter_m, 0.025, 1e-7);
    EXPECT_NEAR(d.front_diameter_m, 0.012, 1e-7);
    EXPECT_EQ(d.feeder_ohm, 200);
}

TEST(BuilderModelTest, TheTaperRunsFromTheRearDiameterToTheFront) {
    struct Case {
        std::vector<double> lengths;
        double rear, front;
    };
    const std::vector<Case> cases = {
        {{3, 2.7, 2.43, 2.187, 1.9683}, 0.025, 0.012},
        {{3, 2.7, 2.43, 2.187, 1.9683}, 0.012, 0.025},  // a free taper, the front thicker
        {{3, 2.7, 2.43}, 0.01, 0.01},
        {{0.36, 0.33, 0.33, 0.3, 0.21}, 0.05, 0.01},
    };
    for (const Case& c : cases) {
        const std::vector<double> d = taper_diameters(c.lengths, c.rear, c.front);
        ASSERT_EQ(d.size(), c.lengths.size());
        // The ends are compared exactly: they must be the given diameters themselves, not values
        // that went through the interpolation and its rounding.
        EXPECT_EQ(d.front(), c.rear);
        EXPECT_EQ(d.back(), c.front);
        for (std::size_t k = 1; k < d.size(); ++k) {
            // Equal ends take this branch too. With 0.01 at both, a sequence that never rises and
            // has to finish where it began can only be 0.01 throughout.
            if (c.rear >= c.front) {
                EXPECT_LE(d[k], d[k - 1]) << k;
            } else {
                EXPECT_GE(d[k], d[k - 1]) << k;
            }
            // In the last case two elements are both 0.33 long. The taper goes by length and not
            // by position, so they must get the same tube to the last bit.
            if (c.lengths[k] == c.lengths[k - 1]) {
                EXPECT_EQ(d[k], d[k - 1]);
            }
        }
    }
    // Ends in the ratio of the end lengths: every element in proportion.
    const std::vector<double> lengths{3, 2.7, 2.43, 2.187};
    // The front diameter comes to 0.02187, so diameter over length is 0.01 at both ends, and the
    // elements between must keep that ratio: 2.7 m gets 0.027.
    const std::vector<double> d = taper_diameters(lengths, 0.03, 0.03 * 2.187 / 3);
    for (std::size_t k = 0; k < d.size(); ++k) EXPECT_NEAR(d[k] / lengths[k], 0.01, 1e-12) << k;
    // One element is both rear and front; the rear diameter wins.
    EXPECT_EQ(taper_diameters({3}, 0.02, 0.01), std::vector<double>{0.02});
}

TEST(BuilderModelTest, EachElementTheStockedTubeNearestItsTaper) {
    const std::vector<double> stock{0.006, 0.008, 0.01, 0.012};
    struct Case {
        double taper, tube;
    };
    // Between 6 and 8 mm the change comes at 7: 6.9 is 0.9 from the one and 1.1 from the other. A
    // taper outside the stock, 2 or 30 mm, gets the thinnest or the thickest tube and is not
    // refused.
    for (const Case& c : std::vector<Case>{{0.0069, 0.006},
                                           {0.0071, 0.008},
                                           {0.007, 0.008},  // as near to both: the thicker
                                           {0.002, 0.006},
                                           {0.03, 0.012}}) {
        EXPECT_EQ(nearest_tube(c.taper, stock), c.tube) << c.taper;
    }
    const DesignGeometry d = design_geometry(calculated(six_metre));
    ModelSettings s = at(54);
    s.tubes_m = {0.012, 0.016, 0.02, 0.025};
    const BuilderModel stocked = builder_model(d, s);
    // The same design without a stock gives the taper's own diameters, which the stocked model
    // must have rounded one by one.
    const BuilderModel tapered = builder_model(d, at(54));
    for (std::size_t k = 0; k < stocked.elements.size(); ++k) {
        EXPECT_EQ(stocked.elements[k].diameter_m,
                  nearest_tube(tapered.elements[k].diameter_m, s.tubes_m))
            << k;
    }
    // Exact, as a stocked element has the very number from the list, while the design's own 25 mm
    // has been through inches and float.
    EXPECT_EQ(stocked.elements.front().diameter_m, 0.025);
    EXPECT_EQ(stocked.elements.back().diameter_m, 0.012);
}

TEST(BuilderModelTest, SegmentsOfAtMostAWentiethWavelengthOddAndAtLeastNine) {
    // At 299.792458 MHz the wavelength is 1 m: a segment at most 5 cm.
    SegmentRule rule;
    rule.at_mhz = 299.792458;
    struct Case {
        double length;
        int segments;
    };
    // 0.45 m is exactly nine segments of 5 cm. 0.46 m needs 9.2, so ten, and the next odd number
    // is 11. 1.0 m needs 20 and gets 21, which still serves for 1.001 m. At 0.1 m two would do,
    // and the minimum of nine decides.
    for (const Case& c : std::vector<Case>{
             {0.1, 9}, {0.45, 9}, {0.46, 11}, {0.55, 11}, {0.6, 13}, {1.0, 21}, {1.001, 21}}) {
        EXPECT_EQ(segments_for(c.length, rule), c.segments) << c.length;
    }
    // Whatever the length: odd, at least nine, short enough, and no more
    // than the rule needs.
    for (double length = 0.01; length < 5; length *= 1.07) {
        const int n = segments_for(length, rule);
        EXPECT_EQ(n % 2, 1) << length;
        EXPECT_GE(n, 9) << length;
        // The small factor is for lengths that land on the limit, such as 0.55 m in 11 segments,
        // where rounding may put the quotient a hair above 0.05.
        EXPECT_LE(length / n, 0.05 * (1 + 1e-9)) << length;
        // The next smaller odd count, n - 2, must break the limit, or the rule has cut too finely.
        // At nine segments the minimum decides instead, so those lengths are left out.
        if (n > 10) {
            EXPECT_GT(length / (n - 2), 0.05) << length;
        }
    }
    // The rear element of a 10-30 MHz design at the top of the band.
    rule.at_mhz = 30;
    // The wavelength is about 9.99 m and a segment at most 0.4997 m: 15.2 m needs 30.4 segments,
    // so 31.
    const int n = segments_for(15.2, rule);
    EXPECT_LE(15.2 / n / wavelength_m(30), 0.05);
    EXPECT_GT(n, 15);
}

TEST(BuilderModelTest, TheThinWireRulesClassifyEachWire) {
    struct Case {
        double segment, radius;
        WireFit fit;
        // Only the beginning of the expected text: the check below accepts whatever follows it.
        const char* reason;
    };
    // At 299.792458 MHz: a radius of 0.01 wavelengths is 1 cm.
    const std::vector<Case> cases = {
        {0.08, 0.01, WireFit::Thin, ""},
        {0.0799, 0.01, WireFit::Extended,
         "segments 7.99 radii long, where the thin-wire kernel needs 8"},
        {0.02, 0.01, WireFit::Extended, "segments 2 radii long"},
        {0.0199, 0.01, WireFit::Broken,
         "segments 1.99 radii long, where even the extended kernel needs 2"},
        {0.2, 0.0101, WireFit::Broken,
         "radius 0.0101 wavelengths at 299.792458 MHz, over the 0.01"},
        {0.015, 0.0101, WireFit::Broken,
         "segments 1.49 radii long, where even the extended kernel needs 2; radius 0.0101"},
    };
    // Both limits belong to the better side: exactly 8 radii is still Thin and exactly 2 still
    // Extended. The radius is judged apart from the ratio, so 0.2 over 0.0101, nearly 20 radii, is
    // Broken all the same, and a wire that fails both rules gives both reasons, the ratio first.
    for (const Case& c : cases) {
        const WireCheck w = check_wire(c.segment, c.radius, 299.792458);
        EXPECT_EQ(w.fit, c.fit) << c.segment << " " << c.radius;
        EXPECT_NEAR(w.ratio, c.segment / c.radius, 1e-12);
        EXPECT_EQ(w.reason.rfind(c.reason, 0), 0u) << w.reason;
        // An empty prefix matches any text, so the check above says nothing for a Thin wire; this
        // one makes sure that it has no reason and that the others do.
        EXPECT_EQ(w.reason.empty(), c.fit == WireFit::Thin) << w.reason;
    }
}

// 10 to 50 mm tubing at 420-450 MHz: the rear elements are far too thick
// for any kernel, the front ones need the extended kernel.
TEST(BuilderModelTest, ThickTubesAtUhfNeedTheExtendedKernelOrBreakTheRules) {
    const BuilderModel m = builder_model(
        design_geometry(calculated({420, 450, 0.9f, 0.15f, 8, 50, 10, 200})), at(450));
    ASSERT_EQ(m.checks.size(), 8u);
    EXPECT_EQ(m.kernel, Kernel::Extended);
    for (const AntennaElement& e : m.elements) {
        EXPECT_LE(e.length_m / e.segments, 0.05 * wavelength_m(450));
    }
    const std::vector<WireCheck> broken = violations(m.checks);
    ASSERT_FALSE(broken.empty());
    // Elements are numbered from 1 at the rear. A segment is at most a twentieth of 666 mm, 33.3
    // mm, and the rear radius is 25 mm, so the ratio cannot pass 1.33.
    EXPECT_EQ(broken.front().element, 1);
    EXPECT_LT(broken.front().ratio, 2);
    EXPECT_NE(broken.front().reason.find("even the extended kernel"), std::string::npos);
    EXPECT_EQ(m.checks.back().element, 8);
    // The front radius is 5 mm: 33.3 / 5 is 6.7 at most, short of the 8 the thin-wire kernel needs
    // but well over 2.
    EXPECT_EQ(m.checks.back().fit, WireFit::Extended) << m.checks.back().ratio;
    EXPECT_NE(model_deck(m, "uhf").find("\nGE 0\nEK 0\nEX "), std::string::npos);
    // Thin tubes at 50-54 MHz keep the thin-wire kernel, and no EK card.
    const BuilderModel thin = builder_model(design_geometry(calculated(six_metre)), at(54));
    EXPECT_EQ(thin.kernel, Kernel::Thin);
    EXPECT_TRUE(violations(thin.checks).empty());
    EXPECT_EQ(model_deck(thin, "six").find("EK"), std::string::npos);
}

TEST(BuilderModelTest, TheDeckHasAWireAnElementTheSourceInFrontAndTheCrossedFeeder) {
    const BuilderModel m = builder_model(design_geometry(calculated(six_metre)), at(54));
    const std::string text = model_deck(m, "six metres");
    const Deck deck(text);  // raises DeckError for what nec2c would refuse
    EXPECT_TRUE(deck.has_source());
    EXPECT_TRUE(deck.free_space());
    // The deck asks for no frequency and no pattern of its own; whoever runs it adds those cards,
    // as cut_deck does below.
    EXPECT_FALSE(deck.frequency_range().has_value());
    EXPECT_EQ(text.find("\nRP"), std::string::npos);
    // The literal minus before the fourth field holds each wire to run from -y to +y. The later
    // comparisons of fields 3 with 5 and 4 with 6 then make it parallel to the y axis and centred
    // on the boom. The last field is a radius, hence the doubling there.
    const std::regex gw(R"(GW (\d+) (\d+) (\S+) -(\S+) 0 (\S+) (\S+) 0 (\S+))");
    std::size_t wires = 0;
    for (const std::string& line : testing_support::split_at_ends(text, "\n")) {
        std::smatch w;
        if (line.rfind("GW", 0) != 0) continue;
        ASSERT_TRUE(std::regex_match(line, w, gw)) << line;
        ASSERT_LT(wires, m.elements.size());
        const AntennaElement& e = m.elements[wires++];
        // The index has already moved on, so the wires' tags must count 1, 2, 3 in the order of
        // the elements.
        EXPECT_EQ(std::stoul(w[1]), wires);
        EXPECT_EQ(std::stoi(w[2]), e.segments);
        EXPECT_EQ(w[3], w[5]);
        EXPECT_EQ(w[4], w[6]);
        EXPECT_NEAR(std::stod(w[3]), e.x_m, 1e-8);
        EXPECT_NEAR(std::stod(w[4]) * 2, e.length_m, 1e-8);
        EXPECT_NEAR(std::stod(w[7]) * 2, e.diameter_m, 1e-10);
    }
    EXPECT_EQ(wires, 6u);
    // An odd count n has its middle segment at (n + 1) / 2: 6 of 11. The source sits there on
    // element 6, the front one.
    const int middle = (m.elements.back().segments + 1) / 2;
    EXPECT_NE(text.find("\nEX 0 6 " + std::to_string(middle) + " 0 1 0\n"), std::string::npos);
    for (int k = 1; k < 6; ++k) {
        const std::string from = std::to_string((m.elements[k - 1].segments + 1) / 2);
        const std::string to = std::to_string((m.elements[k].segments + 1) / 2);
        // In a TL card a negative impedance stands for a line with its conductors crossed, and a
        // length of 0 for the straight distance between the two segments. Each line joins the
        // middles of neighbouring elements.
        EXPECT_NE(text.find("\nTL " + std::to_string(k) + " " + from + " " + std::to_string(k + 1) +
                            " " + to + " -200 0 0 0 0 0\n"),
                  std::string::npos)
            << k;
    }
}

// One frequency and the horizontal cut, with no table of normalised gains
// (whose rows read like the pattern's).
std::string cut_deck(const std::string& deck, double mhz) {
    // Ten angles in steps of 20 degrees from phi 0, along +x from the rear element towards the
    // front. The first gain nec2c prints is therefore the forward one, which the tests read with
    // total_gain.at(0).
    return Deck(deck).with_cards({frequency_card(mhz), "RP 0 1 10 1000 90 0 0 20 0 0"});
}

std::string cut_deck(const BuilderModel& m, double mhz) {
    return cut_deck(model_deck(m, "cut"), mhz);
}

TEST(BuilderModelTest, Nec2cBeamsItForwardAsTheDesignersDeck) {
    REQUIRE_NEC2C();
    testing_support::ScopedTempDir dir;
    const designer::Design g = calculated(six_metre);
    const BuilderModel m = builder_model(design_geometry(g), at(54));
    testing_support::write_file("model.nec", cut_deck(m, 52));
    const testing_support::NecResult model = testing_support::run_nec2c("model.nec");
    EXPECT_TRUE(testing_support::nec2c_accepts(model));
    int segments = 0;
    for (const AntennaElement& e : m.elements) segments += e.segments;
    // nec2c's own count has to agree, or it has cut the wires otherwise than the model meant.
    EXPECT_EQ(model.segments, segments);

    designer::NecDeckOptions o;
    o.CM1 = o.CM2 = o.CM3 = o.CETEXT = "designer";
    o.FMODEL = 52;
    // The designer's deck goes through the same cut_deck, which drops its requests for output, so
    // both runs print one frequency and the same ten angles.
    testing_support::write_file("designer.nec",
                                cut_deck(designer::deck_text(designer::nec_deck(g, o)), 52));
    const testing_support::NecResult theirs = testing_support::run_nec2c("designer.nec");
    EXPECT_TRUE(testing_support::nec2c_accepts(theirs));
    // One antenna, its tubes apart: the same beam within a decibel.
    EXPECT_NEAR(model.total_gain.at(0), theirs.total_gain.at(0), 1);
}

SweepResult swept(const BuilderModel& m) {
    SweepSettings s;
    s.from = 50;
    s.to = 54;
    s.points = 3;
    s.z0 = {200, 50};
    s.step = 10;
    s.chunks = 2;
    // No refinement, so the sweep gives just the three points asked for, 50, 52 and 54 MHz, and
    // the test can count on them.
    s.levels = 0;
    // The beam is sought along +x, at theta 90 and phi 0, and the wires lie along y, as model_deck
    // writes them.
    s.beam = Direction{90, 0};
    s.wire = Vec{0, 1, 0};
    s.symmetric = true;
    // The result of find_nec2c is dereferenced at once, so a test must have passed REQUIRE_NEC2C
    // before it calls this.
    Engine engine(*find_nec2c());
    return run_sweep(Deck(model_deck(m, "sweep")), s, engine);
}

TEST(BuilderModelTest, TheSweepFindsAFiniteFeedAndMoreGainForwardThanBack) {
    REQUIRE_NEC2C();
    const BuilderModel m = builder_model(design_geometry(calculated(six_metre)), at(54));
    const SweepResult r = swept(m);
    // The wires as nec2c cut them (and print them, to 0.1 mm) are
    // the model's.
    const std::vector<WireCheck> structure = check_structure(r.structure, 54);
    ASSERT_EQ(structure.size(), m.checks.size());
    for (std::size_t k = 0; k < structure.size(); ++k) {
        EXPECT_EQ(structure[k].element, m.checks[k].element);
        EXPECT_NEAR(structure[k].ratio, m.checks[k].ratio, m.checks[k].ratio * 1e-2) << k;
        EXPECT_EQ(structure[k].fit, m.checks[k].fit) << k;
    }
    ASSERT_EQ(r.points.size(), 3u);
    for (const Point& p : r.points) {
        EXPECT_TRUE(std::isfinite(p.z.real()) && std::isfinite(p.z.imag())) << p.mhz;
        EXPECT_GT(p.z.real(), 0) << p.mhz;
        EXPECT_GT(p.figures.gain, 4) << p.mhz;
        EXPECT_LT(p.figures.gain, 12) << p.mhz;
        EXPECT_GT(p.figures.fb, 6) << p.mhz;
        EXPECT_LT(std::abs(p.figures.beam.phi), 10) << p.mhz;
    }
}

// The designer's deck gives every element the average diameter, so the
// two ends can trade places unseen; the model's deck cannot.
TEST(BuilderModelTest, SwappingTheRearAndFrontDiametersChangesTheModel) {
    REQUIRE_NEC2C();
    Basis swapped = six_metre;
    std::swap(swapped.rear_mm, swapped.front_mm);
    const designer::Design g = calculated(six_metre), s = calculated(swapped);
    designer::NecDeckOptions o;
    // The mean of 25 and 12 mm is 18.5 mm whichever comes first, so both designs start from the
    // same DIA and their decks must match exactly.
    EXPECT_EQ(designer::nec_deck(g, o), designer::nec_deck(s, o));

    const BuilderModel a = builder_model(design_geometry(g), at(54));
    const BuilderModel b = builder_model(design_geometry(s), at(54));
    EXPECT_NE(model_deck(a, "x"), model_deck(b, "x"));
    EXPECT_EQ(b.elements.front().diameter_m, a.elements.back().diameter_m);
    testing_support::ScopedTempDir dir;
    testing_support::write_file("a.nec", cut_deck(a, 50));
    testing_support::write_file("b.nec", cut_deck(b, 50));
    const double ga = testing_support::run_nec2c("a.nec").total_gain.at(0);
    const double gb = testing_support::run_nec2c("b.nec").total_gain.at(0);
    // Different deck text alone could be a matter of formatting; the gain has to move as well, by
    // more than 0.05 dB.
    EXPECT_GT(std::abs(ga - gb), 0.05) << ga << " " << gb;
}

// Twice the segments, each still with a middle one, may take the segments
// below 8 radii: a 6 mm rear tube at 450 MHz is thin at 11 segments and
// not at 23.
TEST(BuilderModelTest, TwiceTheSegmentsAreCheckedAgain) {
    const BuilderModel m = builder_model(
        design_geometry(calculated({420, 450, 0.92f, 0.16f, 10, 6, 3, 300})), at(450));
    ASSERT_EQ(m.kernel, Kernel::Thin);
    const BuilderModel twice = doubled(m);
    ASSERT_EQ(twice.elements.size(), m.elements.size());
    for (std::size_t k = 0; k < m.elements.size(); ++k) {
        // Twice n would be even and have no middle segment for the source and the feeder, hence
        // the one more: 11 becomes 23.
        EXPECT_EQ(twice.elements[k].segments, 2 * m.elements[k].segments + 1);
        EXPECT_EQ(twice.elements[k].diameter_m, m.elements[k].diameter_m);
    }
    EXPECT_EQ(twice.kernel, Kernel::Extended);
    // Eleven segments of at most 33.3 mm make a rear element of at most 367 mm. Cut in 23, its
    // segments are at most 16 mm, about 5.3 radii of 3 mm, so the kernel has to be chosen anew.
    EXPECT_LT(twice.checks.front().ratio, 8);
    const std::string deck = model_deck(twice, "twice");
    EXPECT_NE(deck.find("\nEK 0\n"), std::string::npos);
    // The middle moves with the count: of 9 segments it is the 5th, of 19 the 10th. A source card
    // kept from the first model would feed the element off its centre.
    const int middle = (twice.elements.back().segments + 1) / 2;
    EXPECT_NE(deck.find("\nEX 0 10 " + std::to_string(middle) + " 0 1 0\n"), std::string::npos)
        << deck;
}

TEST(BuilderModelTest, ARecordAloneRebuildsTheDeck) {
    ModelSettings s = at(450);
    // With the 10 mm tube at the rear, a segment is at most 33.3 / 5 = 6.7 radii long, so the
    // thin-wire kernel will not do and the record is tried on a model that needs more than the
    // default.
    s.tubes_m = {0.003, 0.004, 0.006, 0.008, 0.01};
    const BuilderModel m =
        builder_model(design_geometry(calculated({420, 450, 0.92f, 0.16f, 10, 10, 3, 300})), s);
    AntennaRecord r;
    r.operating_band_mhz = {420, 450};
    r.program = {"korva-opt", "test"};
    put_model(r, m);
    // Through the text and back, so that what is compared has survived being written and read, not
    // just being held in memory.
    const AntennaRecord back = read_record(record_text(r));
    const BuilderModel rebuilt = record_model(back);
    EXPECT_EQ(model_deck(rebuilt, "uhf"), model_deck(m, "uhf"));
    // The kernel and the checks are compared besides the deck, since the deck's text does not show
    // how each wire was judged.
    EXPECT_EQ(rebuilt.kernel, m.kernel);
    ASSERT_EQ(rebuilt.checks.size(), m.checks.size());
    for (std::size_t k = 0; k < m.checks.size(); ++k) {
        EXPECT_EQ(rebuilt.checks[k].fit, m.checks[k].fit) << k;
        EXPECT_EQ(rebuilt.checks[k].element, int(k) + 1);
    }
}

}  // namespace
