// korva-opt under what goes wrong: a limit no design meets, an output on
// standard output or one that cannot be written or made, a design or band
// the designer refuses, threads that cannot be had, a rank without nec2c.
// Each ends with its status and its line, and leaves nothing it must not.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <tuple>

#include "tests/korva-opt/opt_harness.hpp"
#include "tests/support/work_dir.hpp"

namespace {

using namespace opt_test;

std::vector<std::string> lines_in(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    for (std::size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1) {
        lines.push_back(text.substr(start, end - start));
    }
    return lines;
}

bool starts_with(const std::string& s, const std::string& head) { return s.rfind(head, 0) == 0; }

// A search in which no design meets a limit ends with status 1, names
// each limit the nearest design broke with its amount, and writes that
// design for what it is.
TEST(KorvaOptFaults, NoDesignWithinTheLimitsWritesTheNearestWithStatusOne) {
    struct Case {
        std::vector<std::string> args;
        std::string first_line;  // the start of the first line on standard error
        std::string written;     // the design file; its record beside it
    };
    const Case cases[] = {
        {with(small_search(12), {"--swr-max", "1.05"}),
         "korva-opt: no design met SWR at most 1.05: the nearest had SWR ", "50-54-best.lpd"},
        {{"--from", "14", "--to", "30", "--boom-max", "1m", "--evaluations", "24"},
         "korva-opt: no design met the boom limit of 1.00 m: the nearest had boom ",
         "14-30-best.lpd"},
        {with(small_search(12), {"--boom-max", "1mm"}),
         "korva-opt: no design met the boom limit of 0.001 m: the nearest had boom 0.",
         "50-54-best.lpd"},
    };
    for (const Case& c : cases) {
        testing_support::ScopedTempDir dir;
        const Outcome r = run_korva_opt(with(c.args, {"--history", "h.csv"}));
        EXPECT_EQ(r.status, 1) << c.first_line << r.err;
        const std::vector<std::string> lines = lines_in(r.err);
        ASSERT_FALSE(lines.empty()) << c.first_line;
        EXPECT_TRUE(starts_with(lines[0], c.first_line)) << r.err;
        for (const std::string& line : lines) {
            EXPECT_TRUE(starts_with(line, "korva-opt: no design met ")) << line;
            EXPECT_NE(line.find(" the nearest had "), std::string::npos) << line;
        }
        const std::string record = c.written.substr(0, c.written.size() - 4) + ".json";
        EXPECT_NE(r.out.find("Written: " + c.written + ", " + record + ", h.csv\n"),
                  std::string::npos)
            << r.out;
        EXPECT_EQ(folder_names(), (std::vector<std::string>{record, c.written, "h.csv"})) << r.out;
        EXPECT_EQ(read_file(c.written).substr(read_file(c.written).size() - 2), "\r\n");
    }
}

// The front's search as well: an empty front, and the nearest written.
TEST(KorvaOptFaults, AnEmptyFrontWritesTheNearestWithStatusOne) {
    testing_support::ScopedTempDir dir;
    const Outcome r = run_korva_opt(
        with(small_search(16), {"--pareto", "f.csv", "--swr-max", "1.05", "--out", "n.lpd"}));
    EXPECT_EQ(r.status, 1) << r.err;
    EXPECT_TRUE(starts_with(r.err,
                            "korva-opt: no design of the front held its limits on the dense check\n"
                            "korva-opt: the nearest written had SWR "))
        << r.err;
    EXPECT_NE(r.out.find("Written: f.csv, n.lpd, n.json\n"), std::string::npos) << r.out;
    EXPECT_EQ(folder_names(), (std::vector<std::string>{"f.csv", "n.json", "n.lpd"}));
}

// The count of evaluations asked is the count made, from one population
// up.
TEST(KorvaOptFaults, TheEvaluationsAskedAreTheEvaluationsMade) {
    testing_support::ScopedTempDir dir;
    const Outcome r = run_korva_opt(with(small_search(6), {"--history", "h.csv"}));
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find("Search: 6 evaluations ("), std::string::npos) << r.out;
    EXPECT_EQ(lines_in(read_file("h.csv")).size(), 7u);
}

