// korva-nec when the machine or nec2c fails it: too few descriptors, too
// little memory for its threads, a nec2c that never returns or fails with
// nothing said, a standard output that cannot be written.  Each ends with
// status 2 and one line, and leaves no file put in place, no temporary
// folder and no child.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/analysis/analysis_harness.hpp"
#include "tests/support/sanitized.hpp"
#include "tests/support/work_dir.hpp"

namespace analysis_test {
namespace {

const std::string program = std::string(KORVA_BINARY_DIR) + "/korva-nec";

// A working folder with a private TMPDIR and a bin folder first on PATH
// for a wrapper nec2c.
struct Scene {
    ScopedTempDir dir;
    fs::path tmp = dir.path() / "tmp";
    fs::path bin = dir.path() / "bin";
    Scene() {
        fs::create_directory(tmp);
        fs::create_directory(bin);
        testing_support::copy_fixture("designer/four.lpd");
    }
    // A nec2c of a shell script's own, before the real one.
    void wrap_nec2c(const std::string& script) const {
        write_file(bin / "nec2c", "#!/bin/sh\n" + script);
        fs::permissions(bin / "nec2c", fs::perms::owner_all);
    }
    RunSettings settings() const {
        RunSettings s;
        s.env["TMPDIR"] = tmp.string();
        s.env["PATH"] = bin.string() + ":/usr/bin:/bin";
        return s;
    }
};

// Runs korva-nec under the shell's ulimit, with standard output and error
// in files; its exit status.
Outcome run_limited(const Scene& scene, const std::string& limit,
                    const std::vector<std::string>& args) {
    // The redirections first: the shell needs descriptors of its own
    // for them.
    std::string command = "exec >out.txt 2>err.txt </dev/null; ulimit " + limit + " && TMPDIR='" +
                          scene.tmp.string() + "' exec '" + program + "'";
    for (const std::string& a : args) command += " '" + a + "'";
    Outcome r;
    r.status = shell(command);
    r.out = read_file("out.txt");
    r.err = read_file("err.txt");
    fs::remove("out.txt");
    fs::remove("err.txt");
    return r;
}

// One line on standard error, naming the program.
bool one_line(const std::string& err) {
    return err.rfind("korva-nec: ", 0) == 0 && err.find('\n') == err.size() - 1;
}

TEST(KorvaNecFaults, TooFewDescriptorsOrTooLittleMemoryLeaveNothing) {
    if (testing_support::sanitized) {
        GTEST_SKIP() << "a sanitizer's runtime needs descriptors and address space of its own";
    }
    REQUIRE_NEC2C();
    struct Case {
        std::string limit;
        std::vector<std::string> args;
    };
    std::vector<Case> cases;
    // Four processes at once need about 20 descriptors, whatever the
    // machine's CPUs.
    for (const char* n : {"-n 6", "-n 8", "-n 10", "-n 12"}) {
        cases.push_back({n, {"four.lpd", "--points", "5", "--jobs", "4", "--csv", "out.csv"}});
    }
    // 64 threads' stacks are more than the address space left; with more,
    // some threads run nec2c and memory runs out as its output is read, or
    // as a folder is made or removed.
    for (const char* v : {"-v 150000", "-v 450000", "-v 550000"}) {
        cases.push_back({v, {"four.lpd", "--jobs", "64", "--points", "64", "--csv", "out.csv"}});
    }
    for (const Case& c : cases) {
        // Each several times: where the limit bites depends on which
        // thread reaches it first.
        for (int i = 0; i < 3; ++i) {
            Scene scene;
            const Outcome r = run_limited(scene, c.limit, c.args);
            EXPECT_EQ(r.status, 2) << c.limit << ": " << r.err;
            EXPECT_TRUE(one_line(r.err)) << c.limit << ": " << r.err;
            EXPECT_EQ(r.out, "") << c.limit;
            EXPECT_FALSE(fs::exists("out.csv")) << c.limit;
            EXPECT_TRUE(fs::is_empty(scene.tmp)) << c.limit << ": folders left in TMPDIR";
        }
    }
}

// The threads a run needs are more than the address space holds: said as
// such (or as memory run out, should a thread made first meet that), not
// an abort.
TEST(KorvaNecFaults, AThreadThatCannotBeMadeIsAMessage) {
    if (testing_support::sanitized) {
        GTEST_SKIP() << "a sanitizer needs more address space than the limit leaves";
    }
    REQUIRE_NEC2C();
    Scene scene;
    const Outcome r =
        run_limited(scene, "-v 150000", {"four.lpd", "--jobs", "64", "--points", "64"});
    EXPECT_EQ(r.status, 2) << r.err;
    EXPECT_TRUE(r.err ==
                    "korva-nec: four.lpd: cannot start a thread for nec2c: Resource temporarily "
                    "unavailable\n" ||
                r.err == "korva-nec: four.lpd: out of memory reading nec2c's output\n")
        << r.err;
    EXPECT_TRUE(fs::is_empty(scene.tmp));
}

// A nec2c that never returns, here in the structure's own run (the deck
// with no frequency): ended at the time limit the environment shortens,
// and with it every process it made.
TEST(KorvaNecFaults, ANec2cThatNeverReturnsEndsAtItsTimeLimit) {
    REQUIRE_NEC2C();
    Scene scene;
    scene.wrap_nec2c("grep -q '^FR' in.nec || { echo $$ >> '" +
                     (scene.dir.path() / "pids").string() + "'; exec sleep 100000; }\nexec " +
                     analysis::find_nec2c()->string() + " \"$@\"\n");
    RunSettings settings = scene.settings();
    settings.env["KORVA_NEC2C_TIME_LIMIT"] = "1";
    const auto start = std::chrono::steady_clock::now();
    const Outcome r = run_korva_nec({"four.lpd", "--csv", "out.csv"}, settings);
    const auto took = std::chrono::steady_clock::now() - start;
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.err,
              "korva-nec: four.lpd: nec2c ran past its time limit (1 second) and was ended: it "
              "spins on some decks\n");
    EXPECT_LT(took, std::chrono::seconds(30));
    EXPECT_FALSE(fs::exists("out.csv"));
    EXPECT_TRUE(fs::is_empty(scene.tmp));
    const std::string pids = read_file(scene.dir.path() / "pids");
    ASSERT_FALSE(pids.empty()) << "the structure's run never started";
    EXPECT_TRUE(process_ended(std::stoi(pids))) << "the spinning nec2c was left running";

