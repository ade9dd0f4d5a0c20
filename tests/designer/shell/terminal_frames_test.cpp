// The designer on the real terminal display over a pseudo-terminal, a key
// at a time: every frame leaves the terminal showing the canvas, sends
// little more than its changed cells need, and a key that changes nothing
// sends nothing.
#include "tests/support/terminal_frames.hpp"

#include <gtest/gtest.h>

#include <chrono>

#include "tests/designer/designer_harness.hpp"

using testing_support::ScopedTempDir;
using testing_support::TerminalRun;

TEST(TerminalFrames, DesignerScreensSendLittleMoreThanTheirChangedCells) {
    ScopedTempDir dir;
    // No frame is cut short by time: each wait shows one whole screen.
    TerminalRun run(25, {"N", "N", "x", "P"}, std::chrono::hours(1));
    {
        console::Console c(run.display());
        designer::Design design;
        designer::run_designer(c, design);
    }
    const std::vector<TerminalRun::Frame> frames = run.frames();
    ASSERT_EQ(frames.size(), 5u);
    testing_support::expect_frames_shown(frames, 25);
    testing_support::expect_lean(
        frames, {{"the first screen", 0}, {"the main menu appearing", 2}, {"the P refusal", 4}});
    EXPECT_EQ(frames[3].bytes, "") << "x at the main menu";
}
