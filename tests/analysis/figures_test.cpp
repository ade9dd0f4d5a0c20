// The figures a reader trusts at a glance, from the built korva-nec on the
// project's fixtures: how much the refinement adds, which warnings a
// pattern without a beam gets, the estimate's band, the 2:1 bandwidth,
// the same figures whatever the processes, and the symmetric sweep of a
// design against a full sphere of the same deck, and a beam's rows
// against nec2c run directly.
#include <gtest/gtest.h>

#include <cmath>
#include <regex>

#include "analysis/design_source.hpp"
#include "analysis/source.hpp"
#include "nec/nec_output.hpp"
#include "tests/support/analysis/analysis_harness.hpp"
#include "tests/support/work_dir.hpp"

namespace analysis_test {
namespace {

double number(const std::string& cell) { return std::stod(cell); }

struct CsvRun {
    Outcome outcome;
    std::vector<std::vector<std::string>> csv;
};

CsvRun run_with_csv(std::vector<std::string> args) {
    args.push_back("--csv");
    args.push_back("out.csv");
    CsvRun r{run_korva_nec(args), {}};
    if (r.outcome.status == 0) r.csv = csv_rows(read_file("out.csv"));
    return r;
}

// An SWR near 3000 everywhere: its match hardly changes, so the
// refinement, which measures the match by the reflection, adds little.
TEST(FiguresTest, ABadlyMatchedDeckIsNotRefinedEverywhere) {
    REQUIRE_NEC2C();
    ScopedTempDir dir;
    testing_support::copy_fixture("viewer/blank.NEC");
    const CsvRun r = run_with_csv({"blank.NEC"});
    ASSERT_EQ(r.outcome.status, 0) << r.outcome.err;
    EXPECT_LE(r.csv.size() - 1, 2u * 33);
    EXPECT_GT(number(r.csv[1][10]), 1000);
}

// A dipole and a vertical radiate all round: no direction warnings.
TEST(FiguresTest, NoDirectionWarningsWithoutABeam) {
    REQUIRE_NEC2C();
    for (const char* fixture : {"viewer/vertical.NEC", "viewer/blank.NEC"}) {
        ScopedTempDir dir;
        testing_support::copy_fixture(fixture);
        const Outcome r = run_korva_nec({fs::path(fixture).filename().string(), "--points", "9"});
        ASSERT_EQ(r.status, 0) << r.err;
        EXPECT_NE(r.out.find("\nPattern: omnidirectional, F/B at most "), std::string::npos)
            << r.out;
        EXPECT_EQ(r.out.find("warning: F/B"), std::string::npos) << r.out;
        EXPECT_EQ(r.out.find("warning: beam"), std::string::npos) << r.out;
    }
}

// A yagi has a beam: F/B and its direction are measured, from where the
// beam is at the lowest frequency, which is therefore never "off".
TEST(FiguresTest, ABeamIsMeasuredFromItsDirectionAtTheLowestFrequency) {
    REQUIRE_NEC2C();
    ScopedTempDir dir;
    write_file("yagi.nec",
               "CM three elements\nCE\nGW 1 11 -0.2 0 -0.255 -0.2 0 0.255 0.003\n"
               "GW 2 11 0 0 -0.235 0 0 0.235 0.003\nGW 3 11 0.15 0 -0.22 0.15 0 0.22 0.003\n"
               "GE 0\nEX 0 2 6 0 1 0\nFR 0 1 0 0 300 0\nEN\n");
    const CsvRun r = run_with_csv({"yagi.nec", "--points", "9"});
    ASSERT_EQ(r.outcome.status, 0) << r.outcome.err;
    EXPECT_NE(r.outcome.out.find("\nF/B dB: min "), std::string::npos) << r.outcome.out;
    EXPECT_EQ(r.outcome.out.find("omnidirectional"), std::string::npos);
    const std::string lowest = r.csv[1][0].substr(0, r.csv[1][0].find_last_not_of('0') + 1);
    EXPECT_EQ(r.outcome.out.find("lowest frequency from " + lowest), std::string::npos);
    EXPECT_EQ(r.outcome.out.find("lowest frequency at " + lowest + " "), std::string::npos);
}

// Five points within 4 kHz at 2.4 GHz: five frequencies, each its own row
// and written as nec2c was given it.
TEST(FiguresTest, FrequenciesWithTheDigitsThatTellThemApart) {
    REQUIRE_NEC2C();
    ScopedTempDir dir;
    write_file("short.nec",
               "CM\nCE\nGW 1 11 0 0 -0.03 0 0 0.03 0.0005\nGE 0\nEX 0 1 6 0 1 0\n"
               "FR 0 1 0 0 2400 0\nEN\n");
    const CsvRun r =
        run_with_csv({"short.nec", "--from", "2400", "--to", "2400.004", "--points", "5"});
    ASSERT_EQ(r.outcome.status, 0) << r.outcome.err;
    std::vector<std::string> mhz;
    for (std::size_t i = 1; i < r.csv.size(); ++i) mhz.push_back(r.csv[i][0]);
    EXPECT_EQ(mhz, (std::vector<std::string>{"2400.000", "2400.001", "2400.002", "2400.003",
                                             "2400.004"}));
    EXPECT_NE(r.outcome.out.find("\n2400.001 "), std::string::npos) << r.outcome.out;
}

std::smatch estimate_line(const std::string& out) {
    std::smatch m;
    std::regex_search(out, m,
                      std::regex("\nTable estimate 8\\.00 dBi against the NEC mean ([0-9.]+) dBi"
                                 "( over 14\\.0+ to 30\\.0+ MHz)?: ([-+][0-9.]+) dB\n"));
    return m;
}

// Swept beyond its band, the design's estimate is still set against the
// mean over its band, not against the figures outside it.
TEST(FiguresTest, TheEstimateOverTheDesignBandOnly) {
    REQUIRE_NEC2C();
    ScopedTempDir dir;
    testing_support::copy_fixture("designer/typical.lpd");
    const Outcome band = run_korva_nec({"typical.lpd", "--points", "17"});
    const Outcome wide =
        run_korva_nec({"typical.lpd", "--points", "31", "--from", "10", "--to", "40"});
    ASSERT_EQ(band.status, 0) << band.err;
    ASSERT_EQ(wide.status, 0) << wide.err;
    const std::smatch in_band = estimate_line(band.out), beyond = estimate_line(wide.out);
    ASSERT_FALSE(in_band.empty()) << band.out;
    ASSERT_FALSE(beyond.empty()) << wide.out;
    EXPECT_FALSE(in_band[2].matched);
    EXPECT_TRUE(beyond[2].matched);
    EXPECT_NEAR(std::stod(beyond[1]), std::stod(in_band[1]), 0.1);
    // The whole sweep's mean lies well below: the band's ends fall off.
    std::smatch whole;
    ASSERT_TRUE(std::regex_search(wide.out, whole, std::regex("\nGain dBi: .* mean ([-0-9.]+),")));
    EXPECT_LT(std::stod(whole[1]), std::stod(beyond[1]) - 0.5);
}

// The 2:1 ranges the summary gives are where the table's SWR is 2 or less.
TEST(FiguresTest, TheTwoToOneBandwidthOfTheTypicalDesign) {
    REQUIRE_NEC2C();
    ScopedTempDir dir;
    testing_support::copy_fixture("designer/typical.lpd");
    const CsvRun r = run_with_csv({"typical.lpd"});
    ASSERT_EQ(r.outcome.status, 0) << r.outcome.err;
    for (const auto& [z0, column] : {std::pair{"157.1", 10}, std::pair{"200", 11}}) {
        std::smatch m;
        const std::regex line("\nSWR 2:1 against " + std::string(z0) +
                              " ohm: ([0-9.]+) to ([0-9.]+) MHz, ([0-9.]+) MHz in all\n");
        ASSERT_TRUE(std::regex_search(r.outcome.out, m, line)) << r.outcome.out;
        const double from = std::stod(m[1]), to = std::stod(m[2]);
        EXPECT_NEAR(std::stod(m[3]), to - from, 1e-3);
        EXPECT_EQ(from, 14);  // matched from the bottom of the band
        for (std::size_t i = 1; i < r.csv.size(); ++i) {
            const double f = number(r.csv[i][0]), swr = number(r.csv[i][column]);
            if (f >= from && f <= to) {
                EXPECT_LE(swr, 2.0 + 1e-9) << z0 << " " << f;
            } else {
                EXPECT_GT(swr, 2.0) << z0 << " " << f;
            }
        }
        // Against 200 ohm the top of the band is above 2: the range ends
        // between the last row under 2 and the first above.
        if (std::string(z0) == "200") {
            EXPECT_LT(to, 30);
        }
    }
}

TEST(FiguresTest, TheSameFiguresWhateverTheProcesses) {
    REQUIRE_NEC2C();
    ScopedTempDir dir;
    testing_support::copy_fixture("designer/typical.lpd");
    ASSERT_EQ(
        run_korva_nec({"typical.lpd", "--points", "9", "--jobs", "1", "--csv", "one.csv"}).status,
        0);
    ASSERT_EQ(
        run_korva_nec({"typical.lpd", "--points", "9", "--jobs", "7", "--csv", "seven.csv"}).status,
        0);
    EXPECT_EQ(read_file("one.csv"), read_file("seven.csv"));
}

// Two lobes of nearly the same gain: the first cuts follow one, and the
// sphere's 5-degree grid under-reads the top of the other.  The maximum is
// the one a 1-degree grid of the whole sphere finds.
TEST(FiguresTest, TheMaximumOnAnotherLobe) {
    REQUIRE_NEC2C();
    ScopedTempDir dir;
    const std::string structure =
        "CM\nCE\nGW 1 21 0.6004 -0.2248 -0.1204 -1.2978 0.2248 -0.1204 0.002\n"
        "GW 2 21 -0.0390 -0.8747 0.1222 -0.5552 0.8747 0.1222 0.002\nGE 0\nEX 0 1 15 0 1 0\n";
    write_file("lobes.nec", structure + "FR 0 1 0 0 300 0\nEN\n");
    const CsvRun r = run_with_csv({"lobes.nec", "--from", "280", "--to", "320", "--points", "3"});
    ASSERT_EQ(r.outcome.status, 0) << r.outcome.err;
    std::size_t checked = 0;
    for (std::size_t i = 1; i < r.csv.size(); ++i) {
        // Where the two lobes take turns (a 1-degree sphere is slow).
        if (number(r.csv[i][0]) < 295 || number(r.csv[i][0]) > 305) continue;
        ++checked;
        write_file("grid.nec", structure + "PT -1\nFR 0 1 0 0 " + r.csv[i][0] +
                                   " 0\nRP 0 181 360 1000 0 0 1 1\nEN\n");
        ASSERT_EQ(shell("nec2c -i grid.nec -o grid.out > /dev/null 2>&1"), 0);
        const analysis::NecOutput grid = analysis::read_nec_output(read_file("grid.out"));
        double top = -1e9;
        for (const auto& s : grid.frequencies.at(0).patterns.at(0)) top = std::max(top, s.gain);
        EXPECT_GE(number(r.csv[i][3]), top - 0.01) << r.csv[i][0];
        EXPECT_LE(number(r.csv[i][3]), top + 0.05) << r.csv[i][0];
    }
    EXPECT_GE(checked, 2u);
}

// Every row of a beam's table against nec2c run on the same structure at
// that frequency: the impedance, the gain in the direction the row names,
// and F/B as the gain there less the gain straight behind.
TEST(FiguresTest, ABeamsRowsAgainstNec2cRunDirectly) {
    REQUIRE_NEC2C();
    ScopedTempDir dir;
    // Three elements along x, the director at +x, in free space.
    const std::string structure =
        "CM\nCE\nGW 1 21 -0.2 0 -0.255 -0.2 0 0.255 0.003\n"
        "GW 2 21 0 0 -0.235 0 0 0.235 0.003\nGW 3 21 0.15 0 -0.22 0.15 0 0.22 0.003\n"
        "GE 0\nEX 0 2 11 0 1 0\n";
    write_file("yagi.nec", structure + "FR 0 1 0 0 300 0\nEN\n");
    const CsvRun r = run_with_csv({"yagi.nec", "--from", "280", "--to", "310", "--points", "5"});
    ASSERT_EQ(r.outcome.status, 0) << r.outcome.err;
    ASSERT_GE(r.csv.size(), 6u);
    for (std::size_t i = 1; i < r.csv.size(); ++i) {
        const std::vector<std::string>& row = r.csv[i];
        const double theta = number(row[7]), phi = number(row[6]);
        const std::string ahead = std::to_string(theta) + " " + std::to_string(phi);
        const std::string behind = std::to_string(180 - theta) + " " + std::to_string(phi + 180);
        write_file("one.nec", structure + "PT -1\nFR 0 1 0 0 " + row[0] + " 0\nRP 0 1 1 1000 " +
                                  ahead + " 0 0\nRP 0 1 1 1000 " + behind + " 0 0\nEN\n");
        ASSERT_EQ(shell("nec2c -i one.nec -o one.out > /dev/null 2>&1"), 0);
        const analysis::NecOutput one = analysis::read_nec_output(read_file("one.out"));
        ASSERT_EQ(one.frequencies.size(), 1u);
        const analysis::FrequencyBlock& f = one.frequencies[0];
        ASSERT_EQ(f.patterns.size(), 2u);
        SCOPED_TRACE(row[0] + " MHz");
        // Ohms to 0.1, as the table shows them.
        EXPECT_NEAR(number(row[1]), f.z.real(), 0.051 + 1e-4 * std::abs(f.z.real()));
        EXPECT_NEAR(number(row[2]), f.z.imag(), 0.051 + 1e-4 * std::abs(f.z.imag()));
        const double front = f.patterns[0].at(0).gain, back = f.patterns[1].at(0).gain;
        EXPECT_NEAR(number(row[3]), front, 0.011);
        EXPECT_NEAR(number(row[4]), front - back, 0.021);
        // A yagi beams along its boom, toward the director.
        EXPECT_NEAR(theta, 90, 1);
        EXPECT_NEAR(phi, 0, 1);
        EXPECT_GT(front - back, 3);
    }
}

// A design is symmetric: nec2c computes a quarter of the sphere and half
// of each cut.  The same deck as a deck of its own, a full sphere, gives
// the same figures: the builder's model and the designer's deck alike.
TEST(FiguresTest, TheSymmetricSweepAgainstTheFullSphere) {
    REQUIRE_NEC2C();
    ScopedTempDir dir;
    testing_support::copy_fixture("designer/typical.lpd");
    const analysis::DesignAnalysis a = analysis::analyse_design_file(
        read_file("typical.lpd"), analysis::DesignFormat::LPD, std::nullopt, 0);
    analysis::AnalysisRequest request;
    request.file = "typical.lpd";
    const std::string model =
        analysis::model_deck(analysis::design_model(a.geometry, request, 30), "model");
    for (const auto& [deck_text, model_option] :
         {std::pair{a.deck, "designer"}, std::pair{model, "builder"}}) {
        write_file("typical.nec", deck_text);
        const CsvRun design =
            run_with_csv({"typical.lpd", "--points", "5", "--model", model_option});
        ASSERT_EQ(design.outcome.status, 0) << design.outcome.err;
        fs::rename("out.csv", "design.csv");
        const CsvRun deck = run_with_csv({"typical.nec", "--points", "5", "--from", "14", "--to",
                                          "30", "--z0", "157.1", "--z0", "200"});
        ASSERT_EQ(deck.outcome.status, 0) << deck.outcome.err;
        std::size_t compared = 0;
        for (std::size_t i = 1; i < design.csv.size(); ++i) {
            for (std::size_t j = 1; j < deck.csv.size(); ++j) {
                if (design.csv[i][0] != deck.csv[j][0]) continue;
                ++compared;
                for (std::size_t c = 1; c < design.csv[i].size(); ++c) {
                    if (design.csv[i][c].empty() || deck.csv[j][c].empty()) {
                        EXPECT_EQ(design.csv[i][c], deck.csv[j][c]) << design.csv[0][c];
                        continue;
                    }
                    // Beamwidths to a degree.
                    const double tolerance = c >= 8 && c <= 9 ? 1.0 : 0.02;
                    EXPECT_NEAR(number(design.csv[i][c]), number(deck.csv[j][c]), tolerance)
                        << model_option << ": " << design.csv[0][c] << " at " << design.csv[i][0];
                }
            }
        }
        EXPECT_GE(compared, 5u) << model_option;
    }
}

}  // namespace
}  // namespace analysis_test