    for (const char* wrong : {"0", "-3", "1.5", "soon"}) {
        settings.env["KORVA_NEC2C_TIME_LIMIT"] = wrong;
        const Outcome w = run_korva_nec({"four.lpd"}, settings);
        EXPECT_EQ(w.status, 2) << wrong;
        EXPECT_EQ(w.err, std::string("korva-nec: KORVA_NEC2C_TIME_LIMIT must be a whole number of "
                                     "seconds above 0, not '") +
                             wrong + "'\n");
    }
}

// nec2c failing with a status of its own: what it said last on standard
// error, or its status when it said nothing, never a missing file.
TEST(KorvaNecFaults, Nec2cFailingWithoutOutputIsReportedByItsStatus) {
    REQUIRE_NEC2C();
    struct Case {
        const char* script;
        const char* message;
    };
    const Case cases[] = {
        {"exit 1\n", "nec2c: ended with status 1 and no message"},
        {"exit 3\n", "nec2c: ended with status 3 and no message"},
        {"echo 'first' >&2\necho 'cannot open in.nec' >&2\nexit 1\n", "nec2c: cannot open in.nec"},
    };
    for (const Case& c : cases) {
        Scene scene;
        scene.wrap_nec2c(c.script);
        const Outcome r = run_korva_nec({"four.lpd", "--csv", "out.csv"}, scene.settings());
        EXPECT_EQ(r.status, 2) << c.script;
        EXPECT_EQ(r.err, "korva-nec: four.lpd: " + std::string(c.message) + "\n");
        EXPECT_FALSE(fs::exists("out.csv"));
        EXPECT_TRUE(fs::is_empty(scene.tmp));
    }
}

// Standard output that takes nothing: status 2 and no output file put in
// place, the old one kept.
TEST(KorvaNecFaults, AFailedStandardOutputPutsNoFileInPlace) {
    REQUIRE_NEC2C();
    // A full device, then a pipe whose reader has gone.
    for (const bool full : {true, false}) {
        Scene scene;
        write_file("old.csv", "old\n");
        const pid_t pid = fork();
        if (pid == 0) {
            int fds[2];
            if (full) {
                fds[1] = open("/dev/full", O_WRONLY);
            } else if (pipe(fds) == 0) {
                close(fds[0]);
            }
            dup2(fds[1], 1);
            const int err = open("err.txt", O_WRONLY | O_CREAT | O_TRUNC, 0600);
            dup2(err, 2);
            setenv("TMPDIR", scene.tmp.c_str(), 1);
            signal(SIGPIPE, SIG_DFL);
            execl(program.c_str(), "korva-nec", "four.lpd", "--points", "3", "--csv", "old.csv",
                  "--s1p", "new.s1p", static_cast<char*>(nullptr));
            _exit(127);
        }
        int status = 0;
        ASSERT_EQ(waitpid(pid, &status, 0), pid);
        ASSERT_TRUE(WIFEXITED(status)) << "ended by a signal";
        EXPECT_EQ(WEXITSTATUS(status), 2) << full;
        const std::string err = read_file("err.txt");
        EXPECT_EQ(err.rfind("korva-nec: ", 0), 0u) << err;
        EXPECT_NE(err.find("standard output"), std::string::npos) << err;
        EXPECT_EQ(read_file("old.csv"), "old\n") << full;
        EXPECT_FALSE(fs::exists("new.s1p")) << full;
        EXPECT_TRUE(fs::is_empty(scene.tmp));
    }
}

}  // namespace
}  // namespace analysis_test
