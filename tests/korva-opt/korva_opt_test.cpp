// The built korva-opt as a process, with the real nec2c (and mpirun):
// small searches that must meet their limits, be the same for any number
// of jobs and ranks, be recalled by korva27, end as Ctrl-C asks, and
// refuse every wrong command line without writing anything.
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <thread>

#include "korva-opt/candidate.hpp"
#include "korva-opt/options.hpp"
#include "tests/korva-opt/opt_harness.hpp"
#include "tests/support/nec2c.hpp"
#include "tests/support/work_dir.hpp"

namespace {

using namespace opt_test;

// Counts newline characters, so text after the last newline is not counted: "a\nb\n" and "a\nb\nc"
// both give 2.
std::size_t lines_of(const std::string& text) {
    return std::size_t(std::count(text.begin(), text.end(), '\n'));
}

TEST(KorvaOpt, ASmallSearchMeetsItsLimitsAndKorva27RecallsTheResult) {
    testing_support::ScopedTempDir dir;
    // No --out is given, so the design and its record take their names from the band:
    // 50-54-best.lpd and 50-54-best.json.
    const Outcome r =
        run_korva_opt(with(small_search(), {"--jobs", "2", "--nec", "best.nec", "--plot",
                                            "best.png", "--history", "history.csv"}));
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "");
    EXPECT_NE(r.out.find("Weakest gain dBi"), std::string::npos) << r.out;
    EXPECT_NE(
        r.out.find("Written: 50-54-best.lpd, best.nec, 50-54-best.json, best.png, history.csv"),
        std::string::npos)
        << r.out;
    // One heading line and a row for each of 24 evaluations.
    EXPECT_EQ(lines_of(read_file("history.csv")), 25u);
    // A PNG file begins with a byte that is not a letter, and the three letters follow it, hence
    // the start at 1.
    EXPECT_EQ(read_file("best.png").substr(1, 3), "PNG");
    EXPECT_TRUE(testing_support::nec2c_accepts(testing_support::run_nec2c("best.nec")));

    // korva27 recalls the design, calculates it and saves its deck.
    fs::copy_file("50-54-best.lpd", "BEST.LPD");
    // korva27 offers a recalled feeder impedance above 80 ohms to keep;
    // at 80, the least the search takes, it asks for it.
    std::string lpd = read_file("BEST.LPD");
    // The saved file closes with a line end. Left on, it would stay joined to the last value, and
    // a space before it would be taken for the one that starts that value.
    while (!lpd.empty() && (lpd.back() == '\n' || lpd.back() == '\r' || lpd.back() == ' ')) {
        lpd.pop_back();
    }
    // The feeder impedance is the last value of the file. With "... 50 80" the text after the last
    // space is "80" and korva27 will ask for a number; with "... 50 120" it is "120" and korva27
    // offers to keep it.
    const bool asked = lpd.substr(lpd.rfind(' ') + 1) == "80";
    // The prompts take these keys strictly in order, so the one answer that varies must fit the
    // prompt: a number with Enter where korva27 asks, a bare Y where it offers. A key too many or
    // too few would shift every answer after it. The name nec typed near the end is what makes
    // nec.NEC.
    const std::string keys = std::string("NNRDBEST\n\nNC\n\n") + (asked ? "80\n" : "Y") +
                             "N\nSN\nN\nnec\nkorva-opt\nbest\ndesign\nrecalled\n52\n\n";
    // The unnamed stream is destroyed at the end of this statement, which flushes and closes the
    // file before the shell below opens it.
    std::ofstream("keys") << keys;
    const int status =
        std::system("KORVA_DISPLAY=script " KORVA_BINARY_DIR "/korva27 <keys >screens.txt 2>&1");
    // The status wanted is 3, not 0. WEXITSTATUS has a meaning only once WIFEXITED holds, so the
    // order of the two matters. The captured screens are printed on failure, as they show which
    // prompt the keys went astray at.
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 3) << read_file("screens.txt");
    ASSERT_TRUE(fs::exists("nec.NEC")) << read_file("screens.txt");
    EXPECT_TRUE(testing_support::nec2c_accepts(testing_support::run_nec2c("nec.NEC")));
}

