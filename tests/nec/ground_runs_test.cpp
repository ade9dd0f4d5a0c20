// The deck placed over ground and its figures, against the physics of a
// horizontal half-wave dipole a wavelength up, in the real nec2c.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <complex>

#include "nec/deck.hpp"
#include "nec/elevation.hpp"
#include "nec/engine.hpp"
#include "nec/ground.hpp"
#include "tests/support/analysis/analysis_harness.hpp"

namespace analysis_test {
namespace {

using namespace analysis;

// A wavelength of 1 m; the dipole along y, fed at its middle.
constexpr double mhz = 299.792458;
const std::string dipole =
    "CM horizontal half-wave dipole\nCE\nGW 1 21 0 -0.24 0 0 0.24 0 0.001\n"
    "GE 0\nEX 0 1 11 0 1 0\nEN\n";

NecOutput run(const std::string& deck_text) {
    Engine engine(*find_nec2c());
    return engine.run({{deck_text, 1, std::chrono::seconds(60)}}).at(0);
}

struct OverGround {
    NecOutput output;
    ElevationFigures figures;
};

// The dipole at the height over the ground, asked as the sweep will ask:
// the vertical cut through the beam and the cone at the expected take-off,
// then the cone at the take-off found when that one missed it.
OverGround over(const Ground& ground, double height, Polarisation polarisation) {
    const Deck deck(placed_deck_text(dipole, {height, polarisation, ground}));
    std::vector<std::string> cards{frequency_card(mhz)};
    for (const std::string& card :
         elevation_cards(0, expected_takeoff(mhz, height, polarisation))) {
        cards.push_back(card);
    }
    OverGround result{run(deck.with_cards(cards)), {}};
    std::vector<Pattern> patterns = result.output.frequencies.at(0).patterns;
    auto figures = [&] {
        std::vector<const Pattern*> all;
        for (const Pattern& p : patterns) all.push_back(&p);
        return elevation_figures(all, 0, {5, 10, 15});
    };
    result.figures = figures();
    if (const auto cone = second_cone_card(result.figures)) {
        const NecOutput again = run(deck.with_cards({frequency_card(mhz), *cone}));
        patterns.push_back(again.frequencies.at(0).patterns.at(0));
        result.figures = figures();
    }
    return result;
}

TEST(GroundRuns, OverPerfectGroundTheFirstLobeRisesAsImageTheorySays) {
    REQUIRE_NEC2C();
    const OverGround perfect = over(ground_named("perfect"), 1, Polarisation::Horizontal);
    // nec2c's own segments lie a metre up, along y.
    for (const Segment& s : perfect.output.segments) {
        EXPECT_NEAR(s.z, 1, 1e-4) << s.number;
        EXPECT_NEAR(s.beta, 90, 1e-4) << s.number;
    }
    const ElevationFigures& f = perfect.figures;
    const double first_lobe = std::asin(1.0 / 4) * 180 / M_PI;  // 14.48
    EXPECT_NEAR(f.takeoff, first_lobe, 1.0);
    // The second lobe, sin(el) = 3 lambda / 4h, as strong as the first.
    ASSERT_TRUE(f.high_lobe.has_value());
    EXPECT_NEAR(f.high_lobe->elevation, std::asin(3.0 / 4) * 180 / M_PI, 1.0);
    EXPECT_NEAR(f.high_lobe->gain, f.gain, 0.5);
    // Twice the field of free space: about 6 dB above a dipole's 2.15 dBi.
    EXPECT_NEAR(f.gain, 8.2, 0.5);
    // A dipole radiates alike to either side.
    EXPECT_NEAR(f.fb, 0, 0.1);
    EXPECT_TRUE(std::isfinite(f.beamwidth));
    EXPECT_LE(std::abs(f.cone_elevation - f.takeoff), 0.5);
}

// The take-off angle of a half-wave dipole a wavelength up (at its middle)
// over a flat ground, from the plane-wave reflection of its direct ray:
// the top of |E(el) (1 + R(el) exp(-j 2 k h sin el))|, R the Fresnel
// coefficient of the polarisation (-1 and +1 over a perfect ground).
double fresnel_takeoff(Polarisation polarisation, const Ground& ground) {
    const bool vertical = polarisation == Polarisation::Vertical;
    const std::complex<double> ec(ground.epsilon, -60 * ground.sigma * 1.0);
    double best = -1, takeoff = 0;
    for (int i = 0; i < 9000; ++i) {
        const double el = i / 100.0 * M_PI / 180, s = std::sin(el), c = std::cos(el);
        std::complex<double> r = vertical ? 1.0 : -1.0;
        if (!ground.perfect) {
            const std::complex<double> root = std::sqrt(ec - c * c);
            r = vertical ? (ec * s - root) / (ec * s + root) : (s - root) / (s + root);
        }
        const double element = vertical ? std::cos(M_PI / 2 * s) / c : 1;
        const double field =
            std::abs(element * (1.0 + r * std::exp(std::complex<double>(0, -4 * M_PI * s))));
        if (field > best + 1e-12) best = field, takeoff = i / 100.0;
    }
    return takeoff;
}

TEST(GroundRuns, OverAverageGroundTheTakeOffFollowsTheReflectionAndEveryFigureIsThere) {
    REQUIRE_NEC2C();
    const Ground average = ground_named("average"), perfect = ground_named("perfect");
    const ElevationFigures f = over(average, 1, Polarisation::Horizontal).figures;
    const ElevationFigures ideal = over(perfect, 1, Polarisation::Horizontal).figures;
    // A horizontal wave is reflected less the steeper it falls: the first
    // lobe wins and its top comes a little lower than over a perfect ground.
    EXPECT_NEAR(f.takeoff, fresnel_takeoff(Polarisation::Horizontal, average), 0.3);
    EXPECT_LT(f.takeoff, ideal.takeoff);
    EXPECT_LT(f.gain, ideal.gain);
    EXPECT_FALSE(f.high_lobe.has_value() && f.high_lobe->gain > f.gain);
    for (double figure : {f.gain, f.fb, f.beamwidth, f.cone_elevation}) {
        EXPECT_TRUE(std::isfinite(figure));
    }
    ASSERT_EQ(f.gain_at.size(), 3u);
    EXPECT_LT(f.gain_at[0], f.gain_at[1]);
    EXPECT_LT(f.gain_at[1], f.gain_at[2]);
    EXPECT_LE(f.gain_at[2], f.gain + 1e-9);
    // A vertical one loses the horizon to the real ground (its
    // pseudo-Brewster angle) and rises from it.
    const double vertical = over(average, 1, Polarisation::Vertical).figures.takeoff;
    const double vertical_ideal = over(perfect, 1, Polarisation::Vertical).figures.takeoff;
    EXPECT_NEAR(vertical_ideal, fresnel_takeoff(Polarisation::Vertical, perfect), 1.0);
    EXPECT_NEAR(vertical, fresnel_takeoff(Polarisation::Vertical, average), 1.0);
    EXPECT_GT(vertical, vertical_ideal + 5);
}

TEST(GroundRuns, StoodUpTheStructureMustClearTheGround) {
    REQUIRE_NEC2C();
    // The deck's own segments, before it is placed, as the sweep has them.
    const std::vector<Segment> segments = run(Deck(dipole).with_cards({})).segments;
    const Placement low{0.2, Polarisation::Vertical, ground_named("average")};
    EXPECT_THROW(check_clearance(segments, low), GroundError);
    const Placement clear{1, Polarisation::Vertical, ground_named("perfect")};
    check_clearance(segments, clear);
    const OverGround stood = over(*clear.ground, clear.height, clear.polarisation);
    double lowest = 10, highest = -10;
    for (const Segment& s : stood.output.segments) {
        EXPECT_NEAR(s.alpha, 90, 1e-4) << s.number;
        lowest = std::min(lowest, s.z - s.length / 2);
        highest = std::max(highest, s.z + s.length / 2);
    }
    EXPECT_NEAR(lowest, 0.76, 1e-3);
    EXPECT_NEAR(highest, 1.24, 1e-3);
    EXPECT_TRUE(std::isfinite(stood.figures.takeoff));
}

}  // namespace
}  // namespace analysis_test
