// Child processes and temporary folders with owners, and the signal
// handler that undoes them: whatever the way out, no child and no
// temporary file or folder outlives the process.
#include "system/child.hpp"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "system/output_file.hpp"
#include "system/signals.hpp"
#include "tests/support/work_dir.hpp"

using namespace std::chrono_literals;
using testing_support::read_file;
using testing_support::ScopedTempDir;
using testing_support::write_file;

namespace fs = std::filesystem;

namespace {

sys::ChildSettings shell(const std::string& command) {
    sys::ChildSettings s;
    s.program = "/bin/sh";
    s.arguments = {"-c", command};
    return s;
}

// Signal 0 only asks whether the process exists. A zombie still does, so a false answer for an
// ended child shows that it was reaped too.
bool alive(pid_t pid) { return ::kill(pid, 0) == 0; }

// Whether the process is gone for good: not there, or a zombie nobody has
// reaped yet (kill(pid, 0) still finds those).
bool gone(pid_t pid) {
    // The line begins like "123 (sleep) S", so the third word is the state, as long as the command
    // name has no blank in it.
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string pid_text, name, state;
    if (!(stat >> pid_text >> name >> state)) return true;
    return state == "Z" || state == "X";
}

// Polls every 5 ms for up to 5 seconds, then checks one last time, so a slow machine delays a test
// instead of failing it.
bool eventually(const std::function<bool()>& check) {
    for (auto end = std::chrono::steady_clock::now() + 5s; std::chrono::steady_clock::now() < end;
         std::this_thread::sleep_for(5ms)) {
        if (check()) return true;
    }
    return check();
}

// A file that is missing or still empty gives 0, which callers take as not written yet.
pid_t read_pid(const std::string& file) {
    pid_t pid = 0;
    std::ifstream(file) >> pid;
    return pid;
}

}  // namespace

TEST(Child, RunsInItsFolderWithItsFilesInAGroupOfItsOwn) {
    ScopedTempDir dir;
    fs::create_directory("work");
    write_file("work/in.txt", "given\n");
    // The shell prints its process group and then its own pid; the test expects the same number
    // twice, which makes the child the leader of its group. tr removes the padding ps may add.
    sys::ChildSettings s = shell("cat; pwd; ps -o pgid= -p $$ | tr -d ' '; echo $$; exit 3");
    s.folder = "work";
    // Both names are relative to the child's folder, so they mean work/in.txt and work/out.txt.
    s.input = "in.txt";
    s.output = "out.txt";
    sys::Child child(s);
    const int status = child.wait();
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 3) << status;
    EXPECT_EQ(child.wait(), status) << "the same status again";
    const std::string pid = std::to_string(child.pid());
    EXPECT_EQ(read_file("work/out.txt"),
              "given\n" + (dir.path() / "work").string() + "\n" + pid + "\n" + pid + "\n");
}

TEST(Child, AProgramThatCannotStartIsAnError) {
    ScopedTempDir dir;
    sys::ChildSettings s;
    s.program = "/no/such/program";
    try {
        // The failure has to come out of the constructor in the parent, not as an exit status of
        // the child.
        sys::Child child(s);
        FAIL() << "started";
    } catch (const sys::ChildError& e) {
        EXPECT_STREQ(e.what(), "cannot start /no/such/program: No such file or directory");
    }
    s = shell("true");
    s.folder = "no-such-folder";
    EXPECT_THROW(sys::Child{s}, sys::ChildError);
}

// The owner's end, from its scope or from another thread while one waits,
// and a wait that gives up at its deadline.
TEST(Child, EndedByItsOwnerWhateverTheWayOut) {
    pid_t pid = 0;
    {
        sys::Child child(shell("sleep 100"));
        pid = child.pid();
        // Giving up returns nullopt and must leave the child running, as the next check confirms.
        EXPECT_EQ(child.wait_until(std::chrono::steady_clock::now() + 50ms), std::nullopt);
        EXPECT_TRUE(alive(pid));
    }
    EXPECT_FALSE(alive(pid)) << "ended and reaped with its owner";

    sys::Child child(shell("sleep 100"));
    // The pause lets the main thread get into wait first, so that end meets a wait in progress.
    std::thread ender([&] {
        std::this_thread::sleep_for(50ms);
        child.end();
    });
    const int status = child.wait();
    ender.join();
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << status;
    sys::Child quick(shell("exit 0"));
    const std::optional<int> done = quick.wait_until(std::chrono::steady_clock::now() + 5s);
    ASSERT_TRUE(done.has_value());
    EXPECT_EQ(*done, 0);
}