// The best design and the whole history are the same for one job, for
// three, and for three ranks under mpirun.
TEST(KorvaOpt, TheSameSeedGivesTheSameSearchForAnyJobsAndRanks) {
    testing_support::ScopedTempDir dir;
    // Each run has its own file names but the same search settings, and returns the design
    // followed by the history. A difference in any one evaluation therefore shows, even where the
    // best design is the same.
    auto run = [&](const std::string& name, const std::vector<std::string>& more, int ranks) {
        RunSettings s;
        s.ranks = ranks;
        const Outcome r = run_korva_opt(
            with(small_search(),
                 with({"--quiet", "--out", name + ".lpd", "--history", name + ".csv"}, more)),
            s);
        EXPECT_EQ(r.status, 0) << name << ": " << r.err;
        return read_file(name + ".lpd") + read_file(name + ".csv");
    };
    const std::string one = run("one", {"--jobs", "1"}, 0);
    EXPECT_EQ(run("three", {"--jobs", "3"}, 0), one);
    EXPECT_EQ(run("ranks", {"--jobs", "1"}, 3), one);
    // Differs from the run "three" only in its seed and file names. It shows that the seed does
    // reach the search, so the equalities above are not those of a fixed result.
    EXPECT_NE(run("seed", {"--jobs", "3", "--seed", "2"}, 0), one);
}