// With an output on standard output it holds that file alone: the deck
// is the one the same search writes to a file.
TEST(KorvaOptFaults, AnOutputOnStandardOutputHoldsThatFileAlone) {
    testing_support::ScopedTempDir dir;
    const Outcome piped = run_korva_opt(with(small_search(12), {"--nec", "-", "--out", "a.lpd"}));
    ASSERT_EQ(piped.status, 0) << piped.err;
    const Outcome filed =
        run_korva_opt(with(small_search(12), {"--nec", "deck.nec", "--out", "b.lpd", "--quiet"}));
    ASSERT_EQ(filed.status, 0) << filed.err;
    EXPECT_EQ(piped.out, read_file("deck.nec"));
    EXPECT_EQ(piped.err, "");
}

// Standard output that cannot take the table: status 2, and no output
// file put in place.
TEST(KorvaOptFaults, AStandardOutputThatFailsCommitsNothing) {
    testing_support::ScopedTempDir dir;
    RunSettings full;
    full.out = "/dev/full";
    RunSettings closed;
    closed.closed_pipe = true;
    const std::tuple<RunSettings, std::vector<std::string>, std::string> cases[] = {
        {full, {"--history", "h.csv"}, "No space left on device"},
        {full, {"--nec", "-", "--history", "h.csv"}, "No space left on device"},
        {closed, {"--history", "h.csv", "--out", "b.lpd"}, "Broken pipe"},
    };
    for (const auto& [settings, more, reason] : cases) {
        const Outcome r = run_korva_opt(with(small_search(6), more), settings);
        EXPECT_EQ(r.status, 2) << r.err;
        EXPECT_EQ(lines_in(r.err).size(), 1u) << r.err;
        EXPECT_NE(r.err.find(reason), std::string::npos) << r.err;
        EXPECT_TRUE(folder_names().empty()) << more[0];
    }
}

// An output that cannot be made fails before the search: no nec2c has
// run (the nec2c found first notes each run).
TEST(KorvaOptFaults, AnOutputThatCannotBeMadeFailsBeforeTheSearch) {
    testing_support::ScopedTempDir dir;
    fs::create_directory("bin");
    write_script("bin/nec2c", "#!/bin/sh\necho run >> " + (fs::current_path() / "runs").string() +
                                  "\nexec /usr/bin/nec2c \"$@\"\n");
    RunSettings s;
    s.env["PATH"] = (fs::current_path() / "bin").string() + ":/usr/bin:/bin";
    const std::string long_name(300, 'a');
    const std::pair<std::vector<std::string>, std::string> cases[] = {
        {{"--out", long_name + ".lpd"}, long_name + ".lpd: File name too long"},
        {{"--history", "missing/h.csv"}, "missing/h.csv: No such file or directory"},
        {{"--plot", long_name + ".png"}, long_name + ".png: File name too long"},
    };
    for (const auto& [more, reason] : cases) {
        const Outcome r = run_korva_opt(with(small_search(6), more), s);
        EXPECT_EQ(r.status, 2) << reason;
        EXPECT_EQ(r.err, "korva-opt: " + reason + "\n");
        EXPECT_EQ(folder_names(), (std::vector<std::string>{"bin"})) << reason;
    }
}

