/*
 * Holds the korva-nec command line to its rules by handing argument lists straight to
 * parse_options. One full command line is read back field by field, the options found in
 * usage_text are fed to the parser again, the values left by a bare command line are checked, and
 * bad command lines must throw UsageError with an exact text. The tests share no state, so their
 * order does not matter.
 */
#include "korva-nec/options.hpp"

#include <gtest/gtest.h>

#include <map>
#include <sstream>

#include "tests/support/usage_options.hpp"

namespace analysis {
namespace {

TEST(OptionsTest, EveryOption) {
    // Both spellings of a value are mixed on purpose, "--from 14" and "--to=30", and "-20" must be
    // taken as the value of --sweep although it starts with a dash.
    const Options o =
        parse_options({"--from",  "14",       "--to=30", "--points",   "9",     "--z0",
                       "50",      "--z0",     "153.9",   "--step",     "2.5",   "--sweep",
                       "-20",     "--feeder", "300",     "--jobs",     "3",     "--csv",
                       "a.csv",   "--s1p",    "a.s1p",   "--plot",     "A.PDF", "--fail-on-warning",
                       "--quiet", "--at",     "21.5",    "--currents", "i.csv", "--paper=Letter",
                       "x.lpd"});
    EXPECT_EQ(o.file, "x.lpd");
    EXPECT_EQ(*o.from, 14);
    EXPECT_EQ(*o.to, 30);
    EXPECT_EQ(o.points, 9);
    // A repeated --z0 adds to the list in the order given; it does not replace the earlier value.
    EXPECT_EQ(o.z0, (std::vector<double>{50, 153.9}));
    EXPECT_EQ(o.step, 2.5);
    EXPECT_EQ(o.sweep, -20);
    EXPECT_EQ(*o.feeder, 300);
    EXPECT_EQ(o.jobs, 3);
    EXPECT_EQ(o.csv, "a.csv");
    EXPECT_EQ(o.s1p, "a.s1p");
    EXPECT_EQ(o.plot, "A.PDF");
    // No option sets the format: it follows from the ending of "A.PDF", whatever its case. --paper
    // above depends on it, being refused without a PDF plot.
    EXPECT_EQ(o.plot_format, PlotFormat::Pdf);
    EXPECT_TRUE(o.fail_on_warning);
    EXPECT_TRUE(o.quiet);
    EXPECT_EQ(*o.at, 21.5);
    EXPECT_EQ(o.currents, "i.csv");
    EXPECT_EQ(o.paper, Paper::Letter);
}

// The usage is made from the parser's own table: every option it lists is
// taken, with a value where it shows one.
TEST(OptionsTest, TheUsageListsWhatTheParserTakes) {
    // Keyed by the value word the usage shows, so a sample must suit every option sharing that
    // word. 5 divides 90 into 18 parts and also lies within the --sweep range. A new word needs an
    // entry here, or its option is passed without a value.
    const std::map<std::string, std::string> samples{
        {"MHZ", "14"},           {"N", "3"},          {"OHMS", "100"},       {"DEG", "5"},
        {"FILE", "f.pdf"},       {"PAPER", "a4"},     {"MODEL", "designer"}, {"SIZES", "6,8mm"},
        {"TAPER", "free"},       {"JSON", "r.json"},  {"UNITS", "imperial"}, {"LENGTH", "2cm"},
        {"LOW-HIGH", "144-148"}, {"NAME", "average"}, {"POL", "vertical"}};
    int listed = 0;
    for (const auto& [name, value] : testing_support::usage_options(usage_text())) {
        std::vector<std::string> args{name};
        if (samples.count(value)) args.push_back(samples.at(value));
        // The PDF plot lets --paper through, and x.nec is the FILE a run needs.
        for (const char* rest : {"--plot", "s.pdf", "x.nec"}) args.push_back(rest);
        EXPECT_NO_THROW(parse_options(args)) << name;
        ++listed;
    }
    // Guards against a loop that finds no options and so passes; the number changes with the
    // usage.
    EXPECT_EQ(listed, 32);
}

TEST(OptionsTest, Defaults) {
    // After "--" a name starting with dashes is the FILE, not an option.
    const Options o = parse_options({"--", "--odd.nec"});
    EXPECT_EQ(o.file, "--odd.nec");
    EXPECT_FALSE(o.from || o.to || o.feeder);
    EXPECT_EQ(o.points, 33);
    EXPECT_TRUE(o.z0.empty());
    EXPECT_EQ(o.step, 5);
    EXPECT_EQ(o.sweep, 0);
    // 0 can only mean that --jobs was not given, as typing it is refused.
    EXPECT_EQ(o.jobs, 0);
    EXPECT_FALSE(o.quiet || o.fail_on_warning || o.help || o.version);
    // Neither --help nor --version needs a FILE.
    EXPECT_TRUE(parse_options({"--help"}).help);
    EXPECT_TRUE(parse_options({"--version"}).version);
}

TEST(OptionsTest, UsageErrors) {
    struct Case {
        std::vector<std::string> args;
        const char* message;
    };
    // Limits are tested on the edge where they exclude it: a --sweep of 90 and a --z0 of 0 are
    // refused.
    const Case cases[] = {
        {{}, "no FILE given"},
        {{"a.nec", "b.nec"}, "one FILE only (also given: 'b.nec')"},
        {{"--frob", "a.nec"}, "unknown option '--frob'"},
        {{"-x", "a.nec"}, "unknown option '-x'"},
        {{"a.nec", "--from"}, "--from needs a value"},
        {{"--from", "abc", "a.nec"}, "--from: not a number: 'abc'"},
        {{"--from", "-3", "a.nec"}, "--from must be above 0"},
        {{"--from", "30", "--to", "14", "a.nec"}, "--from must lie below --to"},
        {{"--points", "1", "a.nec"}, "--points must be 2 to 10000"},
        {{"--points", "3.5", "a.nec"}, "--points: not a whole number: '3.5'"},
        {{"--z0", "0", "a.nec"}, "--z0 must be above 0"},
        {{"--step", "7", "a.nec"}, "--step must divide 90 into whole parts (1, 2, 3, 5, ...)"},
        {{"--step", "180", "a.nec"}, "--step must divide 90 into whole parts (1, 2, 3, 5, ...)"},
        {{"--sweep", "90", "a.lpd"}, "--sweep must lie between -90 and 90"},
        {{"--jobs", "0", "a.nec"}, "--jobs must be 1 to 1000"},
        {{"--plot", "a.gif", "a.nec"}, "--plot: the file name must end in .png, .svg or .pdf"},
        {{"--csv", "o", "--s1p", "o", "a.nec"}, "the same output file twice: 'o'"},
        {{"--quiet=yes", "a.nec"}, "--quiet takes no value"},
        {{"--paper", "a4", "a.nec"}, "--paper applies to a PDF sheet (--plot FILE.pdf)"},
        {{"--paper", "a4", "--plot", "a.png", "a.nec"},
         "--paper applies to a PDF sheet (--plot FILE.pdf)"},
        {{"--paper", "a3", "--plot", "a.pdf", "a.nec"}, "--paper: a4, letter or sheet, not 'a3'"},
        {{"--at", "0", "a.nec"}, "--at must be above 0"},
        {{"--csv", "o", "--currents", "o", "a.nec"}, "the same output file twice: 'o'"},
    };
    for (const Case& c : cases) {
        try {
            parse_options(c.args);
            // Reached only when nothing was thrown; the failure is not fatal, so the remaining
            // cases still run.
            ADD_FAILURE() << "accepted: " << c.message;
        } catch (const UsageError& e) {
            EXPECT_STREQ(e.what(), c.message);
        }
    }
}

}  // namespace
}  // namespace analysis
