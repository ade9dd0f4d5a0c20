// When a display shows the canvas during long output: a frame after the
// screen first became dirty, however often it is changed meanwhile.
#include "console/displays/frame_timer.hpp"

#include <gtest/gtest.h>

using console::FrameTimer;
using std::chrono::milliseconds;

TEST(FrameTimer, AFrameIsDueAFrameAfterTheScreenFirstBecameDirty) {
    const FrameTimer::Clock::time_point t0{};
    FrameTimer frames;
    EXPECT_FALSE(frames.dirty());
    EXPECT_FALSE(frames.changed(t0)) << "the first change shows nothing yet";
    EXPECT_FALSE(frames.changed(t0 + milliseconds(10)));
    EXPECT_FALSE(frames.due(t0 + milliseconds(15)));
    EXPECT_TRUE(frames.changed(t0 + milliseconds(16))) << "changes all along do not put it off";
    frames.shown();
    EXPECT_FALSE(frames.dirty());
    EXPECT_FALSE(frames.due(t0 + milliseconds(40)));
    // Dirty again much later: a frame from then on, not from the last one.
    EXPECT_FALSE(frames.changed(t0 + milliseconds(100)));
    EXPECT_FALSE(frames.due(t0 + milliseconds(110)));
    EXPECT_TRUE(frames.due(t0 + milliseconds(116)));
}
