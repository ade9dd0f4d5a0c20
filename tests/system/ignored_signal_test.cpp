// The handlers go in with one call a signal, which puts a signal that
// was ignored at start straight back: it must still be ignored after, and
// the others handled.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include "system/signals.hpp"

namespace {

TEST(IgnoredSignal, StaysIgnoredWhileTheOthersAreHandled) {
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        ::signal(SIGHUP, SIG_IGN);
        ::signal(SIGTERM, SIG_DFL);
        sys::handle_ending_signals();
        int code = 0;
        struct sigaction hup {
        }, term{};
        ::sigaction(SIGHUP, nullptr, &hup);
        ::sigaction(SIGTERM, nullptr, &term);
        if ((hup.sa_flags & SA_SIGINFO) != 0 || hup.sa_handler != SIG_IGN) code |= 1;
        if ((term.sa_flags & SA_SIGINFO) == 0) code |= 2;
        ::raise(SIGHUP);  // ignored: the child goes on
        ::_exit(code);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFEXITED(status)) << "the ignored signal ended the child";
    EXPECT_EQ(WEXITSTATUS(status), 0) << "1: SIGHUP not ignored, 2: SIGTERM not handled";
}

}  // namespace
