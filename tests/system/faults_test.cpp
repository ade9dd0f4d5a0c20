// The system layer under the faults of its surroundings and of threads: a
// child sees no descriptor but the standard three, a status the kernel
// took away is an error, new files take the umask while other threads
// make files, and an ending signal at any moment, while several threads
// make folders, children and files, leaves nothing behind.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "system/child.hpp"
#include "system/output_file.hpp"
#include "system/signals.hpp"
#include "tests/support/descriptors.hpp"
#include "tests/support/file_access.hpp"
#include "tests/support/work_dir.hpp"

using namespace std::chrono_literals;
using testing_support::descriptors_listed;
using testing_support::read_file;
using testing_support::ScopedTempDir;
using testing_support::write_file;

namespace fs = std::filesystem;

namespace {

// Waits for a forked process, killing it should it outlive the deadline;
// its wait status, or -1 when it had to be killed.
int wait_or_kill(pid_t pid, std::chrono::seconds limit = 20s) {
    const auto end = std::chrono::steady_clock::now() + limit;
    int status = 0;
    while (::waitpid(pid, &status, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() > end) {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, nullptr, 0);
            return -1;
        }
        std::this_thread::sleep_for(1ms);
    }
    return status;
}

// The names under a folder, links not followed.
std::set<std::string> names_under(const fs::path& folder) {
    std::set<std::string> names;
    for (const auto& e : fs::recursive_directory_iterator(folder)) {
        names.insert(fs::relative(e.path(), folder).string());
    }
    return names;
}

sys::ChildSettings program(const std::string& path, std::vector<std::string> arguments) {
    sys::ChildSettings s;
    s.program = path;
    s.arguments = std::move(arguments);
    return s;
}

}  // namespace

// Neither the redirections' own descriptors nor one this process holds
// without close-on-exec reach the child.
TEST(Child, SeesOnlyTheStandardDescriptors) {
    ScopedTempDir dir;
    write_file("in.txt", "");
    const int inherited = ::open("in.txt", O_RDONLY);
    ASSERT_GE(inherited, 3);
    sys::ChildSettings s = program("/bin/ls", {"-l", "/proc/self/fd"});
    s.input = "in.txt";
    s.output = "fds.txt";
    const int status = sys::Child(s).wait();
    ::close(inherited);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(descriptors_listed(read_file("fds.txt")), (std::set<int>{0, 1, 2}))
        << read_file("fds.txt");
}

// Under SIGCHLD ignored the kernel reaps the child itself: without the
// handler's start its status is lost, and said to be (never taken for a
// success); with it, SIGCHLD is at its default and the status is had.
TEST(Child, AStatusTheKernelTookIsAnErrorAndTheHandlersStartTakesItBack) {
    for (const bool handled : {false, true}) {
        SCOPED_TRACE(handled ? "handled" : "not handled");
        const pid_t pid = ::fork();
        if (pid == 0) {
            ::signal(SIGCHLD, SIG_IGN);
            if (handled) sys::handle_ending_signals();
            int code = 0;
            for (const bool until : {false, true}) {
                try {
                    sys::Child child(program("/bin/sh", {"-c", "exit 3"}));
                    const int got =
                        until
                            ? child.wait_until(std::chrono::steady_clock::now() + 10s).value_or(-1)
                            : child.wait();
                    if (!(handled && WIFEXITED(got) && WEXITSTATUS(got) == 3)) code |= 1;
                } catch (const sys::ChildError& e) {
                    const std::string said = e.what();
                    if (handled || said != "cannot wait for /bin/sh: No child processes") code |= 2;
                }
            }
            ::_exit(code);
        }
        const int status = wait_or_kill(pid);
        ASSERT_TRUE(WIFEXITED(status)) << "hung or died: " << status;
        EXPECT_EQ(WEXITSTATUS(status), 0);
    }
}

// The mode of a new file is read without changing the umask, which other
// threads making files at the same time would take for their own.
TEST(OutputFile, NewFilesKeepTheUmaskWhileOtherThreadsMakeFiles) {
    ScopedTempDir dir;
    const mode_t was = ::umask(027);
    std::atomic<bool> done{false};
    std::vector<std::thread> makers;
    for (int t = 0; t < 3; ++t) {
        makers.emplace_back([&done, t] {
            // Never committed, so that each is a new file.
            while (!done) sys::OutputFile("made-" + std::to_string(t));
        });
    }
    std::set<mode_t> modes;
    for (int i = 0; i < 10000; ++i) {
        const std::string name = "open-" + std::to_string(i % 4);
        const int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
        struct stat st {};
        ::fstat(fd, &st);
        modes.insert(st.st_mode & 0777);
        ::close(fd);
        ::unlink(name.c_str());
    }
    done = true;
    for (std::thread& t : makers) t.join();
    sys::OutputFile fresh("fresh.csv");
    fresh.commit();
    ::umask(was);
    EXPECT_EQ(modes, std::set<mode_t>{0640});
    EXPECT_EQ(fs::status("fresh.csv").permissions(),
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
}

// A folder is removed even when every descriptor is taken, as after a
// failure for want of one.
TEST(TempFolder, RemovedWhenNoDescriptorIsLeft) {
    ScopedTempDir dir;
    fs::create_directory("tmp");
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::setenv("TMPDIR", (dir.path() / "tmp").c_str(), 1);
        const rlimit few{64, 64};
        ::setrlimit(RLIMIT_NOFILE, &few);
        {
            const sys::TempFolder folder("korva-test");
            write_file(folder.path() + "/in.nec", "CE\n");
            write_file(folder.path() + "/out.txt", "");
            while (::open("/dev/null", O_RDONLY) >= 0) {
            }
            if (errno != EMFILE) ::_exit(2);
        }
        ::_exit(0);
    }
    const int status = wait_or_kill(pid);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    EXPECT_TRUE(fs::is_empty("tmp")) << *names_under("tmp").begin();
}

