// Threads made for a batch: when one cannot be made or one's work fails,
// the others are told to stop, all are joined, and the failure reaches the
// caller; nothing is left for std::terminate.
#include "korva-opt/threads.hpp"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <fstream>
#include <stdexcept>

#include "tests/korva-opt/opt_harness.hpp"

namespace {

using optimise::each_on_a_thread;

TEST(OptimiseThreads, AFailedWorkStopsTheOthersAndIsRaisedOnceAllEnd) {
    std::atomic<int> ended{0};
    std::atomic<bool> stopped{false};
    try {
        each_on_a_thread(
            8,
            [&](std::size_t i) {
                if (i == 3) throw std::runtime_error("work 3 failed");
                while (!stopped) std::this_thread::yield();
                ++ended;
            },
            [&] { stopped = true; });
        ADD_FAILURE() << "no failure raised";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "work 3 failed");
    }
    EXPECT_EQ(ended, 7);
}

TEST(OptimiseThreads, AThreadThatCannotBeMadeIsAThreadError) {
    if (opt_test::sanitized) GTEST_SKIP() << "a sanitizer needs more than the limit";
    const pid_t pid = fork();
    if (pid == 0) {
        // Room for a few more threads' stacks, not for a thousand.
        std::ifstream statm("/proc/self/statm");
        rlim_t pages = 0;
        statm >> pages;
        const rlim_t most = pages * rlim_t(sysconf(_SC_PAGESIZE)) + (rlim_t(100) << 20);
        const rlimit limit{most, most};
        if (setrlimit(RLIMIT_AS, &limit) != 0) _exit(10);
        std::atomic<bool> stopped{false};
        std::atomic<int> ran{0};
        try {
            each_on_a_thread(
                1000,
                [&](std::size_t) {
                    ++ran;
                    while (!stopped) std::this_thread::yield();
                },
                [&] { stopped = true; });
        } catch (const optimise::ThreadError&) {
            _exit(stopped && ran > 0 ? 0 : 11);
        }
        _exit(12);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    EXPECT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status);
    EXPECT_EQ(WEXITSTATUS(status), 0);
}

}  // namespace
