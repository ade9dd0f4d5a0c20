// korva-nec's nec2c runs under what a parent may hand down: SIGCHLD
// ignored, and descriptors left open without close-on-exec.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <functional>
#include <set>
#include <thread>

#include "tests/support/analysis/analysis_harness.hpp"
#include "tests/support/descriptors.hpp"
#include "tests/support/sanitized.hpp"
#include "tests/support/work_dir.hpp"

namespace analysis_test {
namespace {

using namespace std::chrono_literals;
using testing_support::descriptors_listed;

// Runs korva-nec on dipole.nec with its CSV to out.csv, standard output
// and error to out.txt and err.txt, and TMPDIR to tmp in the current
// folder, after `prepare` in the child before the exec; its wait status,
// or -1 when it was still running after a minute (and was killed).
int run_prepared(const std::function<void()>& prepare) {
    const std::string program = std::string(KORVA_BINARY_DIR) + "/korva-nec";
    const std::string tmp = (fs::current_path() / "tmp").string();
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::setenv("TMPDIR", tmp.c_str(), 1);
        const int out = ::open("out.txt", O_WRONLY | O_CREAT | O_TRUNC, 0600);
        const int err = ::open("err.txt", O_WRONLY | O_CREAT | O_TRUNC, 0600);
        ::dup2(out, 1);
        ::dup2(err, 2);
        ::close(out);
        ::close(err);
        prepare();
        ::execl(program.c_str(), "korva-nec", "dipole.nec", "--csv", "out.csv", nullptr);
        ::_exit(127);
    }
    int status = 0;
    const auto end = std::chrono::steady_clock::now() + 60s;
    while (::waitpid(pid, &status, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() > end) {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, nullptr, 0);
            return -1;
        }
        std::this_thread::sleep_for(2ms);
    }
    return status;
}

}  // namespace

// Started by a parent that ignores SIGCHLD (under which the kernel would
// reap nec2c itself), korva-nec still has nec2c's status and ends well.
TEST(KorvaNecChildren, SigchldIgnoredByTheParent) {
    REQUIRE_NEC2C();
    ScopedTempDir dir;
    fs::create_directory("tmp");
    write_file("dipole.nec", dipole_deck);
    const int status = run_prepared([] { ::signal(SIGCHLD, SIG_IGN); });
    ASSERT_NE(status, -1) << "korva-nec still waiting after a minute";
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status << read_file("err.txt");
    EXPECT_EQ(read_file("err.txt"), "");
    EXPECT_EQ(read_file("out.csv").rfind("mhz,", 0), 0u);
    EXPECT_TRUE(fs::is_empty("tmp"));
}

// nec2c sees standard input, output and error, and nothing more: not the
// redirections' own descriptors, nor one korva-nec was given open.
TEST(KorvaNecChildren, Nec2cSeesOnlyTheStandardDescriptors) {
    REQUIRE_NEC2C();
    ScopedTempDir dir;
    fs::create_directory("tmp");
    fs::create_directory("bin");
    write_file("dipole.nec", dipole_deck);
    fs::create_directory("fds");
    // One listing for each nec2c run.
    write_file("bin/nec2c", "#!/bin/sh\nls -l /proc/self/fd > '" + (dir.path() / "fds").string() +
                                "/'$$\nexec " + analysis::find_nec2c()->string() + " \"$@\"\n");
    fs::permissions("bin/nec2c", fs::perms::owner_all);
    write_file("given.txt", "");
    const int given = ::open("given.txt", O_RDONLY);  // inherited by korva-nec
    ASSERT_GE(given, 3);
    RunSettings settings;
    settings.env["TMPDIR"] = (dir.path() / "tmp").string();
    settings.env["PATH"] = (dir.path() / "bin").string() + ":/usr/bin:/bin";
    const Outcome r = run_korva_nec({"dipole.nec"}, settings);
    ::close(given);
    EXPECT_EQ(r.status, 0) << r.err;
    ASSERT_FALSE(fs::is_empty("fds"));
    for (const auto& run : fs::directory_iterator("fds")) {
        const std::string listing = read_file(run.path());
        EXPECT_EQ(descriptors_listed(listing), (std::set<int>{0, 1, 2})) << listing;
    }
}

// Too few descriptors for the run: a one-line message and status 2, or a
// run that ends well, and in either case no temporary folder left.
TEST(KorvaNecChildren, TooFewDescriptorsLeaveNothing) {
    if (testing_support::sanitized) {
        GTEST_SKIP() << "a sanitizer's runtime needs descriptors of its own";
    }
    REQUIRE_NEC2C();
    for (const int most : {4, 6, 8, 10, 12, 16, 20, 40}) {
        SCOPED_TRACE("ulimit -n " + std::to_string(most));
        ScopedTempDir dir;
        fs::create_directory("tmp");
        write_file("dipole.nec", dipole_deck);
        const int status = run_prepared([most] {
            // Only the standard three open, whatever this process was given.
            ::close_range(3, ~0u, 0);
            const rlimit few{rlim_t(most), rlim_t(most)};
            ::setrlimit(RLIMIT_NOFILE, &few);
        });
        ASSERT_TRUE(WIFEXITED(status)) << status;
        const std::string err = read_file("err.txt");
        if (WEXITSTATUS(status) == 0) {
            EXPECT_EQ(err, "");
            EXPECT_TRUE(fs::exists("out.csv"));
        } else {
            EXPECT_EQ(WEXITSTATUS(status), 2);
            EXPECT_EQ(err.rfind("korva-nec: ", 0), 0u) << err;
            EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
            EXPECT_FALSE(fs::exists("out.csv"));
        }
        EXPECT_TRUE(fs::is_empty("tmp")) << err;
    }
}

}  // namespace analysis_test
