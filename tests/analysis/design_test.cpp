// korva-nec on the designer's own design files: the designer's
// calculation, its checks and its deck, measured in nec2c.
#include <gtest/gtest.h>

#include <filesystem>
#include <regex>
#include <tuple>

#include "analysis/design_source.hpp"
#include "tests/support/analysis/analysis_harness.hpp"
#include "tests/support/work_dir.hpp"

namespace analysis_test {
namespace {

// The summary's figure after `label`, e.g. "mean " in the gain line.
double figure(const std::string& out, const std::string& line_start, const std::string& label) {
    // The leading newline pins the search to the start of a line, so the same words further along
    // a line don't count, and the very first line of the output can't match.
    const std::size_t line = out.find("\n" + line_start);
    EXPECT_NE(line, std::string::npos) << line_start;
    // EXPECT records the failure but lets the function go on; returning here keeps npos from being
    // used as the start of the next search.
    if (line == std::string::npos) return 0;
    // The search runs from the line's start to the end of the whole text, so the label must be one
    // that this line holds. stod then skips blanks and stops at the first character that can't
    // belong to a number, such as a comma or a unit.
    const std::size_t at = out.find(label, line);
    return std::stod(out.substr(at + label.size()));
}

// One run of the program on one design, done entirely in the constructor. The directory is the
// first member, so it exists before the fixture is copied and outlives the results.
struct DesignRun {
    ScopedTempDir dir;
    Outcome run;
    std::vector<std::vector<std::string>> csv;

