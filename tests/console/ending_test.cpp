// How a script run of the built programs ends when something outside them
// intervenes: a signal while a channel is open.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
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

const std::string previous = "the previous file\r\n";

}  // namespace

// Whatever signal ends the run, the channel's temporary file goes with it
// and the file it was to replace stays as it was.
TEST(Ending, ASignalAtACommentPromptLeavesNoTemporaryFile) {
    for (const int sig :
         {SIGTERM, SIGINT, SIGHUP, SIGQUIT, SIGUSR1, SIGALRM, SIGSEGV, SIGABRT, SIGRTMIN}) {
        SCOPED_TRACE(strsignal(sig));
        ScopedTempDir dir;
        testing_support::copy_fixture("designer/sixty.lpd");
        write_file("same.NEC", previous);
        ScriptProcess run("korva27");
        run.type(to_nec_comment);
        ASSERT_TRUE(run.wait_until(hidden_file_here)) << "the channel is open";
        ::kill(run.pid(), sig);
        const int status = run.wait();
        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == sig) << status;
        EXPECT_FALSE(hidden_file_here());
        EXPECT_EQ(read_file("same.NEC"), previous);
    }
}
