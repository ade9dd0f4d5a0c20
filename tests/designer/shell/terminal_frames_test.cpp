// The designer on the real terminal display over a pseudo-terminal, a key
// at a time: every frame leaves the terminal showing the canvas, sends
// little more than its changed cells need, and a key that changes nothing
// sends nothing.
#include <gtest/gtest.h>

#include <chrono>

#include "tests/designer/designer_harness.hpp"
#include "tests/support/terminal_run.hpp"
#include "tests/support/terminal_screen.hpp"

using testing_support::changed_cells_ideal;
using testing_support::lean_limit;
using testing_support::ScopedTempDir;
using testing_support::TerminalRun;
using testing_support::TerminalScreen;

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
    TerminalScreen screen(25, 80);
    for (std::size_t i = 0; i < frames.size(); ++i) {
        screen.feed(frames[i].bytes);
        EXPECT_TRUE(screen.shows(frames[i].after)) << "frame " << i << "\n" << screen.text();
    }
    EXPECT_EQ(screen.control_bytes(), 0);

    struct Lean {
        const char* what;
        std::size_t frame;
    };
    const Lean lean[] = {
        {"the first screen", 0}, {"the main menu appearing", 2}, {"the P refusal", 4}};
    for (const Lean& l : lean) {
        const TerminalRun::Frame& f = frames[l.frame];
        const std::size_t ideal = changed_cells_ideal(f.before, f.after);
        EXPECT_LE(f.bytes.size(), lean_limit(ideal)) << l.what << ": ideal " << ideal;
    }
    EXPECT_EQ(frames[3].bytes, "") << "x at the main menu";
}
