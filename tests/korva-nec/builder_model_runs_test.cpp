// korva-nec on the builder's model: a design's taper reaches nec2c, the
// segments follow the wavelength, the thin-wire rules warn by name, and the
// antenna record it writes is analysed again to the same figures.
#include <gtest/gtest.h>

#include <cmath>
#include <regex>

#include "analysis/builder_model.hpp"
#include "analysis/record.hpp"
#include "designer/entry/basis.hpp"
#include "designer/units.hpp"
#include "korva-nec/options.hpp"
#include "tests/support/analysis/analysis_harness.hpp"
#include "tests/support/work_dir.hpp"

namespace analysis_test {
namespace {

// An .LPD as the designer writes one, in inches: F1 FH TAU SIGMA BL N D1
// L1 DIA DIAF DIAR ZCHAR (BL is worked out again on recall).
std::string lpd(float F1, float FH, float TAU, float SIGMA, int N, float rear_mm, float front_mm,
                float ZCHAR) {
    const float rear = designer::inches_from_millimetres(rear_mm);
    const float front = designer::inches_from_millimetres(front_mm);
    const float dia = (rear + front) / 2;
    const float L1 = designer::longest_element(F1, dia);
    auto n = [](float v) { return " " + std::to_string(v); };
    return n(F1) + n(FH) + n(TAU) + n(SIGMA) + n(0) + n(float(N)) + n(SIGMA * 2 * L1) + n(L1) +
           n(dia) + n(front) + n(rear) + n(ZCHAR) + " \r\n";
}

// A summary figure: the number after `label` on the line that starts with
// `line_start`.
double figure(const std::string& out, const std::string& line_start, const std::string& label) {
    const std::size_t line = out.find("\n" + line_start);
    EXPECT_NE(line, std::string::npos) << line_start << "\n" << out;
    if (line == std::string::npos) return NAN;
    const std::size_t at = out.find(label, line);
    EXPECT_LT(at, out.find('\n', line + 1)) << label;
    return std::stod(out.substr(at + label.size()));
}

struct Figures {
    double gain_min, gain_mean, gain_max, fb_min, swr_max;
};

Figures figures(const std::string& out, const std::string& z0) {
    return {figure(out, "Gain dBi: ", "min "), figure(out, "Gain dBi: ", "mean "),
            figure(out, "Gain dBi: ", "max "), figure(out, "F/B dB: ", "min "),
            figure(out, "SWR against " + z0 + " ohm: ", "max ")};
}

TEST(BuilderModelRunTest, ARecordIsAnalysedAgainToItsFigures) {
    REQUIRE_NEC2C();
    ScopedTempDir dir;
    testing_support::copy_fixture("designer/typical.lpd");
    const Outcome design = run_korva_nec(
        {"typical.lpd", "--points", "5", "--record", "r.json", "--units", "imperial"});
    ASSERT_EQ(design.status, 0) << design.err;
    EXPECT_NE(design.out.find("\nModel: the builder's model, thin-wire kernel\n"),
              std::string::npos)
        << design.out;
    const analysis::AntennaRecord r = analysis::read_record(read_file("r.json"));
    EXPECT_EQ(r.operating_band_mhz, (analysis::BandMhz{14, 30}));
    EXPECT_EQ(r.z0_ohm, 50);
    EXPECT_EQ(r.balun_ratio, 4);
    EXPECT_EQ(r.feeder_ohm, 200);
    EXPECT_EQ(r.units, analysis::Units::Imperial);
    EXPECT_EQ(r.program.name, "korva-nec");
    ASSERT_EQ(r.elements.size(), 11u);
    EXPECT_NEAR(r.elements.front().diameter_m, 0.625 * 0.0254, 1e-9);  // DIAR
    EXPECT_NEAR(r.elements.back().diameter_m, 0.375 * 0.0254, 1e-9);   // DIAF
    EXPECT_EQ(r.model.segments_rule.at_mhz, 30);
    ASSERT_TRUE(r.figures.has_value());
    const Figures first = figures(design.out, "200");
    EXPECT_NEAR(r.figures->gain_min_dbi, first.gain_min, 0.005);
    EXPECT_NEAR(r.figures->gain_mean_dbi, first.gain_mean, 0.005);
    EXPECT_NEAR(r.figures->fb_min_db, first.fb_min, 0.005);
    EXPECT_NEAR(r.figures->swr_max, first.swr_max, 0.005);  // 50 ohm through 4:1

    // The record alone: its band, its Z0 through its balun, its elements.
    const Outcome again = run_korva_nec({"r.json", "--points", "5", "--record", "s.json"});
    ASSERT_EQ(again.status, 0) << again.err;
    EXPECT_EQ(again.out.find("157.1"), std::string::npos) << again.out;
    const Figures second = figures(again.out, "200");
    EXPECT_NEAR(second.gain_min, first.gain_min, 0.01);
    EXPECT_NEAR(second.gain_mean, first.gain_mean, 0.01);
    EXPECT_NEAR(second.gain_max, first.gain_max, 0.01);
    EXPECT_NEAR(second.fb_min, first.fb_min, 0.01);
    EXPECT_NEAR(second.swr_max, first.swr_max, 0.01);
    // Written again, the record is the same antenna; the units stay its own.
    const analysis::AntennaRecord s = analysis::read_record(read_file("s.json"));
    EXPECT_EQ(s.elements, r.elements);
    EXPECT_EQ(s.units, analysis::Units::Imperial);
    EXPECT_EQ(s.operating_band_mhz, r.operating_band_mhz);
}

// Stocked tubes: each element the one nearest its taper, in the deck and
// the record alike; a record that is not whole is refused.
TEST(BuilderModelRunTest, StockedTubesAndRecordsRefused) {
    REQUIRE_NEC2C();
    ScopedTempDir dir;
    testing_support::copy_fixture("designer/four.lpd");
    const Outcome r =
        run_korva_nec({"four.lpd", "--points", "3", "--tubes", "10,13mm", "--record", "r.json"});
    ASSERT_EQ(r.status, 0) << r.err;
    // four.lpd: DIAR = DIAF = 0.5 in, 12.7 mm, every element.
    const analysis::AntennaRecord record = analysis::read_record(read_file("r.json"));
    for (const analysis::AntennaElement& e : record.elements) EXPECT_DOUBLE_EQ(e.diameter_m, 0.013);

    std::string text = read_file("r.json");
    write_file("broken.json", text.replace(text.find("\"segments\""), 10, "\"segs\""));
    struct Case {
        std::vector<std::string> args;
        std::string message;
    };
    for (const Case& c : std::vector<Case>{
             {{"broken.json"}, "korva-nec: broken.json: elements[0]"},
             {{"r.json", "--model", "designer"},
              "korva-nec: --model designer applies to design files only"},
             {{"r.json", "--sweep", "10"}, "korva-nec: --sweep applies to design files only"},
         }) {
        const Outcome refused = run_korva_nec(c.args);
        EXPECT_EQ(refused.status, 2) << c.args[0];
        EXPECT_EQ(refused.err.rfind(c.message, 0), 0u) << refused.err;
        EXPECT_EQ(refused.out, "");
    }
}

TEST(BuilderModelRunTest, TheTaperReachesNec2c) {
    REQUIRE_NEC2C();
    ScopedTempDir dir;
    write_file("rear.lpd", lpd(14, 30, 0.9f, 0.17f, 8, 30, 10, 200));
    write_file("front.lpd", lpd(14, 30, 0.9f, 0.17f, 8, 10, 30, 200));
    const Outcome refused = run_korva_nec({"front.lpd", "--points", "3"});
    EXPECT_EQ(refused.status, 2);
    EXPECT_EQ(refused.err,
              "korva-nec: front.lpd: the rear diameter 10 mm is thinner than the front diameter "
              "30 mm (--taper free analyses it as it stands)\n");
    EXPECT_EQ(refused.out, "");

    auto csv = [](std::vector<std::string> args) {
        args.insert(args.end(), {"--points", "3", "--csv", "out.csv"});
        const Outcome r = run_korva_nec(args);
        EXPECT_EQ(r.status, 0) << r.err;
        return csv_rows(read_file("out.csv"));
    };
    const auto rear = csv({"rear.lpd"});
    const auto front = csv({"front.lpd", "--taper", "free"});
    ASSERT_EQ(rear.size(), front.size());
    double moved = 0;
    for (std::size_t i = 1; i < rear.size(); ++i) {
        moved = std::max(moved, std::abs(std::stod(rear[i][1]) - std::stod(front[i][1])));
    }
    EXPECT_GT(moved, 1) << "R ohm";  // the swapped taper changes the feed impedance
    // The designer's deck gives every element the average diameter: the
    // same impedance and pattern (its input resistance, a Z0, differs).
    const auto a = csv({"rear.lpd", "--model", "designer"});
    const auto b = csv({"front.lpd", "--model", "designer"});
    ASSERT_EQ(a.size(), b.size());
    for (std::size_t i = 1; i < a.size(); ++i) {
        EXPECT_EQ(std::vector<std::string>(a[i].begin(), a[i].begin() + 10),
                  std::vector<std::string>(b[i].begin(), b[i].begin() + 10));
    }
}

// Thick tubes at UHF: the extended kernel where the segments are short, a
// warning naming each element that breaks even its rules, and no segment
// over a twentieth of the wavelength at the top of the band.
TEST(BuilderModelRunTest, ThickTubesAtUhfTakeTheExtendedKernelAndWarnByName) {
    REQUIRE_NEC2C();
    ScopedTempDir dir;
    write_file("uhf.lpd", lpd(420, 450, 0.9f, 0.15f, 8, 50, 10, 200));
    const Outcome r = run_korva_nec({"uhf.lpd", "--points", "3", "--currents", "c.csv"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find("\nModel: the builder's model, extended kernel"), std::string::npos)
        << r.out;
    const std::regex named(
        "\nwarning: element ([0-9]+): segments ([0-9.]+) radii long, where even the extended "
        "kernel needs 2");
    std::smatch m;
    ASSERT_TRUE(std::regex_search(r.out, m, named)) << r.out;
    EXPECT_EQ(m[1], "1");  // the rear, thickest
    EXPECT_LT(std::stod(m[2]), 2);
    const auto rows = csv_rows(read_file("c.csv"));
    ASSERT_GT(rows.size(), 8u);
    ASSERT_EQ(rows[0][6], "length_m");
    for (std::size_t i = 1; i < rows.size(); ++i) {
        EXPECT_LE(std::stod(rows[i][6]), 0.05 * analysis::wavelength_m(450) * 1.001) << i;
    }
    const Outcome failing = run_korva_nec({"uhf.lpd", "--points", "3", "--fail-on-warning"});
    EXPECT_EQ(failing.status, 1) << failing.err;
}

// The same rules on a deck as it stands, its wires by tag.
TEST(BuilderModelRunTest, AnyDeckIsHeldToTheThinWireRules) {
    REQUIRE_NEC2C();
    ScopedTempDir dir;
    // 1 m at 142 MHz: tag 1 in 21 segments of 4.8 cm, 1 cm thick (radii
    // 9.5 long: thin); tag 2 in 41 segments, 2 cm thick (2.4: extended).
    write_file("two.nec",
               "CM two dipoles\nCE\nGW 1 21 0 0 -0.5 0 0 0.5 0.005\n"
               "GW 2 41 0.5 0 -0.5 0.5 0 0.5 0.01\nGE 0\nEX 0 1 11 0 1 0\nFR 0 1 0 0 142 0\nEN\n");
    const Outcome r = run_korva_nec({"two.nec", "--points", "3"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find("\nwarning: wire of tag 2: segments 2.44 radii long, where the thin-wire "
                         "kernel needs 8, and the deck has no EK card\n"),
              std::string::npos)
        << r.out;
    EXPECT_EQ(r.out.find("tag 1"), std::string::npos);
    EXPECT_EQ(r.out.find("Model:"), std::string::npos);
    // With its EK card the deck is as NEC-2 wants it.
    std::string ek = read_file("two.nec");
    ek.replace(ek.find("GE 0\n"), 5, "GE 0\nEK 0\n");
    write_file("ek.nec", ek);
    const Outcome with_ek = run_korva_nec({"ek.nec", "--points", "3"});
    ASSERT_EQ(with_ek.status, 0) << with_ek.err;
    EXPECT_EQ(with_ek.out.find("warning: wire"), std::string::npos) << with_ek.out;

    for (const char* option : {"--record", "--build"}) {
        const std::string file = option == std::string("--record") ? "x.json" : "x.txt";
        const Outcome refused = run_korva_nec({"two.nec", "--points", "3", option, file});
        EXPECT_EQ(refused.status, 2) << option;
        EXPECT_NE(refused.err.find("not a deck"), std::string::npos) << refused.err;
        EXPECT_FALSE(std::filesystem::exists(file));
    }
}

TEST(BuilderModelRunTest, TwiceTheSegmentsReported) {
    REQUIRE_NEC2C();
    ScopedTempDir dir;
    testing_support::copy_fixture("designer/four.lpd");
    const Outcome r = run_korva_nec({"four.lpd", "--points", "3", "--converge"});
    ASSERT_EQ(r.status, 0) << r.err;
    const std::regex line(
        "\nAt twice the segments: weakest gain [-+][0-9]+\\.[0-9]{2} dB, worst SWR against "
        "[0-9.]+ ohm [-+][0-9]+\\.[0-9]{2}, weakest F/B [-+][0-9]+\\.[0-9]{2} dB\n");
    std::smatch m;
    ASSERT_TRUE(std::regex_search(r.out, m, line)) << r.out;
    // The change is small for a model that follows the rules.
    const double gain = figure(r.out, "At twice the segments: ", "weakest gain ");
    EXPECT_LT(std::abs(gain), 0.5);
    const Outcome designer = run_korva_nec({"four.lpd", "--model", "designer", "--converge"});
    EXPECT_EQ(designer.status, 2);
    EXPECT_NE(designer.err.find("--converge applies to the builder's model"), std::string::npos)
        << designer.err;
}

TEST(BuilderModelRunTest, TheModelsOptions) {
    using analysis::parse_options;
    const analysis::Options o =
        parse_options({"--tubes", "10,6,8in,12mm", "--taper", "FREE", "--model", "designer",
                       "--converge", "--record", "r.JSON", "--build", "b.pdf", "--units",
                       "imperial", "--boom-tube", "20mm", "x.lpd"});
    const std::vector<double> tubes{0.006, 0.01, 0.012, 8 * 0.0254};
    ASSERT_EQ(o.tubes_m.size(), tubes.size());
    for (std::size_t k = 0; k < tubes.size(); ++k) EXPECT_NEAR(o.tubes_m[k], tubes[k], 1e-6);
    EXPECT_TRUE(o.taper_free);
    EXPECT_EQ(o.model, analysis::ModelChoice::Designer);
    EXPECT_TRUE(o.converge);
    EXPECT_EQ(o.record, "r.JSON");
    EXPECT_EQ(o.build.file, "b.pdf");
    EXPECT_EQ(o.build.format, analysis::BuildFormat::Pdf);
    EXPECT_EQ(o.build.units, analysis::Units::Imperial);
    EXPECT_NEAR(*o.build.boom_tube_m, 0.02, 1e-12);
    EXPECT_EQ(parse_options({"x.lpd"}).model, analysis::ModelChoice::Builder);
    struct Case {
        std::vector<std::string> args;
        const char* message;
    };
    for (const Case& c : std::vector<Case>{
             {{"--model", "nec", "x.lpd"}, "--model: builder or designer, not 'nec'"},
             {{"--taper", "linear", "x.lpd"}, "--taper: log or free, not 'linear'"},
             {{"--record", "r.txt", "x.lpd"}, "--record: the file name must end in .json"},
             {{"--record", "r.json", "--csv", "r.json", "x.lpd"},
              "the same output file twice: 'r.json'"},
         }) {
        try {
            parse_options(c.args);
            ADD_FAILURE() << c.message;
        } catch (const analysis::UsageError& e) {
            EXPECT_EQ(std::string(e.what()), c.message);
        }
    }
}

// The build sheet comes from the same record, committed with the other
// files; until its writer is whole it is an error that leaves nothing.
TEST(BuilderModelRunTest, TheBuildSheetIsAskedOfTheRecord) {
    REQUIRE_NEC2C();
    ScopedTempDir dir;
    testing_support::copy_fixture("designer/four.lpd");
    const Outcome r = run_korva_nec(
        {"four.lpd", "--points", "3", "--build", "b.txt", "--record", "r.json", "--csv", "c.csv"});
    if (r.status == 0) {
        EXPECT_TRUE(std::filesystem::exists("b.txt"));
        EXPECT_TRUE(std::filesystem::exists("r.json"));
    } else {
        EXPECT_EQ(r.status, 2);
        EXPECT_NE(r.err.find("not yet"), std::string::npos) << r.err;
        for (const char* file : {"b.txt", "r.json", "c.csv"}) {
            EXPECT_FALSE(std::filesystem::exists(file)) << file;
        }
    }
}

}  // namespace
}  // namespace analysis_test