// What korva-nec refuses, korva-opt refuses before the search: a design
// the designer's own checks refuse, a band wider than it takes, tubing it
// does not make.
TEST(KorvaOptFaults, WhatTheDesignerRefusesIsAUsageOrInputError) {
    testing_support::ScopedTempDir dir;
    // A file korva27 would never have written: TAU 1.5.
    std::ofstream("tau.lpd") << "14 30 1.5 .17 200 11 2 1 .5 .375 .625 50\r\n";
    const std::pair<std::vector<std::string>, std::string> cases[] = {
        {{"tau.lpd", "--evaluations", "6"},
         "korva-opt: tau.lpd: TAU 1.5: each element must be shorter than the one behind it (TAU "
         "below 1)"},
        {{"--from", "2", "--to", "100", "--evaluations", "6"},
         "korva-opt: the band 2.0 to 100.0 MHz is wider than the designer's 40:1 (korva-opt "
         "--help lists the options)"},
        {with(small_search(6), {"--diameter-range", "0.1mm,0.2mm"}),
         "korva-opt: --diameter-range must lie within 0.254 mm (0.01 in) and 203.2 mm (8 in), as "
         "the designer takes it (korva-opt --help lists the options)"},
        {with(small_search(6), {"--evaluations", "5"}),
         "korva-opt: --evaluations must be at least 6, one population (korva-opt --help lists "
         "the options)"},
    };
    for (const auto& [args, line] : cases) {
        const Outcome r = run_korva_opt(args);
        EXPECT_EQ(r.status, 2) << line;
        EXPECT_EQ(r.err, line + "\n");
        EXPECT_EQ(r.out, "");
        EXPECT_EQ(folder_names(), std::vector<std::string>{"tau.lpd"}) << line;
    }
}

// Threads that cannot be made (an address space too small for their
// stacks): status 2 with the reason, nothing left, never an abort.
TEST(KorvaOptFaults, ThreadsThatCannotBeMadeAreAMessage) {
    if (sanitized) GTEST_SKIP() << "a sanitizer's shadow memory needs more than the limit";
    testing_support::ScopedTempDir dir;
    fs::create_directory("tmp");
    RunSettings s;
    s.env["TMPDIR"] = (fs::current_path() / "tmp").string();
    s.memory_kib = 150000;
    const std::string message =
        "korva-opt: cannot start a thread (Resource temporarily unavailable): the process's "
        "memory or thread limit is too low\n";
    // Many workers fail as the pool is made.
    const Outcome many = run_korva_opt(with(small_search(12), {"--jobs", "1000"}), s);
    EXPECT_EQ(many.signal, 0) << many.err;
    EXPECT_EQ(many.status, 2) << many.err;
    EXPECT_EQ(many.err, message);
    EXPECT_EQ(folder_names(), std::vector<std::string>{"tmp"});
    EXPECT_TRUE(fs::is_empty("tmp"));
    // One worker may fit, or fail in the engine's own threads once the
    // search has begun: either way an ending of its own, never an abort.
    const Outcome one = run_korva_opt(with(small_search(12), {"--jobs", "1"}), s);
    EXPECT_EQ(one.signal, 0) << one.err;
    if (one.status == 2) {
        EXPECT_EQ(one.err, message);
    } else {
        EXPECT_EQ(one.status, 0) << one.err;
    }
    EXPECT_TRUE(fs::is_empty("tmp"));
}

// Under mpirun, a rank that cannot find nec2c says so itself and the whole
// run ends at once, whichever rank it is.
TEST(KorvaOptFaults, ARankWithoutNec2cEndsTheRunAtOnce) {
    testing_support::ScopedTempDir dir;
    write_script("rank.sh",
                 "#!/bin/sh\n"
                 "if [ \"$OMPI_COMM_WORLD_RANK\" = \"$NO_NEC2C_RANK\" ]; then\n"
                 "  PATH=/nonexistent; export PATH\n"
                 "fi\n"
                 "exec \"$@\"\n");
    for (const char* rank : {"1", "0"}) {
        RunSettings s;
        s.ranks = 2;
        s.wrapper = (fs::current_path() / "rank.sh").string();
        s.env["NO_NEC2C_RANK"] = rank;
        const Outcome r = finish_within(start_korva_opt(with(small_search(12), {"--jobs", "1"}), s),
                                        std::chrono::seconds(120));
        EXPECT_FALSE(r.timed_out) << "rank " << rank << " left the run waiting";
        EXPECT_EQ(r.status, 2) << r.err;
        const std::string line = std::string("korva-opt: ") +
                                 (std::string(rank) == "0" ? "" : "rank 1: ") +
                                 "nec2c not found: install Debian's nec2c package\n";
        EXPECT_NE(r.err.find(line), std::string::npos) << r.err;
        EXPECT_EQ(folder_names(), std::vector<std::string>{"rank.sh"}) << rank;
    }
}

}  // namespace