// Even a SIGKILL of the parent, which no handler sees, takes its children
// with it.
TEST(Child, DiesWithItsParent) {
    ScopedTempDir dir;
    const pid_t parent = ::fork();
    if (parent == 0) {
        // exec lets sleep take over the shell's pid, so the number in child.pid stays that of the
        // process to watch.
        sys::Child child(shell("echo $$ > child.pid; exec sleep 100"));
        ::pause();
        ::_exit(0);
    }
    // The shell creates the file before it writes the number, so the test waits for a pid above 0
    // and not merely for the file.
    ASSERT_TRUE(eventually([] { return read_pid("child.pid") > 0; }));
    const pid_t grandchild = read_pid("child.pid");
    ::kill(parent, SIGKILL);
    ::waitpid(parent, nullptr, 0);
    // The orphan dies a little after its parent and is reaped by another process, hence the
    // polling and a check that accepts a zombie.
    EXPECT_TRUE(eventually([&] { return gone(grandchild); })) << grandchild;
}

TEST(TempFolder, PrivateUnderTmpdirAndRemovedWithWhatItHolds) {
    ScopedTempDir dir;
    fs::create_directory("tmp");
    const char* was = std::getenv("TMPDIR");
    // Copied because the setenv below may invalidate the pointer from getenv.
    const std::string saved = was ? was : "";
    ::setenv("TMPDIR", (dir.path() / "tmp").c_str(), 1);
    std::string path;
    {
        const sys::TempFolder folder("korva-test");
        path = folder.path();
        EXPECT_EQ(fs::path(path).parent_path(), dir.path() / "tmp");
        EXPECT_EQ(fs::status(path).permissions(), fs::perms::owner_all);
        write_file(path + "/a", "x");
        fs::create_directory(path + "/deeper");
        write_file(path + "/deeper/b", "x");
    }
    EXPECT_FALSE(fs::exists(path));
    ::setenv("TMPDIR", "relative/folder", 1);
    // A TMPDIR that is not an absolute path is passed over for /tmp.
    EXPECT_EQ(sys::temporary_folder(), "/tmp");
    if (was) {
        ::setenv("TMPDIR", saved.c_str(), 1);
    } else {
        ::unsetenv("TMPDIR");
    }
}

// Every catchable signal that ends a process: its children are ended, its
// temporary files and folders removed, and it dies of that signal.  The
// first SIGINT of a program that asked for it is only a request.
TEST(EndingSignals, UndoChildrenFilesAndFoldersThenEndTheProcess) {
    const int signals[] = {SIGHUP,  SIGINT,  SIGQUIT,   SIGTERM, SIGUSR1, SIGUSR2,
                           SIGALRM, SIGXCPU, SIGVTALRM, SIGPROF, SIGABRT, SIGRTMIN};
    for (const int sig : signals) {
        SCOPED_TRACE(strsignal(sig));
        ScopedTempDir dir;
        fs::create_directory("tmp");
        // One process for each signal, since each is meant to be fatal. It dies without running
        // destructors, so whatever is cleaned up is the handler's work.
        const pid_t pid = ::fork();
        if (pid == 0) {
            ::setenv("TMPDIR", (dir.path() / "tmp").c_str(), 1);
            sys::handle_ending_signals();
            const sys::TempFolder folder("korva-test");
            write_file(folder.path() + "/in.nec", "CE\n");
            sys::OutputFile out("out.csv");
            // Never committed, so neither out.csv nor a temporary file beside it may be left.
            out.write("half");
            sys::Child child(shell("echo $$ > child.pid; exec sleep 100"));
            // Written last: once it exists, the folder, the output file and the child are all in
            // place for the handler to undo.
            write_file("ready", "");
            for (;;) ::pause();
        }
        // The ready file speaks for the forked process and child.pid for its shell; the two run
        // side by side, so both are awaited.
        ASSERT_TRUE(eventually([] { return fs::exists("ready") && read_pid("child.pid") > 0; }));
        const pid_t grandchild = read_pid("child.pid");
        ::kill(pid, sig);
        int status = 0;
        ::waitpid(pid, &status, 0);
        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == sig) << status;
        // Checked without polling: the child must already have ended by the time its parent is
        // reaped.
        EXPECT_TRUE(gone(grandchild));
        EXPECT_TRUE(fs::is_empty("tmp"));
        EXPECT_EQ(testing_support::directory_names(),
                  (std::set<std::string>{"child.pid", "ready", "tmp"}));
    }
}

TEST(EndingSignals, TheFirstInterruptIsARequestWhenAskedFor) {
    ScopedTempDir dir;
    const pid_t pid = ::fork();
    if (pid == 0) {
        sys::handle_ending_signals();
        sys::request_on_first_interrupt();
        write_file("ready", "");
        while (!sys::interrupt_requested()) ::usleep(1000);
        write_file("requested", "");
        for (;;) ::pause();
    }
    ASSERT_TRUE(eventually([] { return fs::exists("ready"); }));
    ::kill(pid, SIGINT);
    // The second SIGINT waits for this file, because two that are pending at once would merge into
    // one and the process would never end.
    EXPECT_TRUE(eventually([] { return fs::exists("requested"); }));
    ::kill(pid, SIGINT);
    int status = 0;
    ::waitpid(pid, &status, 0);
    // The second interrupt ends the process by the signal itself, not by an exit status.
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGINT) << status;
}
