// The command line: what each option takes, and the one line for every
// mistake.
#include "korva-opt/options.hpp"

#include <gtest/gtest.h>

#include <map>
#include <sstream>

#include "tests/support/usage_options.hpp"

namespace {

using optimise::parse_options;

// Units are taken in either case, and a number may have an exponent: 1.5e1mm is 15 mm, or 0.015 m.
TEST(OptimiseOptions, LengthsTakeTheirUnitsAndMetresWithout) {
    const std::pair<const char*, double> cases[] = {
        {"24.2m", 24.2},     {"24.2", 24.2},       {"250cm", 2.5}, {"10mm", 0.010},
        {"3ft", 36 / 39.37}, {"12in", 12 / 39.37}, {"3M", 3},      {"1.5e1mm", 0.015}};
    for (const auto& [text, metres] : cases) {
        // The tolerance is a micrometre, tight enough to tell the inch apart: 3ft as 36 / 39.37 is
        // 0.9144018 m, 1.8 micrometres more than with an inch of exactly 25.4 mm, so the parser
        // has to convert by 39.37 as well.
        EXPECT_NEAR(analysis::parse_length("--boom-max", text), metres, 1e-6) << text;
    }
}

// Values are given both as the next argument and after an equals sign (--to=30), and the two ends
// of a range may have different units (10mm,2in).
TEST(OptimiseOptions, TheSearchAndItsLimits) {
    const optimise::Options o = parse_options(
        {"--from",  "14",          "--to=30", "--boom-max",       "24.2m",    "--elements-max",
         "16",      "--baluns",    "1,4",     "--diameter-range", "10mm,2in", "--feeder-range",
         "100,300", "--objective", "mean",    "--seed",           "7",        "--jobs",
         "3",       "--plot",      "best.svg"});
    EXPECT_EQ(*o.from, 14);
    EXPECT_EQ(*o.to, 30);
    EXPECT_DOUBLE_EQ(*o.boom_max, 24.2);
    EXPECT_EQ(*o.elements_max, 16);
    EXPECT_EQ(o.baluns, (std::vector<double>{1, 4}));
    EXPECT_DOUBLE_EQ(o.diameter_range->low, 0.010);
    EXPECT_NEAR(o.diameter_range->high, 2 / 39.37, 1e-8);
    EXPECT_EQ(o.feeder_range->low, 100);
    EXPECT_EQ(o.objective, optimise::Objective::Mean);
    EXPECT_EQ(o.seed, 7u);
    EXPECT_EQ(o.jobs, 3);
    // The format is not an option of its own: it follows from the ending of best.svg.
    EXPECT_EQ(o.plot_format, analysis::PlotFormat::Svg);
    // This limit and the two after it are not on the command line above, so these are the
    // defaults.
    EXPECT_EQ(o.swr_max, 2.0);
    EXPECT_EQ(o.fb_min, 15);
    EXPECT_EQ(o.z0, 50);
}

TEST(OptimiseOptions, EachMistakeIsOneLine) {
    // Most cases end in a.lpd, which stands in for the band, so that the mistake under test is
    // reported rather than the missing band. Neighbouring cases reach different checks of one
    // option: --evaluations 0 fails the general range, 5 falls short of a population of 6, and 7
    // passes that but not the 8 that --pareto needs. Likewise 60mm,70mm lies within the outer
    // diameter limits, but its LOW is over 50.8 mm.
    const std::pair<std::vector<std::string>, std::string> cases[] = {
        {{}, "give the band (--from and --to) or a DESIGN.LPD"},
        {{"--from", "14"}, "give the band (--from and --to) or a DESIGN.LPD"},
        {{"--from", "30", "--to", "14"}, "--from must lie below --to"},
        {{"--from", "x", "--to", "14"}, "--from: not a number: 'x'"},
        {{"--boom-max", "3yd", "a.lpd"}, "--boom-max: not a length (m, cm, mm, ft, in): '3yd'"},
        {{"--boom-max", "-3m", "a.lpd"}, "--boom-max must be above 0"},
        {{"--boom-max", "3 m", "a.lpd"}, "--boom-max: not a length (m, cm, mm, ft, in): '3 m'"},
        {{"--boom-max", "m", "a.lpd"}, "--boom-max: not a length (m, cm, mm, ft, in): 'm'"},
        {{"--diameter-range", "0.1mm,0.2mm", "a.lpd"},
         "--diameter-range must lie within 0.254 mm (0.01 in) and 203.2 mm (8 in), as the "
         "designer takes it"},
        {{"--diameter-range", "60mm,70mm", "a.lpd"},
         "--diameter-range: LOW must be at most 50.8 mm (2 in), the designer's thickest front "
         "element"},
        {{"--evaluations", "5", "a.lpd"}, "--evaluations must be at least 6, one population"},
        {{"--evaluations", "7", "--pareto", "f.csv", "a.lpd"},
         "--evaluations must be at least 8, one population of the front's search"},
        {{"--out=", "a.lpd"}, "--out needs a file name"},
        {{"--elements-max", "3", "a.lpd"}, "--elements-max must be 4 to 60"},
        {{"--swr-max", "1", "a.lpd"}, "--swr-max must be above 1"},
        {{"--feeder-range", "50,300", "a.lpd"},
         "--feeder-range must lie within 80 to 500 ohms, as the designer takes it"},
        {{"--diameter-range", "20mm", "a.lpd"}, "--diameter-range: not LOW,HIGH: '20mm'"},
        {{"--diameter-range", "20mm,10mm", "a.lpd"},
         "--diameter-range: LOW must not lie above HIGH"},
        {{"--objective", "best", "a.lpd"}, "--objective must be weakest or mean"},
        {{"--plot", "p.gif", "a.lpd"}, "--plot: the file name must end in .png, .svg or .pdf"},
        {{"--out", "x.lpd", "--history", "x.lpd", "a.lpd"}, "the same output file twice: 'x.lpd'"},
        {{"--evaluations", "0", "a.lpd"}, "--evaluations must be 1 to 1000000"},
        {{"--quiet=1", "a.lpd"}, "--quiet takes no value"},
        {{"--seed"}, "--seed needs a value"},
        {{"a.lpd", "b.lpd"}, "one DESIGN only (also given: 'b.lpd')"},
        {{"--frm", "14"}, "unknown option '--frm'"},
    };
    for (const auto& [args, line] : cases) {
        try {
            // The parser must throw; coming back from it is the failure. An exception of another
            // type is not caught here and fails the test as well.
            parse_options(args);
            ADD_FAILURE() << "accepted: " << line;
        } catch (const analysis::UsageError& e) {
            // The whole text is compared, so a change of wording in the parser has to be made in
            // the table too.
            EXPECT_EQ(e.what(), line);
        }
    }
}

// The usage is made from the parser's own table: every option it lists is
// taken, with a value where it shows one.
TEST(OptimiseOptions, TheUsageListsWhatTheParserTakes) {
    // Keyed by the placeholder the usage shows after an option, with a value the parser should
    // take for it. A new placeholder needs an entry here, or its option is tried without a value.
    const std::map<std::string, std::string> samples{{"MHZ", "14"},
                                                     {"LENGTH", "3m"},
                                                     {"N", "8"},
                                                     {"S", "2"},
                                                     {"OHMS", "50"},
                                                     {"R,R,...", "1,4"},
                                                     {"DB", "10"},
                                                     {"LOW,HIGH", "100,200"},
                                                     {"FILE.csv", "f.csv"},
                                                     {"FILE.LPD", "b.lpd"},
                                                     {"FILE", "f.png"},
                                                     {"weakest|mean", "mean"},
                                                     {"pso|de|sade|cmaes", "de"},
                                                     {"D,D,...", "6,8mm"},
                                                     {"free", "free"},
                                                     {"FILE.json", "r.json"},
                                                     {"UNITS", "imperial"}};
    int listed = 0;
    for (const auto& [name, value] : testing_support::usage_options(optimise::usage_text())) {
        std::vector<std::string> args{name};
        if (samples.count(value)) args.push_back(samples.at(value));
        // Replaces the sample just added: 100,200 suits a range in ohms, but read as metres it is
        // far over the 203.2 mm a diameter may have.
        if (name == "--diameter-range") args.back() = "10mm,20mm";
        if (name == "--build") args.back() = "b.txt";
        // The design file spares each option from needing --from and --to, and 800 evaluations are
        // well over the least that any population asks for, 8 with --pareto.
        for (const char* rest : {"--evaluations", "800", "a.lpd"}) args.push_back(rest);
        EXPECT_NO_THROW(parse_options(args)) << name;
        ++listed;
    }
    // Guards against a usage text that yields no options, where the loop would pass without a
    // check. An option added to or taken from the usage changes this count.
    EXPECT_EQ(listed, 30);
}

}  // namespace