// A design file gives the band, the tubing (held) and the boom limit.
TEST(KorvaOpt, ADesignGivesItsBandTubingAndBoom) {
    testing_support::ScopedTempDir dir;
    // The diameters are in metres, 0.02 at the rear and 0.01 at the front, and come back below as
    // 20 and 10 mm. The first value, 49, is the low end of the design's own band, which is wider
    // than the 50 to 54 asked for here.
    const optimise::Candidate given =
        optimise::make_candidate({49, 0.9, 0.12, 150, 0.02, 0.01, 5}, {50, 54});
    ASSERT_TRUE(given.accepted());
    std::ofstream("small.lpd") << optimise::lpd_text(given.design);
    const Outcome r = run_korva_opt({"small.lpd", "--evaluations", "24", "--history", "h.csv"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find("Start: small.lpd\n"), std::string::npos) << r.out;
    // The design's own band, whose high end gives its five elements.
    EXPECT_NE(r.out.find("49-54.79 "), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("Written: 49-54.79-best.lpd, 49-54.79-best.json, h.csv"),
              std::string::npos)
        << r.out;
    // The tubing held, each end named.
    auto table_row = [&](const std::string& label) {
        // The newline before the label and the space after it keep the match to a row that starts
        // with the whole label. The row comes back without its newline, or empty when there is
        // none.
        const std::size_t at = r.out.find("\n" + label + " ");
        return at == std::string::npos ? ""
                                       : r.out.substr(at + 1, r.out.find('\n', at + 1) - at - 1);
    };
    // The last four characters are the end of the row's last value, just long enough for "20.0" or
    // "10.0".
    EXPECT_EQ(table_row("Rear diameter mm").substr(table_row("Rear diameter mm").size() - 4),
              "20.0");
    EXPECT_EQ(table_row("Front diameter mm").substr(table_row("Front diameter mm").size() - 4),
              "10.0");
    std::istringstream rows(read_file("h.csv"));
    std::string row;
    // Takes the heading off, so that the loop below meets only rows whose cells are numbers where
    // it reads numbers.
    std::getline(rows, row);
    int feasible = 0;
    while (std::getline(rows, row)) {
        std::vector<std::string> cells;
        std::istringstream split(row);
        for (std::string cell; std::getline(split, cell, ',');) cells.push_back(cell);
        // Cell 17 is the highest one read below, so a shorter row must end the test here rather
        // than be indexed past its end.
        ASSERT_GE(cells.size(), 18u) << row;
        // Every evaluation is checked, not just the best: held tubing may not vary anywhere in the
        // search. The comparison is exact because 20 and 10 have exact values as doubles.
        EXPECT_EQ(std::stod(cells[5]), 20) << row;
        EXPECT_EQ(std::stod(cells[6]), 10) << row;
        // The boom limit is the given design's own boom length. It binds only the rows marked yes,
        // since a search may also try designs that break a limit.
        if (cells[17] == "yes") {
            ++feasible;
            EXPECT_LE(std::stod(cells[8]), given.boom_metres()) << row;
        }
    }
    // Without a row marked yes the boom check above would never have run, and the test would pass
    // on nothing.
    EXPECT_GT(feasible, 0);
}

// Under mpirun an input error is told once, by rank 0, and no rank is
// left waiting.
TEST(KorvaOpt, AnInputErrorUnderMpirunEndsEveryRank) {
    testing_support::ScopedTempDir dir;
    RunSettings s;
    s.ranks = 3;
    const Outcome r = run_korva_opt({"missing.lpd"}, s);
    EXPECT_EQ(r.status, 2) << r.err;
    const std::string line = "korva-opt: missing.lpd: No such file or directory";
    const std::size_t first = r.err.find(line);
    EXPECT_NE(first, std::string::npos) << r.err;
    // Looks for a second copy from just after the first. Three ranks each telling the error would
    // give three.
    EXPECT_EQ(r.err.find(line, first + 1), std::string::npos) << r.err;
}

// An F/B no design reaches: the search goes on for the best gain within
// the other limits, and says what the F/B truly is.
TEST(KorvaOpt, ALimitNoDesignMeetsIsSetAsideAndToldAsItIs) {
    testing_support::ScopedTempDir dir;
    const Outcome r = run_korva_opt(with(small_search(), {"--fb-min", "40"}));
    EXPECT_EQ(r.status, 1) << r.err;
    // With 0 as its position rfind tries only the very start of the text, so the result is 0 when
    // the message opens standard error and npos otherwise.
    EXPECT_EQ(r.err.rfind("korva-opt: no design met F/B at least 40.0 dB: the nearest had F/B ", 0),
              0u)
        << r.err;
    // One line means that F/B is the only limit reported as broken: the nearest design kept the
    // others.
    EXPECT_EQ(lines_of(r.err), 1u) << r.err;
    EXPECT_NE(r.out.find("No design met F/B at least 40.0 dB a third of the way through: the "
                         "search went on without it\n"),
              std::string::npos)
        << r.out;
    EXPECT_NE(r.out.find("  best\n"), std::string::npos) << r.out;
}

TEST(KorvaOpt, HelpAndVersion) {
    testing_support::ScopedTempDir dir;
    const Outcome help = run_korva_opt({"--help"});
    EXPECT_EQ(help.status, 0);
    // Compared with the function's own text, so the options can change without an edit here, while
    // anything printed before or after the help still fails.
    EXPECT_EQ(help.out, optimise::usage_text());
    EXPECT_EQ(help.err, "");
    const Outcome version = run_korva_opt({"--version"});
    EXPECT_EQ(version.status, 0);
    EXPECT_EQ(version.out, "korva-opt " KORVA_VERSION "\n");
    EXPECT_TRUE(folder_names().empty());
}

TEST(KorvaOpt, UsageAndInputErrorsAreOneLineWithStatusTwoAndWriteNothing) {
    testing_support::ScopedTempDir dir;
    // This file exists, so its refusal must come from what kind of file it is, not from its
    // absence as with missing.lpd.
    std::ofstream("deck.nec") << "CM\n";
    // These values can be read as a design, but the designer's calculation refuses them, which
    // tests a later step than a file that cannot be opened.
    std::ofstream("refused.lpd") << "14 30 .9 .17 952.561 11 146.2505 430.1486 .5 .375 .625 50\n";
    // The lines are compared whole, so the two spaces before "Z is too low" count. In the last
    // case x.lpd and ./x.lpd are spelled differently but are one file, so comparing the names as
    // text would not find the clash.
    const std::pair<std::vector<std::string>, std::string> cases[] = {
        {{"--from", "14"},
         "korva-opt: give the band (--from and --to) or a DESIGN.LPD "
         "(korva-opt --help lists the options)"},
        {{"--bogus"}, "korva-opt: unknown option '--bogus' (korva-opt --help lists the options)"},
        {{"missing.lpd"}, "korva-opt: missing.lpd: No such file or directory"},
        {{"deck.nec"},
         "korva-opt: DESIGN must be a design file (.LPD, .LPA) or a record (.json): 'deck.nec' "
         "(korva-opt --help lists the options)"},
        {{"refused.lpd"}, "korva-opt: refused.lpd:  Z is too low, choose a higher value."},
        {{"--from", "1", "--to", "3"},
         "korva-opt: --from must be at least 2 MHz, as the "
         "designer takes it (korva-opt --help lists the options)"},
        {with(small_search(8), {"--out", "no/such/x.lpd"}),
         "korva-opt: no/such/x.lpd: No such file or directory"},
        {with(small_search(8), {"--out", "x.lpd", "--history", "./x.lpd"}),
         "korva-opt: --out x.lpd and --history ./x.lpd are the same file"},
    };
    for (const auto& [args, line] : cases) {
        const Outcome r = run_korva_opt(args);
        EXPECT_EQ(r.status, 2) << line;
        EXPECT_EQ(r.out, "") << line;
        EXPECT_EQ(r.err, line + "\n");
        // The folder is shared by all the cases, so it is checked after each one, and a file left
        // behind is told with the case that left it.
        EXPECT_EQ(folder_names(), (std::vector<std::string>{"deck.nec", "refused.lpd"})) << line;
    }
}

// The design read is no output: neither the best design nor any other
// file replaces it, however it is named.
TEST(KorvaOpt, TheDesignReadIsNeverAnOutput) {
    testing_support::ScopedTempDir dir;
    const optimise::Candidate given =
        optimise::make_candidate({49, 0.9, 0.12, 150, 0.02, 0.01, 5}, {50, 54});
    ASSERT_TRUE(given.accepted());
    const std::string design = optimise::lpd_text(given.design);
    std::ofstream("small.lpd") << design;
    for (const char* option : {"--out", "--nec", "--history"}) {
        // The --nec case spells the path in another way, so the refusal has to rest on which file
        // is meant and not on equal text.
        const std::string name = std::string(option) == "--nec" ? "./small.lpd" : "small.lpd";
        const Outcome r = run_korva_opt({"small.lpd", "--evaluations", "8", option, name});
        EXPECT_EQ(r.status, 2) << option;
        EXPECT_EQ(r.err, "korva-opt: " + std::string(option) + " " + name +
                             " is the input file small.lpd, which it would overwrite\n");
        // The contents are compared as well as the folder's names, since a file replaced under its
        // own name would leave the list unchanged.
        EXPECT_EQ(read_file("small.lpd"), design) << option;
        EXPECT_EQ(folder_names(), std::vector<std::string>{"small.lpd"}) << option;
    }
}

// Waits until the run has started this many nec2c processes.
void wait_for_processes(pid_t pid, std::size_t count) {
    // A set, because a process that lives through several looks must count once. One that starts
    // and ends between two looks is missed, so the count reached is a lower bound on those
    // started.
    std::set<pid_t> seen;
    // The wait gives up after two minutes and returns without a failure, leaving the caller's own
    // checks to tell. The steady clock keeps a change of the system time from altering that limit.
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(120);
    while (seen.size() < count && std::chrono::steady_clock::now() < until) {
        for (pid_t k : children_of(pid)) seen.insert(k);
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

TEST(KorvaOpt, TheFirstCtrlCEndsTheSearchWithTheBestSoFar) {
    testing_support::ScopedTempDir dir;
    // 400 evaluations are far more than the 40 processes waited for, so that the search is still
    // under way when the signal comes.
    const Started s = start_korva_opt(with(small_search(400), {"--jobs", "2"}));
    wait_for_processes(s.pid, 40);
    // Goes to this one process, whereas Ctrl-C at a terminal reaches the whole foreground group.
    // The children get no signal from here.
    kill(s.pid, SIGINT);
    const Outcome r = finish(s);
    // A search ended early is still a success, with the status of a full one, and its design is
    // written as usual.
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find(", ended by Ctrl-C\n"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("Written: 50-54-best.lpd"), std::string::npos) << r.out;
    EXPECT_TRUE(fs::exists("50-54-best.lpd"));
}

TEST(KorvaOpt, ASecondCtrlCEndsAtOnceLeavingNothing) {
    testing_support::ScopedTempDir dir;
    fs::create_directory("tmp");
    RunSettings settings;
    // Temporary files go to a folder of the test's own, where anything left over can be seen at
    // the end.
    settings.env["TMPDIR"] = (fs::current_path() / "tmp").string();
    const Started s = start_korva_opt(
        with(small_search(400), {"--jobs", "3", "--history", "h.csv", "--plot", "p.png"}),
        settings);
    wait_for_processes(s.pid, 20);
    // Listed before the first signal, because once the parent has gone its children can no longer
    // be found through it.
    const std::vector<pid_t> children = children_of(s.pid);
    kill(s.pid, SIGINT);
    // Two pending signals of the same kind merge into one. The pause lets the first be taken, so
    // that the second arrives as a second.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    kill(s.pid, SIGINT);
    const Outcome r = finish(s);
    // The process must end by the signal itself and not by an exit status, so that a shell that
    // started it can tell it was interrupted.
    EXPECT_EQ(r.signal, SIGINT) << r.status << r.err;
    EXPECT_EQ(folder_names(), std::vector<std::string>{"tmp"});
    EXPECT_TRUE(fs::is_empty("tmp"));
    // Signal 0 sends nothing and only asks whether the process can be signalled. A failure here is
    // the result wanted: the process no longer exists.
    for (pid_t k : children) EXPECT_NE(kill(k, 0), 0) << "process " << k << " is left";
}

}  // namespace
