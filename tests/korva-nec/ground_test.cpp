// korva-nec over ground: the take-off angle and the gain there agree with
// nec2c run on the same structure placed by hand, and over a perfect
// ground with image theory.
#include <gtest/gtest.h>

#include <cmath>
#include <sstream>

#include "analysis/builder_model.hpp"
#include "analysis/record.hpp"
#include "nec/nec_output.hpp"
#include "tests/support/analysis/analysis_harness.hpp"
#include "tests/support/work_dir.hpp"

namespace analysis_test {
namespace {

// The column of `name` in a CSV's head.
std::size_t column(const std::vector<std::string>& head, const std::string& name) {
    // A linear search of the head, matched on the whole name, so the order of the CSV's columns is
    // free to change.
    for (std::size_t c = 0; c < head.size(); ++c) {
        if (head[c] == name) return c;
    }
    // A failure that does not end the test, since a function returning a value cannot use ASSERT.
    // The caller goes on with column 0, so later messages may follow from this one.
    ADD_FAILURE() << "no column " << name;
    return 0;
}

// A deck's geometry and source moved up by `height` over the ground card,
// then a vertical cut at phi 0 by a tenth of a degree at each frequency.
std::string placed_by_hand(const std::string& deck, double height, const std::string& gn,
                           const std::vector<double>& mhz) {
    std::istringstream lines(deck);
    std::string out;
    for (std::string line; std::getline(lines, line);) {
        const std::string card = line.substr(0, 2);
        // The deck's own requests go: its EN would end the deck before the cards appended below,
        // and its FR, RP or XQ would add runs that match no entry of `mhz`.
        if (card == "FR" || card == "RP" || card == "XQ" || card == "EN") continue;
        if (card == "GE") {
            // GM has to stand before GE, which closes the geometry; its tag 0 moves the whole
            // structure, here along z. GE 1 tells nec2c of a ground plane, and the GN card that
            // describes it can follow only once the geometry is closed.
            out += "GM 0 0 0 0 0 0 0 " + std::to_string(height) + " 0\nGE 1\n" + gn + "\n";
            continue;
        }
        out += line + "\n";
    }
    for (double f : mhz) {
        // One FR and one RP for each frequency, so each gets a block with one pattern: 901 angles
        // from theta 0 by 0.1 degree end at 90, the horizon.
        out += "FR 0 1 0 0 " + std::to_string(f) + " 0\nRP 0 901 1 1000 0 0 0.1 0\n";
    }
    return out + "EN\n";
}

// Elevation in degrees above the horizon, gain in dBi.
struct Top {
    double elevation, gain;
};

// The top of each frequency's cut as nec2c itself gives it.
std::vector<Top> nec2c_tops(const std::string& deck) {
    write_file("hand.nec", deck);
    EXPECT_EQ(shell("nec2c -i hand.nec -o hand.out"), 0);
    const analysis::NecOutput out = analysis::read_nec_output(read_file("hand.out"));
    std::vector<Top> tops;
    for (const analysis::FrequencyBlock& f : out.frequencies) {
        // Lower than a real gain, so the first sample replaces it. A cut with no samples keeps the
        // NAN, which no EXPECT_NEAR accepts.
        Top top{NAN, -1e9};
        for (const analysis::Sample& s : f.patterns.at(0)) {
            // nec2c counts theta from the zenith, so theta 60 is an elevation of 30. Of equal
            // gains the first sample stays.
            if (s.gain > top.gain) top = {90 - s.theta, s.gain};
        }
        tops.push_back(top);
    }
    return tops;
}

// The program's figures are held against a second path: its record gives the model, the model a
// free-space deck, and placed_by_hand sets that deck over the same ground for nec2c alone.
TEST(GroundRunTest, TakeOffAngleAndGainAgreeWithNec2cOverAverageGround) {
    REQUIRE_NEC2C();
    ScopedTempDir dir;
    testing_support::copy_fixture("designer/typical.lpd");
    const Outcome run =
        run_korva_nec({"typical.lpd", "--height", "15m", "--ground", "average", "--points", "3",
                       "--jobs", "2", "--elevation", "10", "--csv", "g.csv", "--record", "r.json"});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out.find("off the boom axis"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("Take-off angle deg: min "), std::string::npos) << run.out;

    const analysis::AntennaRecord record = analysis::read_record(read_file("r.json"));
    // Both are optional and are dereferenced next, so a missing one must end the test here.
    ASSERT_TRUE(record.height_m && record.ground);
    EXPECT_EQ(*record.height_m, 15);
    EXPECT_EQ(record.ground->epsilon, 13);
    EXPECT_EQ(record.ground->sigma_s_per_m, 0.005);

    const auto rows = csv_rows(read_file("g.csv"));
    // The head and at least the three points asked for; refinement may add rows.
    ASSERT_GE(rows.size(), 4u);
    const std::size_t mhz = column(rows[0], "mhz"), takeoff = column(rows[0], "takeoff_deg"),
                      gain = column(rows[0], "gain_takeoff_dbi");
    // The results are dropped: these two calls only check that the columns exist.
    column(rows[0], "fb_takeoff_db");
    column(rows[0], "gain_el10_dbi");
    std::vector<double> frequencies;
    // The frequencies come from the CSV, as printed, so that nec2c runs at the same ones and
    // tops[r - 1] belongs to rows[r].
    for (std::size_t r = 1; r < rows.size(); ++r) frequencies.push_back(std::stod(rows[r][mhz]));
    const std::string deck =
        analysis::model_deck(analysis::record_model(record), "the record's model by hand");
    const std::vector<Top> tops =
        nec2c_tops(placed_by_hand(deck, 15, "GN 2 0 0 0 13 0.005", frequencies));
    ASSERT_EQ(tops.size(), frequencies.size());
    for (std::size_t r = 1; r < rows.size(); ++r) {
        SCOPED_TRACE(rows[r][mhz] + " MHz");
        // The hand-made cut lies at phi 0 alone and steps by 0.1 degree; the tolerances are 1
        // degree and 0.1 dB.
        EXPECT_NEAR(std::stod(rows[r][takeoff]), tops[r - 1].elevation, 1);
        EXPECT_NEAR(std::stod(rows[r][gain]), tops[r - 1].gain, 0.1);
    }

    // The record stands at its height over its ground when analysed again.
    const Outcome again = run_korva_nec(
        {"r.json", "--points", "3", "--jobs", "2", "--elevation", "10", "--csv", "again.csv"});
    ASSERT_EQ(again.status, 0) << again.err;
    const auto again_rows = csv_rows(read_file("again.csv"));
    ASSERT_EQ(again_rows.size(), rows.size());
    for (std::size_t r = 1; r < rows.size(); ++r) {
        // Compared as text, so the second run must print the very same digits, though neither
        // --height nor --ground was given to it.
        EXPECT_EQ(again_rows[r][column(again_rows[0], "takeoff_deg")], rows[r][takeoff]);
        EXPECT_EQ(again_rows[r][column(again_rows[0], "gain_takeoff_dbi")], rows[r][gain]);
    }
}

TEST(GroundRunTest, ADipoleOverPerfectGroundRisesWhereImageTheorySays) {
    REQUIRE_NEC2C();
    ScopedTempDir dir;
    write_file("dipole.nec",
               "CM horizontal half-wave dipole\nCE\nGW 1 21 0 -0.5 0 0 0.5 0 0.001\nGE 0\n"
               "EX 0 1 11 0 1 0\nFR 0 1 0 0 142 0\nEN\n");
    // The same height as the --height given below, in metres.
    const double height = 1.5;
    const Outcome run =
        run_korva_nec({"dipole.nec", "--height", "1.5m", "--ground", "perfect", "--from", "130",
                       "--to", "150", "--points", "3", "--jobs", "2", "--csv", "g.csv"});
    ASSERT_EQ(run.status, 0) << run.err;
    const auto rows = csv_rows(read_file("g.csv"));
    ASSERT_GE(rows.size(), 4u);
    const std::size_t mhz = column(rows[0], "mhz"), takeoff = column(rows[0], "takeoff_deg");
    for (std::size_t r = 1; r < rows.size(); ++r) {
        const double lambda = 299.792458 / std::stod(rows[r][mhz]);
        // The image's current runs against the wire's, so the two waves add where their paths
        // differ by half a wavelength: sin(elevation) = lambda / (4 x height). At 140 MHz lambda
        // is 2.141 m, the sine 0.357 and the angle 20.9 degrees.
        const double expected = std::asin(lambda / (4 * height)) * 180 / M_PI;
        EXPECT_NEAR(std::stod(rows[r][takeoff]), expected, 1) << rows[r][mhz] << " MHz";
    }
}

// A deck's own ground is kept at the height asked, and what cannot stand
// over ground is refused with its reason and nothing written.
TEST(GroundRunTest, ADecksOwnGroundIsKeptAndAClashIsRefused) {
    REQUIRE_NEC2C();
    ScopedTempDir dir;
    testing_support::copy_fixture("designer/typical.lpd");
    write_file("own.nec",
               "CM dipole over its own perfect ground\nCE\nGW 1 21 0 -0.5 5 0 0.5 5 0.001\n"
               "GE 1\nGN 1\nEX 0 1 11 0 1 0\nFR 0 1 0 0 142 0\nEN\n");
    // Moved up by 2 m to 7 m: the deck's own FR card and its perfect ground.
    const Outcome kept = run_korva_nec(
        {"own.nec", "--height", "2m", "--points", "2", "--jobs", "2", "--csv", "o.csv"});
    ASSERT_EQ(kept.status, 0) << kept.err;
    const auto rows = csv_rows(read_file("o.csv"));
    const std::size_t mhz = column(rows[0], "mhz"), takeoff = column(rows[0], "takeoff_deg");
    EXPECT_EQ(rows[1][mhz], "127.80");  // 10 % either side of its FR card
    for (std::size_t r = 1; r < rows.size(); ++r) {
        const double lambda = 299.792458 / std::stod(rows[r][mhz]);
        // 28 is 4 x 7 m, the height after the move. At 127.8 MHz lambda is 2.346 m, which gives
        // 4.8 degrees; at the deck's own 5 m it would be 6.7.
        EXPECT_NEAR(std::stod(rows[r][takeoff]), std::asin(lambda / 28) * 180 / M_PI, 1);
    }
    // `message` is how the error line must begin; what follows it is left open.
    struct Case {
        std::vector<std::string> args;
        std::string message;
    };
    // The third case would put the antenna's lowest point at 3 - 5.471 = -2.471 m, under the
    // ground. The others clash over a second ground, a ground without a height and a ground name
    // that is not known.
    for (const Case& c : std::vector<Case>{
             {{"own.nec", "--height", "2m", "--ground", "average"},
              "korva-nec: own.nec: the deck has a ground of its own"},
             {{"typical.lpd", "--ground", "average"},
              "korva-nec: --ground: the antenna needs a --height"},
             {{"typical.lpd", "--height", "3m", "--polarisation", "vertical"},
              "korva-nec: typical.lpd: the structure reaches 5.471 m below its boom"},
             {{"typical.lpd", "--height", "15m", "--ground", "mud"},
              "korva-nec: --ground: unknown ground 'mud'"},
         }) {
        std::vector<std::string> args = c.args;
        // An output file is asked for in each case, so that its absence afterwards shows the
        // refusal came before writing.
        for (const char* more : {"--points", "2", "--csv", "refused.csv"}) args.push_back(more);
        const Outcome refused = run_korva_nec(args);
        EXPECT_EQ(refused.status, 2) << c.message;
        EXPECT_EQ(refused.err.rfind(c.message, 0), 0u) << refused.err;
        EXPECT_FALSE(fs::exists("refused.csv"));
    }
}

}  // namespace
}  // namespace analysis_test
