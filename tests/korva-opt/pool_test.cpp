// The pool of nec2c runs: stopped only when the run abandons it (a Ctrl-C
// noted by the program is no order to the pool), and a worker the system
// cannot make is an error for the caller, never std::terminate.  Both run
// in a child process, which may change its signals and limits freely.
#include "korva-opt/pool.hpp"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>

#include "nec/engine.hpp"
#include "system/signals.hpp"
#include "tests/korva-opt/opt_harness.hpp"

namespace {

using optimise::Pool;
using optimise::Task;

// What `body` returns, as the exit status of a child process running it.
template <class Body>
int in_child(Body body) {
    const pid_t pid = fork();
    if (pid == 0) _exit(body());
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

Task small_task() {
    Task t;
    t.variables = {49, 0.9, 0.12, 150, 0.02, 0.01, 5};
    t.band_to = 54;
    t.mhz = {50, 52};
    return t;
}

TEST(OptimisePool, OnlyAbandonStopsIt) {
    const auto nec2c = analysis::find_nec2c();
    ASSERT_TRUE(nec2c);
    const int status = in_child([&] {
        // As a program started where Ctrl-C reaches it: one started with
        // SIGINT ignored (in the background) keeps ignoring it.
        signal(SIGINT, SIG_DFL);
        sys::handle_ending_signals();
        sys::request_on_first_interrupt();
        raise(SIGINT);
        if (!sys::interrupt_requested()) return 10;
        Pool pool(nec2c->string(), 1);
        const optimise::TaskResult ran = pool.run(small_task());
        if (ran.abandoned || ran.points.size() != 2) return 11;
        pool.abandon();
        if (!pool.run(small_task()).abandoned) return 12;
        return 0;
    });
    EXPECT_EQ(status, 0);
}

TEST(OptimisePool, AWorkerThatCannotBeMadeIsAThreadError) {
    if (opt_test::sanitized) GTEST_SKIP() << "a sanitizer needs more than the limit";
    const int status = in_child([] {
        // Room for a few more threads' stacks, not for a thousand.
        std::ifstream statm("/proc/self/statm");
        rlim_t pages = 0;
        statm >> pages;
        const rlim_t most = pages * rlim_t(sysconf(_SC_PAGESIZE)) + (rlim_t(100) << 20);
        const rlimit limit{most, most};
        if (setrlimit(RLIMIT_AS, &limit) != 0) return 10;
        try {
            Pool pool("/usr/bin/nec2c", 1000);
        } catch (const optimise::ThreadError&) {
            return 0;
        }
        return 11;
    });
    EXPECT_EQ(status, 0);
}

TEST(OptimisePool, ATaskHasATimeLimitThatGrowsWithItsWork) {
    Task t = small_task();
    const auto few = optimise::task_time_limit(t);
    EXPECT_GE(few, std::chrono::seconds(60));
    t.variables.N = 60;
    t.mhz.assign(200, 50);
    EXPECT_GT(optimise::task_time_limit(t), few);
}

}  // namespace
