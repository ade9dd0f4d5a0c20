// The command line: what each option takes, and the one line for every
// mistake.
#include "korva-opt/options.hpp"

#include <gtest/gtest.h>

namespace {

using optimise::parse_options;

TEST(OptimiseOptions, LengthsTakeTheirUnitsAndMetresWithout) {
    const std::pair<const char*, double> cases[] = {
        {"24.2m", 24.2},     {"24.2", 24.2},       {"250cm", 2.5}, {"10mm", 0.010},
        {"3ft", 36 / 39.37}, {"12in", 12 / 39.37}, {"3M", 3},      {"1.5e1mm", 0.015}};
    for (const auto& [text, metres] : cases) {
        EXPECT_NEAR(optimise::parse_length("--boom-max", text), metres, 1e-6) << text;
    }
}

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
    EXPECT_EQ(o.plot_format, analysis::PlotFormat::Svg);
    EXPECT_EQ(o.swr_max, 2.0);
    EXPECT_EQ(o.fb_min, 15);
    EXPECT_EQ(o.z0, 50);
}

TEST(OptimiseOptions, EachMistakeIsOneLine) {
    const std::pair<std::vector<std::string>, std::string> cases[] = {
        {{}, "give the band (--from and --to) or a DESIGN.LPD"},
        {{"--from", "14"}, "give the band (--from and --to) or a DESIGN.LPD"},
        {{"--from", "30", "--to", "14"}, "--from must lie below --to"},
        {{"--from", "x", "--to", "14"}, "--from: not a number: 'x'"},
        {{"--boom-max", "3yd", "a.lpd"}, "--boom-max: not a length (m, cm, mm, ft, in): '3yd'"},
        {{"--boom-max", "-3m", "a.lpd"}, "--boom-max must be above 0"},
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
            parse_options(args);
            ADD_FAILURE() << "accepted: " << line;
        } catch (const analysis::UsageError& e) {
            EXPECT_EQ(e.what(), line);
        }
    }
}

}  // namespace