    // `fixture` as tests/fixtures names it, "designer/typical.lpd".
    DesignRun(const std::string& fixture, std::vector<std::string> args) {
        testing_support::copy_fixture(fixture);
        // The file goes first, by its bare name without "designer/"; the caller's options follow,
        // and the CSV option comes last.
        args.insert(args.begin(), fs::path(fixture).filename().string());
        args.push_back("--csv");
        args.push_back("out.csv");
        run = run_korva_nec(args);
        // A failed run leaves csv empty, so a test has to know the status is 0 before it indexes
        // rows. Row 0 is the header and the figures start at row 1.
        if (run.status == 0) csv = csv_rows(read_file("out.csv"));
    }
};

TEST(DesignTest, TheTypicalDesign) {
    REQUIRE_NEC2C();
    // 14 to 30 MHz, TAU 0.90, SIGMA 0.17, 11 elements, feeder 200 ohm.
    DesignRun d("designer/typical.lpd", {});
    ASSERT_EQ(d.run.status, 0) << d.run.err;
    const std::string& out = d.run.out;
    const double mean = figure(out, "Gain dBi: ", "mean ");
    EXPECT_GE(mean, 7.5);
    EXPECT_LE(mean, 8.7);
    EXPECT_GT(figure(out, "F/B dB: ", "min "), 14);  // the builder's model: 14.91
    // The designer's table beside the NEC mean, and the difference.
    std::smatch m;
    ASSERT_TRUE(std::regex_search(out, m,
                                  std::regex("\nTable estimate 8\\.00 dBi against the NEC mean "
                                             "([0-9.]+) dBi: ([-+][0-9.]+) dB\n")))
        << out;
    // The mean stands in two lines of the summary and must agree between them. The difference is
    // the table less NEC, so a mean of 7.80 would give +0.20; its tolerance is wider because both
    // numbers were rounded before being printed.
    EXPECT_NEAR(std::stod(m[1]), mean, 0.005);
    EXPECT_NEAR(std::stod(m[2]), 8.0 - mean, 0.011);
    // SWR against the designer's input resistance, then 50 ohm through its 4:1 balun.
    EXPECT_EQ(d.csv[0][10], "swr_157.1");
    EXPECT_EQ(d.csv[0][11], "swr_200");
    EXPECT_DOUBLE_EQ(std::stod(d.csv[1][0]), 14);
    EXPECT_DOUBLE_EQ(std::stod(d.csv.back()[0]), 30);
    EXPECT_EQ(out.find("\nwarning: "), std::string::npos) << out;
}

TEST(DesignTest, TheRefinementFindsTheDipOfALowTau) {
    REQUIRE_NEC2C();
    // TAU 0.82, SIGMA 0.10, 14 to 30 MHz, feeder 200 ohm, written by korva27.
    // The dip of the designer's deck, every element the average diameter.
    DesignRun d("analysis/tau82.lpd", {"--model", "designer"});
    ASSERT_EQ(d.run.status, 0) << d.run.err;
    // Points between the asked ones (every 0.5 MHz) near 21.9 MHz.
    int added = 0;
    // Starts at 1 to pass over the header, whose cells stod couldn't read.
    for (std::size_t i = 1; i < d.csv.size(); ++i) {
        const double f = std::stod(d.csv[i][0]);
        // An asked frequency is a multiple of 0.5 MHz, so its double is a whole number: 21.5 gives
        // 43, while 21.75 gives 43.5 and counts as added. The small margin absorbs floating-point
        // error.
        const bool asked = std::abs(f * 2 - std::round(f * 2)) < 1e-9;
        if (!asked && f > 21.5 && f < 22.5) ++added;
    }
    EXPECT_GE(added, 4);
    // A warning covers it.
    bool covered = false;
    const std::regex range("\nwarning: F/B under 10 dB from ([0-9.]+) to ([0-9.]+) MHz");
    // Goes through every F/B warning, since the summary may give several ranges. The regex is a
    // named variable because the iterator keeps a pointer to it.
    for (std::sregex_iterator i(d.run.out.begin(), d.run.out.end(), range), end; i != end; ++i) {
        // A single range has to hold 21.9 MHz; one ending below it and another starting above it
        // would not do.
        covered = covered || (std::stod((*i)[1]) <= 21.9 && std::stod((*i)[2]) >= 21.9);
    }
    EXPECT_TRUE(covered) << d.run.out;
    // The text stops after "21.", so any start from 21 up to 22 MHz passes and the test doesn't
    // hang on where the refinement put its points.
    EXPECT_NE(d.run.out.find("\nwarning: beam more than 10 degrees off the boom axis from 21."),
              std::string::npos);
}

TEST(DesignTest, AnLpaTakesTheOptimumFeederAndTheFeederOption) {
    REQUIRE_NEC2C();
    DesignRun optimum("designer/example.lpa", {"--points", "3"});
    ASSERT_EQ(optimum.run.status, 0) << optimum.run.err;
    DesignRun lpd("designer/example.lpd", {"--points", "3", "--feeder", "200"});
    ASSERT_EQ(lpd.run.status, 0) << lpd.run.err;
    DesignRun other("designer/example.lpa", {"--points", "3", "--feeder", "300"});
    ASSERT_EQ(other.run.status, 0) << other.run.err;
    // The designer's input resistance for each: an LPA gives every element
    // DIA, the LPD has diameters of its own.
    EXPECT_EQ(optimum.csv[0][10], "swr_158.9");
    EXPECT_EQ(other.csv[0][10], "swr_219");
    EXPECT_EQ(lpd.csv[0][10], "swr_160.8");
    // Column 1 of the first row, the input resistance at the lowest frequency, compared as printed
    // text.
    EXPECT_NE(optimum.csv[1][1], other.csv[1][1]);  // another feeder, another input impedance
}

TEST(DesignTest, TheSweptDeck) {
    REQUIRE_NEC2C();
    DesignRun straight("designer/typical.lpd", {"--points", "5", "--model", "designer"});
    DesignRun swept("designer/typical.lpd",
                    {"--points", "5", "--sweep", "30", "--model", "designer"});
    ASSERT_EQ(swept.run.status, 0) << swept.run.err;
    // The first rows must be at the same frequency, or the differing resistance below would prove
    // nothing about the sweep.
    EXPECT_EQ(straight.csv[1][0], swept.csv[1][0]);
    EXPECT_NE(straight.csv[1][1], swept.csv[1][1]);
}

TEST(DesignTest, TheDesignersOwnReasons) {
    REQUIRE_NEC2C();
    // A refused input and its reason. The message leaves out the "korva-nec: " prefix and the
    // final newline, which the loop adds.
    struct Case {
        const char* file;
        const char* text;  // empty: the fixture of that name
        std::vector<std::string> args;
        const char* message;
    };
    // Where a file breaks more than one limit, the message shows which is reported: 14 to 1e30 is
    // also far over 40 times, yet the band's end is named. The 61-element design spans 3 to 90
    // MHz, 30 times, so the ratio doesn't hide the count. A negative TAU is refused in the same
    // words as one above 1, although it is below 1.
    const Case cases[] = {
        {"fat.lpd",
         " 14  30  .875  .16  240  3  128  400  .5  40  .625  200 \r\n",
         {},
         "fat.lpd: DIAF 40, DIAR 0.625 inches: Element diameters are too large!"},
        // What no dialogue of the designer would take: its own limits.
        {"tau.lpd",
         " 14  30  1.5  .17  952.561  11  146.2505  430.1486  .5  .375  .625  200 \r\n",
         {},
         "tau.lpd: TAU 1.5: each element must be shorter than the one behind it (TAU below 1)"},
        {"high.lpd",
         " 14  1e30  .9  .17  952.561  11  146.2505  430.1486  .5  .375  .625  200 \r\n",
         {},
         "high.lpd: FH 1e+30 MHz: the designer's band ends at 20000 MHz"},
        {"below.lpd",
         " -3  30  .9  .17  952.561  11  146.2505  430.1486  .5  .375  .625  200 \r\n",
         {},
         "below.lpd: F1 -3 MHz: the designer's band starts at 2 MHz"},
        {"wide.lpa",
         " 2  90  .9  .17  952.561  11  146.2505  430.1486  .5 \r\n",
         {},
         "wide.lpa: FH 90 MHz is more than 40 times F1 2 MHz"},
        {"hundred.lpd",
         " 2  100  .8  .15  314.8688  4  129.0446  430.1486  .5  .5  .5  150 \r\n",
         {},
         "hundred.lpd: FH 100 MHz is more than 40 times F1 2 MHz"},
        {"negative.lpd",
         " 14  20  -.5  .15  314.8688  4  129.0446  430.1486  .5  .5  .5  150 \r\n",
         {},
         "negative.lpd: TAU -0.5: each element must be shorter than the one behind it (TAU "
         "below 1)"},
        {"many.lpd",
         " 3  90  .9  .17  952.561  61  146.2505  430.1486  .5  .375  .625  200 \r\n",
         {},
         "many.lpd: 61 elements: the designer makes 60 at most"},
        {"short.lpd", " 14  30  .9 \r\n", {}, "short.lpd: Input past end of file"},
        {"typical.lpd",
         "",
         {"--feeder", "50"},
         "typical.lpd: Z is too low, choose a higher value."},
        {"typical.lpd",
         "",
         {"--feeder", "501"},
         "typical.lpd: Z is too high, choose a lower value."},
        {"sixty.lpd",
         "",
         {"--feeder", "140"},
         "sixty.lpd: Z is too low for this frequency range, choose a higher value."},
        {"wide.lpd", "", {}, "wide.lpd: Z is too high, choose a lower value."},  // ZCHAR 1000
        {"nine.lpd", "", {}, "nine.lpd: Input past end of file"},  // nine values of twelve
    };
    for (const Case& c : cases) {
        // A new directory for each case, so that no file of an earlier case can upset the checks
        // for absent output.
        ScopedTempDir dir;
        fs::create_directory("tmp");
        // Tests the first character: an empty string has just its terminating zero, which selects
        // the fixture.
        if (*c.text) {
            write_file(c.file, c.text);
        } else {
            testing_support::copy_fixture("designer/" + std::string(c.file));
        }
        // Both a CSV and a plot are asked for, so the checks below can show that a refusal leaves
        // neither behind.
        std::vector<std::string> args{c.file, "--csv", "out.csv", "--plot", "out.png"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        RunSettings settings;
        // Temporary files are steered into a directory the test owns, where anything left over can
        // be seen.
        settings.env["TMPDIR"] = (dir.path() / "tmp").string();
        const Outcome r = run_korva_nec(args, settings);
        EXPECT_EQ(r.status, 2) << c.message;
        // The whole error text is compared, so a second line or an extra hint would fail as well.
        EXPECT_EQ(r.err, "korva-nec: " + std::string(c.message) + "\n");
        EXPECT_EQ(r.out, "");
        EXPECT_FALSE(fs::exists("out.csv") || fs::exists("out.png")) << c.message;
        EXPECT_TRUE(fs::is_empty("tmp")) << c.message;
    }
}

// The designer's checks as both programs call them: the band alone (a
// search's band from its command line) and a recalled design.
TEST(DesignTest, TheRefusalsBothProgramsShare) {
    // An empty message means the band is accepted. The ratio limit is inclusive: 2 to 80 MHz is
    // exactly 40 times and passes, 2 to 100 is 50 times and doesn't. Equal ends are refused too.
    // 1000 to 30000 is only 30 times, so there the upper limit alone is at work.
    const std::tuple<double, double, const char*> bands[] = {
        {2, 100, "FH 100 MHz is more than 40 times F1 2 MHz"},
        {2, 80, ""},
        {1.5, 20, "F1 1.5 MHz: the designer's band starts at 2 MHz"},
        {14, 14, "FH 14 MHz lies below F1 14 MHz"},
        {1000, 30000, "FH 30000 MHz: the designer's band ends at 20000 MHz"},
        {14, 30, ""},
    };
    for (const auto& [from, to, message] : bands) {
        EXPECT_EQ(analysis::design_band_refusal(from, to), message) << from << " to " << to;
    }
    ScopedTempDir dir;
    testing_support::copy_fixture("designer/typical.lpd");
    const std::string typical = read_file("typical.lpd");
    // Without a feeder argument the file's own value stands; the call with 300 below shows that a
    // given one replaces ZCHAR.
    const designer::Design g =
        analysis::recalled_design(typical, analysis::DesignFormat::LPD, std::nullopt);
    EXPECT_GT(g.N, 0);
    EXPECT_GT(g.RIN, 0);  // calculated
    EXPECT_EQ(analysis::recalled_design(typical, analysis::DesignFormat::LPD, 300.0).ZCHAR, 300);
    // Caught by hand because the text is checked as well as the type. The message here has no file
    // name in front, unlike the program's own error output.
    try {
        analysis::recalled_design(
            " 14  30  1.5  .17  952.561  11  146.2505  430.1486  .5  .375  "
            ".625  200 \r\n",
            analysis::DesignFormat::LPD, std::nullopt);
        ADD_FAILURE() << "TAU 1.5 recalled";
    } catch (const analysis::DesignError& e) {
        EXPECT_STREQ(e.what(),
                     "TAU 1.5: each element must be shorter than the one behind it (TAU below 1)");
    }
}

}  // namespace
}  // namespace analysis_test
