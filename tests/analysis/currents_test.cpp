// The structure as nec2c segments it and the currents on it, from the
// built korva-nec's --currents file: checked against the physics of a
// dipole and a log-periodic array, and against the geometry the cards of a
// deck describe.
#include <gtest/gtest.h>

#include <cmath>
#include <map>

#include "tests/support/analysis/analysis_harness.hpp"
#include "tests/support/work_dir.hpp"

namespace analysis_test {
namespace {

constexpr double pi = 3.14159265358979323846;

struct Row {
    double mhz;
    int tag, segment;
    double x, y, z, length, re, im, mag, phase;
};

std::vector<Row> currents(const std::vector<std::string>& args) {
    std::vector<std::string> all = args;
    all.push_back("--currents");
    all.push_back("i.csv");
    const Outcome r = run_korva_nec(all);
    EXPECT_EQ(r.status, 0) << r.err;
    const auto rows = csv_rows(read_file("i.csv"));
    EXPECT_EQ(rows.front(),
              (std::vector<std::string>{"mhz", "tag", "segment", "x_m", "y_m", "z_m", "length_m",
                                        "i_real", "i_imag", "i_mag", "i_phase_deg"}));
    std::vector<Row> out;
    for (std::size_t i = 1; i < rows.size(); ++i) {
        const auto& c = rows[i];
        out.push_back({std::stod(c[0]), std::stoi(c[1]), std::stoi(c[2]), std::stod(c[3]),
                       std::stod(c[4]), std::stod(c[5]), std::stod(c[6]), std::stod(c[7]),
                       std::stod(c[8]), std::stod(c[9]), std::stod(c[10])});
    }
    return out;
}

// A half-wave dipole: the current largest at the feed and falling off
// towards the ends as sin(k (h - |z|)), the same on both halves.
TEST(CurrentsTest, AHalfWaveDipole) {
    REQUIRE_NEC2C();
    ScopedTempDir dir;
    write_file("dipole.nec",
               "CM\nCE\nGW 1 21 0 0 -0.5 0 0 0.5 0.001\nGE 0\nEX 0 1 11 0 1 0\n"
               "FR 0 1 0 0 142 0\nEN\n");
    const std::vector<Row> rows = currents({"dipole.nec", "--points", "3"});
    std::map<double, std::vector<Row>> by_frequency;
    for (const Row& r : rows) by_frequency[r.mhz].push_back(r);
    ASSERT_GE(by_frequency.size(), 3u);
    for (const auto& [mhz, segments] : by_frequency) {
        ASSERT_EQ(segments.size(), 21u) << mhz;
        const double k = 2 * pi * mhz / 299.792458, h = 0.5;
        const double feed = segments[10].mag;
        // Up to a half wavelength the feed carries the most; longer, the
        // top of the sine moves out along each half.
        const bool short_of_half_a_wave = k * h <= pi / 2;
        for (const Row& s : segments) {
            EXPECT_NEAR(std::hypot(s.re, s.im), s.mag, 1e-5 * feed);
            if (short_of_half_a_wave) {
                EXPECT_LE(s.mag, feed) << mhz << " segment " << s.segment;
            }
            const Row& mirror = segments[std::size_t(21 - s.segment)];
            EXPECT_NEAR(s.mag, mirror.mag, 1e-9) << mhz;
            EXPECT_NEAR(s.z, -mirror.z, 1e-9);
            const double model = std::sin(k * (h - std::abs(s.z))) / std::sin(k * h);
            EXPECT_NEAR(s.mag / feed, model, 0.08) << mhz << " at z " << s.z;
        }
        for (std::size_t i = 0; i < 10 && short_of_half_a_wave; ++i) {
            EXPECT_LT(segments[i].mag, segments[i + 1].mag);
        }
    }
}

// A log-periodic array radiates from the elements near half a wavelength
// long: the largest current at an element's feed point (the middle of each
// element) moves from the long elements at the bottom of the band to the
// short ones at the top.
TEST(CurrentsTest, TheActiveRegionOfTheTypicalDesign) {
    REQUIRE_NEC2C();
    ScopedTempDir dir;
    testing_support::copy_fixture("designer/typical.lpd");
    const std::vector<Row> rows = currents({"typical.lpd", "--points", "3"});
    std::map<int, double> length;                  // by tag
    std::map<double, std::map<int, double>> feed;  // by frequency, by tag
    std::map<int, std::vector<const Row*>> segments;
    for (const Row& r : rows) {
        if (r.mhz == rows.front().mhz) {
            length[r.tag] += r.length;
            segments[r.tag].push_back(&r);
        }
    }
    for (const Row& r : rows) {
        const auto& of_tag = segments[r.tag];
        if (r.segment == of_tag[of_tag.size() / 2]->segment) feed[r.mhz][r.tag] = r.mag;
    }
    ASSERT_EQ(length.size(), 11u);
    auto active = [&](double mhz) {
        const auto& f = feed.at(mhz);
        return std::max_element(f.begin(), f.end(),
                                [](const auto& a, const auto& b) { return a.second < b.second; })
            ->first;
    };
    const int low = active(14), high = active(30);
    EXPECT_GT(length[low], length[high]);
    // The radiating element: near a half wavelength, never the fed one at
    // the front at the bottom of the band.
    for (const auto& [mhz, tag] : {std::pair{14.0, low}, std::pair{30.0, high}}) {
        const double half_wave = 299.792458 / mhz / 2;
        EXPECT_NEAR(length[tag] / half_wave, 1, 0.3) << mhz;
    }
    const double longest = std::max_element(length.begin(), length.end(), [](auto a, auto b) {
                               return a.second < b.second;
                           })->second;
    EXPECT_GT(length[low], 0.6 * longest);
    EXPECT_LT(length[high], 0.6 * longest);
}

// Every geometry card, made by the test: an arc, a helix moved by GM, a
// wire, all reflected by GX.  The segments are nec2c's, placed where the
// cards say, not the straight wires alone.
TEST(CurrentsTest, TheStructureOfEveryGeometryCard) {
    REQUIRE_NEC2C();
    ScopedTempDir dir;
    write_file("cards.nec",
               "CM every geometry card\nCE\nGA 1 8 0.5 0 90 0.002\n"
               "GH 2 16 0.1 0.4 0.05 0.05 0.05 0.05 0.001\nGM 0 0 0 0 0 1 0 0 2\n"
               "GW 3 5 0 0.3 0.1 0 0.3 0.5 0.001\nGX 10 001\nGE 0\nEX 0 3 3 0 1 0\n"
               "FR 0 1 0 0 300 0\nEN\n");
    std::vector<Row> rows = currents({"cards.nec", "--points", "2"});
    const double first = rows.front().mhz;
    std::erase_if(rows, [&](const Row& r) { return r.mhz != first; });

    struct Expected {
        int tag;
        double x, y, z, length;
    };
    std::vector<Expected> expected;
    // The arc: chords of a circle of 0.5 in the xz plane, 0 to 90 degrees.
    for (int i = 0; i < 8; ++i) {
        const double a = (i + 0.5) * pi / 2 / 8, half = pi / 2 / 16;
        expected.push_back({1, 0.5 * std::cos(half) * std::cos(a), 0,
                            0.5 * std::cos(half) * std::sin(a), 2 * 0.5 * std::sin(half)});
    }
    // The helix: four turns of four chords, radius 0.05, 0.1 a turn, moved
    // 1 along x.
    for (int i = 0; i < 16; ++i) {
        const double a0 = i * pi / 2, a1 = (i + 1) * pi / 2;
        const double x = 0.05 * (std::cos(a0) + std::cos(a1)) / 2;
        const double y = 0.05 * (std::sin(a0) + std::sin(a1)) / 2;
        expected.push_back(
            {2, 1 + x, y, 0.025 * (i + 0.5), std::hypot(0.05 * std::sqrt(2), 0.025)});
    }
    for (int i = 0; i < 5; ++i) expected.push_back({3, 0, 0.3, 0.1 + 0.08 * (i + 0.5), 0.08});
    // Their images below the xy plane, tags 10 on.
    for (std::size_t i = 0, n = expected.size(); i < n; ++i) {
        Expected e = expected[i];
        e.tag += 10;
        e.z = -e.z;
        expected.push_back(e);
    }
    ASSERT_EQ(rows.size(), expected.size());
    for (const Expected& e : expected) {
        const auto found = std::find_if(rows.begin(), rows.end(), [&](const Row& r) {
            return r.tag == e.tag && std::abs(r.x - e.x) < 2e-4 && std::abs(r.y - e.y) < 2e-4 &&
                   std::abs(r.z - e.z) < 2e-4;
        });
        ASSERT_NE(found, rows.end())
            << "tag " << e.tag << " at " << e.x << " " << e.y << " " << e.z;
        EXPECT_NEAR(found->length, e.length, 2e-4) << "tag " << e.tag;
    }
}

}  // namespace
}  // namespace analysis_test
