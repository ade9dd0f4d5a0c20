// The checks of a terminal run's frames that the tests of both programs
// make: each frame leaves the terminal showing the canvas, without a
// control byte, and the frames named send little more than their changed
// cells need.
#pragma once

#include <gtest/gtest.h>

#include <initializer_list>
#include <utility>
#include <vector>

#include "tests/support/terminal_run.hpp"
#include "tests/support/terminal_screen.hpp"

namespace testing_support {

inline void expect_frames_shown(const std::vector<TerminalRun::Frame>& frames, int rows) {
    TerminalScreen screen(rows, 80);
    for (std::size_t i = 0; i < frames.size(); ++i) {
        screen.feed(frames[i].bytes);
        EXPECT_TRUE(screen.shows(frames[i].after)) << "frame " << i << "\n" << screen.text();
    }
    EXPECT_EQ(screen.control_bytes(), 0);
}

// Each named frame within 1.3 times its ideal and 16 bytes.
inline void expect_lean(const std::vector<TerminalRun::Frame>& frames,
                        std::initializer_list<std::pair<const char*, std::size_t>> named) {
    for (const auto& [what, index] : named) {
        const TerminalRun::Frame& f = frames.at(index);
        const std::size_t ideal = changed_cells_ideal(f.before, f.after);
        EXPECT_LE(f.bytes.size(), lean_limit(ideal)) << what << ": ideal " << ideal;
    }
}

}  // namespace testing_support
