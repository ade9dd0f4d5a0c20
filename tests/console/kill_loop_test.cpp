// Runs of korva27 that save a design in all five forms over earlier files,
// each run ended by a signal at a moment chosen at random.  SIGKILL may
// leave a temporary file behind but never a damaged file; a signal the
// programs catch leaves no temporary file either, and one they ignore
// changes nothing.  KORVA_KILL_LOOP_RUNS sets the number of runs.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "tests/support/script_process.hpp"
#include "tests/support/work_dir.hpp"

using testing_support::hidden_file_here;
using testing_support::read_file;
using testing_support::ScopedTempDir;
using testing_support::ScriptProcess;
using testing_support::write_file;

namespace fs = std::filesystem;

namespace {

// sixty.lpd recalled and calculated, then saved as LPA, LPD, NW, AO/MN and
// NEC files over the earlier ones, and the program left.
const std::string keys =
    "NNRDsixty\n\nNC\n\nYN\n"
    "SLsame\n\n"
    "SDsame\n\n"
    "SWnw\nd\n14.25\nN\nN\n\n"
    "SAao\nd\n14.25\n4\n.5\nN\n\n"
    "SN\nN\nsame\none\ntwo\nthree\nce\n14.25\n\n"
    "QE";

const std::vector<std::string> targets = {"same.LPA", "same.LPD", "nw.ANT", "ao.ANT", "same.NEC"};

const std::string earlier = "an earlier file\r\n";

// A run in a folder of the design and the earlier files, given all its
// keys and seen to have begun: its first screen is there, so its handlers
// are in place.
std::unique_ptr<ScriptProcess> started_run() {
    testing_support::copy_fixture("designer/sixty.lpd");
    for (const std::string& t : targets) write_file(t, earlier);
    auto run = std::make_unique<ScriptProcess>("korva27");
    run->type(keys);
    run->end_keys();
    EXPECT_TRUE(run->wait_until([&] { return !run->screens().empty(); }));
    return run;
}

int runs_wanted() {
    const char* asked = std::getenv("KORVA_KILL_LOOP_RUNS");
    return asked != nullptr ? std::atoi(asked) : 200;
}

}  // namespace

TEST(KillLoop, SavesEndedByASignalNeverLeaveADamagedOrTemporaryFile) {
    // The files a whole run writes, and how long it takes from its first
    // screen to its end.
    std::map<std::string, std::string> written;
    std::chrono::microseconds whole{};
    {
        ScopedTempDir dir;
        const auto run = started_run();
        const auto started = std::chrono::steady_clock::now();
        const int status = run->wait();
        whole = std::chrono::duration_cast<std::chrono::microseconds>(
            std::chrono::steady_clock::now() - started);
        ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
        for (const std::string& t : targets) {
            written[t] = read_file(t);
            ASSERT_NE(written[t], earlier) << t;
        }
    }

    const std::vector<int> caught = {SIGTERM, SIGINT,    SIGHUP,    SIGQUIT,      SIGUSR1, SIGUSR2,
                                     SIGALRM, SIGABRT,   SIGSEGV,   SIGBUS,       SIGFPE,  SIGILL,
                                     SIGTRAP, SIGXCPU,   SIGVTALRM, SIGPROF,      SIGIO,   SIGPWR,
                                     SIGSYS,  SIGSTKFLT, SIGRTMIN,  SIGRTMIN + 5, SIGRTMAX};
    const std::vector<int> ignored = {SIGPIPE, SIGXFSZ};
    std::mt19937 random(20261224);
    std::uniform_int_distribution<long> moment(0, whole.count());
    int damaged = 0, left = 0;
    for (int n = 0; n < runs_wanted(); ++n) {
        // Every other run SIGKILL; the rest go through the others in turn.
        const std::size_t k = static_cast<std::size_t>(n / 2);
        const int sig = n % 2 == 0    ? SIGKILL
                        : k % 10 == 9 ? ignored[k / 10 % ignored.size()]
                                      : caught[k % caught.size()];
        SCOPED_TRACE(std::string(strsignal(sig)) + ", run " + std::to_string(n));
        ScopedTempDir dir;
        const auto run = started_run();
        const auto at =
            std::chrono::steady_clock::now() + std::chrono::microseconds(moment(random));
        run->wait_until([&] { return std::chrono::steady_clock::now() >= at; });
        ::kill(run->pid(), sig);
        const int status = run->wait();
        if (sig == SIGPIPE || sig == SIGXFSZ) {
            EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
        }
        for (const std::string& t : targets) {
            const std::string now = read_file(t);
            if (now != earlier && now != written[t]) {
                ++damaged;
                ADD_FAILURE() << t << " damaged";
            }
        }
        if (sig != SIGKILL && hidden_file_here()) {
            ++left;
            ADD_FAILURE() << "a temporary file left";
        }
    }
    EXPECT_EQ(damaged, 0);
    EXPECT_EQ(left, 0);
}
