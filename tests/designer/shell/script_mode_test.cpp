// The built korva27 in script mode: keys on standard input, screens on
// standard output, exit status 3 when the keys run out.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <string>

#include "tests/support/golden.hpp"
#include "tests/support/work_dir.hpp"

namespace {

struct ProgramRun {
    std::string out;
    int status = -1;
};

ProgramRun run_korva(const std::string& keys) {
    testing_support::write_file("keys.txt", keys);
    const std::string command = "KORVA_DISPLAY=script '" KORVA_BINARY_DIR "/korva27' < keys.txt";
    ProgramRun run;
    std::FILE* p = ::popen(command.c_str(), "r");
    char buf[4096];
    for (std::size_t n; (n = std::fread(buf, 1, sizeof buf, p)) > 0;) run.out.append(buf, n);
    const int raw = ::pclose(p);
    run.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    return run;
}

}  // namespace

TEST(ScriptMode, DumpsTheSameScreensAsTheDialogueTests) {
    testing_support::ScopedTempDir dir;
    const ProgramRun run = run_korva("Y\n\n\n\nN");
    EXPECT_EQ(run.status, 3);
    testing_support::expect_golden("shell/instructions_screens.txt", run.out);
}

TEST(ScriptMode, QuitEndsWithStatusZero) {
    testing_support::ScopedTempDir dir;
    const ProgramRun run = run_korva("nnQE");
    EXPECT_EQ(run.status, 0);
    // Keys are read one at a time: nothing after E is needed.
    EXPECT_EQ(run_korva("nnQEleft over").status, 0);
}