// A print file appended to that cannot be read back fails, and leaves no
// temporary file behind (a constructor that throws has no destructor).
TEST(OutputFile, AnAppendThatCannotReadTheOldFileLeavesNothing) {
    ScopedTempDir dir;
    write_file("print.txt", "old\n");
    ::chmod("print.txt", 0200);
    const pid_t pid = ::fork();
    if (pid == 0) {
        if (!testing_support::drop_file_access()) ::_exit(3);
        sys::WriteSettings append;
        append.append = true;
        try {
            sys::OutputFile out("print.txt", append);
        } catch (const sys::FileError& e) {
            ::_exit(e.code() == EACCES ? 0 : 2);
        }
        ::_exit(1);
    }
    const int status = wait_or_kill(pid);
    ASSERT_TRUE(WIFEXITED(status)) << status;
    if (WEXITSTATUS(status) == 3) GTEST_SKIP() << "the file-access capabilities stay";
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_EQ(testing_support::directory_names(), std::set<std::string>{"print.txt"});
}

namespace {

constexpr int makers = 4;

// Each thread makes a folder with a file in it, a child, and an output
// file (committed every other time), over and over until the end.
[[noreturn]] void make_until_the_end(const fs::path& ready) {
    sys::handle_ending_signals();
    std::atomic<int> rounds{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < makers; ++t) {
        threads.emplace_back([&rounds, t] {
            const std::string name = "out-" + std::to_string(t) + ".csv";
            try {
                for (int i = 0;; ++i) {
                    const sys::TempFolder folder("korva-test");
                    write_file(folder.path() + "/in.nec", "CE\n");
                    sys::Child child(program("/bin/sleep", {"100"}));
                    sys::OutputFile out(name);
                    out.write("row\n");
                    if (i % 2 == 0) out.commit();
                    ++rounds;
                }
            } catch (const std::exception&) {
                // Nothing more may start once the end has begun.
                for (;;) ::pause();
            }
        });
    }
    while (rounds < 2 * makers) std::this_thread::yield();
    write_file(ready, "");
    for (;;) ::pause();
}

}  // namespace

// Whatever the moment of the signal, the process dies of it with no child
// left (not even one for the kernel to reap), and no temporary file or
// folder.
TEST(EndingSignals, UndoChildrenFilesAndFoldersMadeByManyThreads) {
    ScopedTempDir dir;
    fs::create_directory("tmp");
    fs::create_directory("work");
    // Orphans come to this process, so that a child the handler missed
    // is seen.
    ASSERT_EQ(::prctl(PR_SET_CHILD_SUBREAPER, 1), 0);
    const int signals[] = {SIGTERM, SIGINT, SIGHUP, SIGUSR1, SIGUSR2, SIGALRM};
    std::mt19937 random(std::random_device{}());
    for (int run = 0; run < 30; ++run) {
        const int sig = signals[run % std::size(signals)];
        SCOPED_TRACE("run " + std::to_string(run) + ": " + strsignal(sig));
        const fs::path ready = dir.path() / "ready";
        fs::remove(ready);
        const pid_t pid = ::fork();
        if (pid == 0) {
            ::setenv("TMPDIR", (dir.path() / "tmp").c_str(), 1);
            fs::current_path("work");
            make_until_the_end(ready);
        }
        const auto end = std::chrono::steady_clock::now() + 20s;
        while (!fs::exists(ready) && std::chrono::steady_clock::now() < end) {
            std::this_thread::sleep_for(1ms);
        }
        std::this_thread::sleep_for(
            std::chrono::microseconds(std::uniform_int_distribution<int>(0, 20000)(random)));
        ::kill(pid, sig);
        const int status = wait_or_kill(pid);
        ASSERT_NE(status, -1) << "hung";
        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == sig) << status;
        int left_status = 0;
        const pid_t left = ::waitpid(-1, &left_status, WNOHANG);
        EXPECT_EQ(left, -1) << "a child outlived the process: " << left;
        while (left > 0 && ::waitpid(-1, nullptr, 0) > 0) {
        }
        EXPECT_TRUE(fs::is_empty("tmp")) << *names_under("tmp").begin();
        for (const std::string& name : names_under("work")) {
            EXPECT_EQ(name.rfind("out-", 0), 0u) << name;
        }
        if (testing::Test::HasFailure()) break;
    }
    ::prctl(PR_SET_CHILD_SUBREAPER, 0);
}
