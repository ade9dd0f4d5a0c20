// How a script run of the built programs ends when something outside them
// intervenes: a signal while a channel is open, screens that cannot be
// written, and names whose bytes would act on the terminal showing them.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>

#include "tests/support/script_process.hpp"
#include "tests/support/work_dir.hpp"

using testing_support::hidden_file_here;
using testing_support::read_file;
using testing_support::ScopedTempDir;
using testing_support::ScriptProcess;
using testing_support::write_file;

namespace fs = std::filesystem;

namespace {

// Recalls sixty.lpd, calculates it and saves it as the blank NEC deck
// same.NEC, up to the first comment line: the deck's channel is open.
const std::string to_nec_comment = "NNRDsixty\n\nNC\n\nYN\nSN\nN\nsame\n";

// Prints example.lpa, which has no feeder impedance yet, to LPT1, up to the
// question for it; the screen is cleared once it is answered.
const std::string to_impedance_prompt = "NNRLexample\n\nNPP";

const std::string previous = "the previous file\r\n";

// In the current folder, sixty.lpd and an earlier same.NEC; a run of korva27
// sent `sig` once the deck's channel is open, or none if it never opens.
std::unique_ptr<ScriptProcess> signalled_with_the_deck_open(int sig) {
    testing_support::copy_fixture("designer/sixty.lpd");
    write_file("same.NEC", previous);
    auto run = std::make_unique<ScriptProcess>("korva27");
    run->type(to_nec_comment);
    if (!run->wait_until(hidden_file_here)) return nullptr;
    ::kill(run->pid(), sig);
    return run;
}

bool has_c1_byte(const std::string& bytes) {
    return std::any_of(bytes.begin(), bytes.end(), [](char c) {
        const auto u = static_cast<unsigned char>(c);
        return u >= 0x80 && u < 0xa0;
    });
}

}  // namespace

// Whatever signal ends the run, the channel's temporary file goes with it
// and the file it was to replace stays as it was.
TEST(Ending, ASignalAtACommentPromptLeavesNoTemporaryFile) {
    for (const int sig : {SIGHUP, SIGINT, SIGQUIT, SIGTERM, SIGUSR1, SIGUSR2, SIGALRM, SIGXCPU,
                          SIGVTALRM, SIGPROF, SIGSEGV, SIGABRT, SIGRTMIN}) {
        SCOPED_TRACE(strsignal(sig));
        ScopedTempDir dir;
        const auto run = signalled_with_the_deck_open(sig);
        ASSERT_TRUE(run) << "the channel is open";
        const int status = run->wait();
        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == sig) << status;
        EXPECT_FALSE(hidden_file_here());
        EXPECT_EQ(read_file("same.NEC"), previous);
    }
}

// SIGPIPE and SIGXFSZ do not end the run: a write they would stop fails
// instead and is told as a write error.  The save goes on to its end.
TEST(Ending, BrokenPipeAndFileSizeSignalsLeaveTheRunGoingOn) {
    for (const int sig : {SIGPIPE, SIGXFSZ}) {
        SCOPED_TRACE(strsignal(sig));
        ScopedTempDir dir;
        const auto run = signalled_with_the_deck_open(sig);
        ASSERT_TRUE(run) << "the channel is open";
        run->type("one\ntwo\nthree\nce\n14.25\n\nQE");
        run->end_keys();
        const int status = run->wait();
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
        EXPECT_FALSE(hidden_file_here());
        EXPECT_NE(read_file("same.NEC"), previous);
    }
}

// Screens that cannot be written are a failed run: status 4 and the reason
// on standard error, never a success and never a silent death.
TEST(Ending, ScreensThatCannotBeWrittenEndTheRunWithStatusFour) {
    struct Case {
        ScriptProcess::Screens screens;
        const char* reason;
    };
    const Case cases[] = {{ScriptProcess::Screens::Full, "No space left on device"},
                          {ScriptProcess::Screens::Closed, "Bad file descriptor"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reason);
        ScopedTempDir dir;
        testing_support::copy_fixture("designer/example.lpa");
        ScriptProcess run("korva27", c.screens);
        run.type(to_impedance_prompt + "250\nQE");
        run.end_keys();
        const int status = run.wait();
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 4) << status;
        EXPECT_EQ(run.errors(), std::string("korva27: standard output: ") + c.reason + "\n");
        EXPECT_EQ(std::distance(fs::directory_iterator("."), fs::directory_iterator()), 1)
            << "nothing written beside the design";
    }
}

// A reader of the screens that goes away while a channel is open: the run
// ends with status 4 at the next screen, its channel discarded.
TEST(Ending, ABrokenPipeEndsTheRunWithStatusFourAndDiscardsTheChannels) {
    ScopedTempDir dir;
    testing_support::copy_fixture("designer/example.lpa");
    write_file("LPT1.PRN", previous);
    ScriptProcess run("korva27");
    run.type(to_impedance_prompt);
    ASSERT_TRUE(run.wait_until(hidden_file_here)) << "the print file's channel is open";
    run.close_screens();
    run.type("250\n");
    const int status = run.wait();
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 4) << status;
    EXPECT_EQ(run.errors(), "korva27: standard output: Broken pipe\n");
    EXPECT_FALSE(hidden_file_here());
    EXPECT_EQ(read_file("LPT1.PRN"), previous);
}

// C1 controls in file names and in the working folder's name show as "?":
// 0x9B "2J" would clear an 8-bit terminal reading the screens.
TEST(Ending, ControlBytesOfNamesNeverReachTheScreens) {
    ScopedTempDir dir;
    const std::string folder = "decks\x9b";
    fs::create_directory(folder);
    fs::current_path(folder);
    write_file(
        "A\x9b"
        "2J.NEC",
        "CE\r\nGE\r\n");
    write_file("\x85\x90\x9f.NEC", "CE\r\nGE\r\n");
    ScriptProcess run("tesquin2");
    run.type("\n");
    run.end_keys();
    const int status = run.wait();
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 3) << status;
    EXPECT_FALSE(has_c1_byte(run.screens()));
    EXPECT_NE(run.screens().find("decks?\n"), std::string::npos) << run.screens();
    EXPECT_NE(run.screens().find("A?2J    .NEC"), std::string::npos) << run.screens();
    EXPECT_NE(run.screens().find("???     .NEC"), std::string::npos) << run.screens();
}
