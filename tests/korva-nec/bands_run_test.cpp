// korva-nec over two bands of a 140-460 MHz design: rows inside the
// bands alone, a summary line a band, the record's bands, and the record
// analysed again over them; the command line's faults.
#include <gtest/gtest.h>

#include <regex>

#include "analysis/record.hpp"
#include "tests/support/analysis/analysis_harness.hpp"
#include "tests/support/work_dir.hpp"

namespace analysis_test {
namespace {

// Both ends count as inside, since the sweep is expected to land exactly on them. The gap does
// not: 300 MHz gives false, although it lies within the 144-450 MHz span that the record keeps as
// its operating band.
bool inside_the_bands(double mhz) {
    return (mhz >= 144 && mhz <= 148) || (mhz >= 420 && mhz <= 450);
}

// The frequency of every table row of standard output.
std::vector<double> table_frequencies(const std::string& out) {
    std::vector<double> mhz;
    // A table row is known by its shape: a number with a decimal point first on the line, then
    // white space and another number. A line that opens with a word, such as a band's summary,
    // yields nothing, and neither does a frequency printed without a decimal point.
    static const std::regex row(R"(^\s*(\d+\.\d+)\s+-?\d)");
    std::istringstream lines(out);
    for (std::string line; std::getline(lines, line);) {
        std::smatch m;
        if (std::regex_search(line, m, row)) mhz.push_back(std::stod(m[1]));
    }
    return mhz;
}

TEST(KorvaNecBands, TwoBandsOfOneDesign) {
    REQUIRE_NEC2C();
    ScopedTempDir dir;
    testing_support::copy_fixture("analysis/twoband.lpd");
    // The higher band is given first; the record read back below must still list 144-148 before
    // 420-450.
    const Outcome run =
        run_korva_nec({"twoband.lpd", "--band", "420-450", "--band", "144-148", "--points", "3",
                       "--csv", "out.csv", "--record", "r.json", "--jobs", "2"});
    ASSERT_EQ(run.status, 0) << run.err;
    const std::vector<double> rows = table_frequencies(run.out);
    // Two bands at three points each make six rows at least. The check also keeps the loop below
    // from passing on an empty table.
    ASSERT_GE(rows.size(), 6U) << run.out;
    for (double f : rows) EXPECT_TRUE(inside_the_bands(f)) << f;
    // Exact comparison works here because whole numbers such as 144 have an exact double value, so
    // "144.00" parses to the same one.
    for (double end : {144.0, 148.0, 420.0, 450.0}) {
        EXPECT_NE(std::find(rows.begin(), rows.end(), end), rows.end()) << end;
    }
    const auto csv = csv_rows(read_file("out.csv"));
    // The extra row is the CSV's heading, which the loop skips by starting at 1: std::stod would
    // throw on its text.
    ASSERT_EQ(csv.size(), rows.size() + 1);
    for (std::size_t i = 1; i < csv.size(); ++i)
        EXPECT_TRUE(inside_the_bands(std::stod(csv[i][0])));

    // The closing newline is only looked at, not consumed, because the next match must begin with
    // it. Were it consumed, two band lines in a row would count as one.
    static const std::regex band_line(
        R"(\nBand (144-148|420-450) MHz: gain -?\d+\.\d\d to -?\d+\.\d\d dBi, F/B at least )"
        R"(-?\d+\.\d\d dB, SWR at most \d+\.\d\d(?=\n))");
    int lines = 0;
    for (auto it = std::sregex_iterator(run.out.begin(), run.out.end(), band_line);
         it != std::sregex_iterator(); ++it) {
        ++lines;
    }
    EXPECT_EQ(lines, 2) << run.out;
    // No warning or SWR range reaches into the gap between the bands.
    EXPECT_EQ(run.out.find("to 420.00 MHz"), std::string::npos) << run.out;
    EXPECT_EQ(run.out.find("from 148.00"), std::string::npos) << run.out;

    const analysis::AntennaRecord r = analysis::read_record(read_file("r.json"));
    ASSERT_TRUE(r.bands_mhz.has_value());
    EXPECT_EQ(*r.bands_mhz, (std::vector<analysis::BandMhz>{{144, 148}, {420, 450}}));
    // The operating band runs from the lowest end to the highest, gap included.
    EXPECT_EQ(r.operating_band_mhz, (analysis::BandMhz{144, 450}));

    // The record is analysed over its own bands.
    const Outcome again = run_korva_nec({"r.json", "--points", "3", "--jobs", "2"});
    ASSERT_EQ(again.status, 0) << again.err;
    for (double f : table_frequencies(again.out)) EXPECT_TRUE(inside_the_bands(f)) << f;
    // No --band was given on this run, so the band can only have come from r.json.
    EXPECT_NE(again.out.find("\nBand 420-450 MHz: "), std::string::npos) << again.out;
}

// Every case is refused with status 2, so nec2c is not asked for here.
TEST(KorvaNecBands, TheBandsOnTheCommandLine) {
    ScopedTempDir dir;
    testing_support::copy_fixture("analysis/twoband.lpd");
    const struct {
        std::vector<std::string> args;
        std::string message;
    } cases[] = {
        {{"--band", "144-148", "--from", "140"}, "--from and --band: give the band one way"},
        {{"--to", "460", "--band", "144-148"}, "--to and --band: give the band one way"},
        {{"--band", "144-148", "--band", "146-150"},
         "--band: the bands 144-148 MHz and 146-150 MHz overlap"},
        {{"--band", "148-144"},
         "--band: the band 148-144 MHz must rise from its low end to its high one"},
        {{"--band", "144"}, "--band: LOW-HIGH in MHz, e.g. 144-148, not '144'"},
        {{"--band", "144-148", "--at", "300"}, "--at 300 lies outside the band"},
        {{"--band", "144-148", "--band", "420-450", "--at", "300"},
         "--at 300 lies outside the bands"},
    };
    for (const auto& c : cases) {
        std::vector<std::string> args{"twoband.lpd"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        const Outcome o = run_korva_nec(args);
        EXPECT_EQ(o.status, 2) << c.message;
        EXPECT_NE(o.err.find(c.message), std::string::npos) << o.err;
        EXPECT_EQ(o.out, "");
        // All cases share one folder, so a file left behind by one would fail the later ones too.
        EXPECT_EQ(testing_support::directory_names(), (std::set<std::string>{"twoband.lpd"}));
    }
}

}  // namespace
}  // namespace analysis_test
