// --algorithm: the names it takes, and a search on islands that is the
// same for any number of jobs and ranks, and differs from the swarm's.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "analysis/option_values.hpp"
#include "korva-opt/options.hpp"
#include "tests/korva-opt/opt_harness.hpp"
#include "tests/support/work_dir.hpp"

namespace {

using namespace opt_test;
using optimise::Algorithm;
using testing_support::read_file;

// Names a whole band, 50 to 54 MHz, so that the command line is complete without the case's own
// arguments. Those go after it, and they alone decide whether parse_options accepts or refuses the
// line.
std::vector<std::string> band(std::vector<std::string> more) {
    std::vector<std::string> args{"--from", "50", "--to", "54"};
    args.insert(args.end(), more.begin(), more.end());
    return args;
}

TEST(OptimiseAlgorithm, TheNamesItTakes) {
    EXPECT_EQ(optimise::parse_options(band({})).algorithm, Algorithm::Swarm);
    // SADE stands in capitals while the refusal below lists sade, so this row also holds the
    // parser to taking a name in capitals.
    const std::pair<const char*, Algorithm> cases[] = {{"pso", Algorithm::Swarm},
                                                       {"de", Algorithm::Evolution},
                                                       {"SADE", Algorithm::SelfAdaptive},
                                                       {"cmaes", Algorithm::Cmaes}};
    for (const auto& [name, a] : cases) {
        EXPECT_EQ(optimise::parse_options(band({"--algorithm", name})).algorithm, a) << name;
    }
    // In the second line de is itself a valid name, so the refusal can only come from its pairing
    // with --pareto.
    const std::pair<std::vector<std::string>, std::string> wrong[] = {
        {band({"--algorithm", "anneal"}),
         "--algorithm must be pso, de, sade or cmaes, not 'anneal'"},
        {band({"--algorithm", "de", "--pareto", "f.csv"}),
         "--algorithm and --pareto do not go together: the front is NSGA-II's"},
    };
    for (const auto& [args, line] : wrong) {
        try {
            optimise::parse_options(args);
            // Reached only when parse_options returns: without it a wrong command line that was
            // accepted would pass, since the catch would never run.
            ADD_FAILURE() << line;
        } catch (const analysis::UsageError& e) {
            EXPECT_EQ(std::string(e.what()), line);
        }
    }
}

TEST(OptimiseAlgorithm, IslandsGiveTheSameSearchForAnyJobsAndRanks) {
    testing_support::ScopedTempDir dir;
    // The name makes both output files, so runs in the one folder do not overwrite each other. The
    // design and the history come back joined, and one comparison covers both.
    auto run = [&](const std::string& name, const std::vector<std::string>& more, int ranks) {
        RunSettings s;
        s.ranks = ranks;
        std::vector<std::string> args = small_search(120);
        for (const char* a : {"--quiet", "--out"}) args.push_back(a);
        args.push_back(name + ".lpd");
        args.push_back("--history");
        args.push_back(name + ".csv");
        args.insert(args.end(), more.begin(), more.end());
        const Outcome r = run_korva_opt(args, s);
        EXPECT_EQ(r.status, 0) << name << ": " << r.err;
        return read_file(name + ".lpd") + read_file(name + ".csv");
    };
    const std::string one = run("one", {"--algorithm", "de", "--jobs", "1"}, 0);
    EXPECT_EQ(run("three", {"--algorithm", "de", "--jobs", "3"}, 0), one);
    EXPECT_EQ(run("ranks", {"--algorithm", "de", "--jobs", "1"}, 2), one);
    // No --algorithm here, so this is the default swarm. Were its files the same as well, the
    // equalities above would say nothing about the islands.
    EXPECT_NE(run("swarm", {"--jobs", "3"}, 0), one);
}

}  // namespace
