#include "nec/elevation.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>

namespace analysis {
namespace {

using Gain = std::function<double(double)>;  // dBi at an elevation, or an azimuth offset
constexpr double no_field = -std::numeric_limits<double>::infinity();

// The vertical cut through an azimuth as nec2c gives it for
// vertical_cut_card: theta 0 to 90 toward the front, then toward the back.
Pattern vertical_cut(double azimuth, const Gain& front, const Gain& back) {
    Pattern p;
    for (double phi : {azimuth, std::fmod(azimuth + 180, 360)}) {
        for (int theta = 0; theta <= 90; ++theta) {
            const double e = 90 - theta;
            p.push_back({double(theta), phi, phi == azimuth || theta == 0 ? front(e) : back(e)});
        }
    }
    return p;
}

// A cone at an elevation, phi 0 to 359; the gain by the offset from the azimuth.
Pattern cone(double elevation, double azimuth, const Gain& gain) {
    Pattern p;
    for (int phi = 0; phi < 360; ++phi) {
        const double off = std::remainder(phi - azimuth, 360.0);
        p.push_back({90 - elevation, double(phi), gain(off)});
    }
    return p;
}

// Lobes of power, peak dBi at an elevation, about 10 degrees wide at -3 dB.
Gain lobes(std::vector<std::pair<double, double>> tops) {
    return [tops](double e) {
        double p = 0;
        for (auto [at, peak] : tops)
            p += std::pow(10.0, (peak - 12 * std::pow((e - at) / 10, 2)) / 10);
        return 10 * std::log10(p);
    };
}

Gain less(Gain g, double db) {
    return [g, db](double e) { return g(e) - db; };
}

TEST(ElevationTest, TheCardsAskForTheVerticalCutAndTheConeAtTheTakeOff) {
    EXPECT_EQ(vertical_cut_card(0), "RP 0 91 2 1000 0 0 1 180");
    EXPECT_EQ(vertical_cut_card(-45), "RP 0 91 2 1000 0 315 1 180");
    EXPECT_EQ(azimuth_cone_card(14.48), "RP 0 1 360 1000 76 0 0 1");
    EXPECT_EQ(azimuth_cone_card(0), "RP 0 1 360 1000 90 0 0 1");
    EXPECT_EQ(elevation_cards(30, 9.6),
              (std::vector<std::string>{"RP 0 91 2 1000 0 30 1 180", "RP 0 1 360 1000 80 0 0 1"}));
    // One wavelength up, the first lobe of image theory; below a quarter
    // wave the zenith.
    EXPECT_NEAR(expected_takeoff(299.792458, 1, Polarisation::Horizontal), 14.4775, 1e-4);
    EXPECT_NEAR(expected_takeoff(14, 15, Polarisation::Horizontal), 20.91, 0.01);
    EXPECT_EQ(expected_takeoff(14, 5, Polarisation::Horizontal), 90);
    EXPECT_EQ(expected_takeoff(14, 15, Polarisation::Vertical), 10);
}

TEST(ElevationTest, TheMainLobeAndAHigherOneWithin3Db) {
    struct Case {
        const char* what;
        Gain front;
        double takeoff, gain;
        double high;  // the high lobe's elevation, NaN for none
    };
    const double none = std::nan("");
    // A horizontal dipole a wavelength over perfect ground: equal lobes.
    const Gain image = [](double e) {
        return 10 * std::log10(4 * std::pow(std::sin(2 * M_PI * std::sin(e * M_PI / 180)), 2)) +
               2.15;
    };
    const Case cases[] = {
        {"image theory", image, 14.4775, 8.17, 48.59},
        {"a high lobe 2 dB down", lobes({{12, 10}, {40, 8}}), 12, 10, 40},
        {"a high lobe 4 dB down", lobes({{12, 10}, {40, 6}}), 12, 10, none},
        {"the high lobe the stronger", lobes({{12, 10}, {40, 11}}), 40, 11, none},
        {"the high lobe alike", lobes({{12, 10}, {40, 10.05}}), 12, 10, 40},
        {"between samples", lobes({{17.4, 9}}), 17.4, 9, none},
        {"on the horizon", lobes({{-3, 5}}), 0, 5 - 12 * 0.09, none},
        {"at the zenith", lobes({{90, 4}}), 90, 4, none},
    };
    for (const Case& c : cases) {
        // Behind, the same 15 dB down; over the zenith no step.
        const Pattern cut = vertical_cut(0, c.front, c.takeoff == 90 ? c.front : less(c.front, 15));
        const ElevationFigures f = elevation_figures({&cut}, 0, {});
        EXPECT_NEAR(f.takeoff, c.takeoff, 0.1) << c.what;
        EXPECT_NEAR(f.gain, c.gain, 0.05) << c.what;
        EXPECT_EQ(f.high_lobe.has_value(), !std::isnan(c.high)) << c.what;
        if (f.high_lobe) {
            EXPECT_NEAR(f.high_lobe->elevation, c.high, 0.1) << c.what;
        }
    }
}

TEST(ElevationTest, GainsAtElevationsAndFbAtTheTakeOff) {
    const Gain front = lobes({{12, 10}, {40, 6}});
    for (double azimuth : {0.0, 135.0, 330.0}) {
        const Pattern cut = vertical_cut(azimuth, front, less(front, 17.5));
        // A sphere beside the cut, much stronger off the azimuth, is not in the cut.
        Pattern sphere;
        for (int theta = 0; theta <= 180; theta += 5) {
            for (int phi = 0; phi < 360; phi += 5) {
                // The same as the cut where the two meet.
                const double off = std::abs(std::remainder(phi - azimuth, 360.0));
                double gain = 30;
                if (theta == 0 || (off < 1e-9 && theta <= 90)) gain = front(90 - theta);
                if (theta > 0 && theta <= 90 && std::abs(off - 180) < 1e-9)
                    gain = front(90 - theta) - 17.5;
                sphere.push_back({double(theta), double(phi), gain});
            }
        }
        const ElevationFigures f =
            elevation_figures({&sphere, &cut}, azimuth, {5, 10, 12.5, 95, -1});
        EXPECT_NEAR(f.takeoff, 12, 0.1) << azimuth;
        EXPECT_NEAR(f.fb, 17.5, 0.05) << azimuth;
        ASSERT_EQ(f.gain_at.size(), 5u);
        EXPECT_NEAR(f.gain_at[0], front(5), 0.01);
        EXPECT_NEAR(f.gain_at[1], front(10), 0.01);
        EXPECT_NEAR(f.gain_at[2], front(12.5), 0.05);
        EXPECT_TRUE(std::isnan(f.gain_at[3]));
        EXPECT_TRUE(std::isnan(f.gain_at[4]));
    }
    // Nothing behind: no F/B to give.
    const Pattern dark = vertical_cut(0, front, [](double) { return no_field; });
    EXPECT_TRUE(std::isnan(elevation_figures({&dark}, 0, {}).fb));
    // No field at all: no take-off angle.
    const Pattern none = vertical_cut(
        0, [](double) { return no_field; }, [](double) { return no_field; });
    const ElevationFigures f = elevation_figures({&none}, 0, {10});
    EXPECT_TRUE(std::isnan(f.takeoff));
    EXPECT_TRUE(std::isnan(f.gain_at[0]));
    EXPECT_EQ(second_cone_card(f), std::nullopt);
}

TEST(ElevationTest, TheAzimuthBeamwidthOnTheConeNearestTheTakeOff) {
    const Gain front = lobes({{12.3, 10}});
    // -3 dB at 35 degrees either side of the azimuth, as the cut has it there.
    const auto round = [&](double elevation) {
        return [=](double off) { return front(elevation) - 3 * std::pow(off / 35, 2); };
    };
    for (double azimuth : {0.0, 200.0}) {
        const Pattern cut = vertical_cut(azimuth, front, less(front, 20));
        const Pattern at_12 = cone(12, azimuth, round(12));
        const Pattern at_20 = cone(20, azimuth, round(20));
        const ElevationFigures f = elevation_figures({&cut, &at_20, &at_12}, azimuth, {});
        EXPECT_NEAR(f.beamwidth, 70, 0.1) << azimuth;
        EXPECT_EQ(f.cone_elevation, 12) << azimuth;
        EXPECT_EQ(second_cone_card(f), std::nullopt) << azimuth;
        // Only a cone far from the take-off: none measured, one to ask for.
        const ElevationFigures far = elevation_figures({&cut, &at_20}, azimuth, {});
        EXPECT_TRUE(std::isnan(far.beamwidth)) << azimuth;
        EXPECT_TRUE(std::isnan(far.cone_elevation)) << azimuth;
        EXPECT_EQ(second_cone_card(far), "RP 0 1 360 1000 78 0 0 1") << azimuth;
    }
}

}  // namespace
}  // namespace analysis
