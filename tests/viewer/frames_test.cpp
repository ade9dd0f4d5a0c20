// What the displays show for each key on the wire screen of a deck of a
// thousand wires, run a key at a time on the real displays: the terminal
// display over a pseudo-terminal sends little more than the changed cells
// need, and nothing for a key that changes nothing; the window display
// (SDL's offscreen driver) presents one frame for a key that changes the
// picture and none for one that does not.
#include <SDL.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>

#include "tests/support/terminal_frames.hpp"
#include "tests/support/window_run.hpp"
#include "tests/viewer/viewer_harness.hpp"

using testing_support::ScopedTempDir;
using testing_support::TerminalRun;

namespace {

// BIG.NEC: the most wires a deck may have, in a spiral, so that the drawing
// covers most of the screen.
void write_big_deck() {
    std::ofstream deck("BIG.NEC", std::ios::binary);
    deck << "CM 1000 wires\r\nCE\r\n";
    for (int n = 1; n <= viewer::max_wires; ++n) {
        const double a = n * 0.05, r = 1 + n * 0.01;
        deck << "GW " << n << " 11 " << r * std::cos(a) << ' ' << r * std::sin(a) << ' '
             << n * 0.002 << ' ' << -r * std::cos(a) << ' ' << -r * std::sin(a) << " 0.5 0.001\r\n";
    }
    deck << "GS 0 0 1\r\nGE 0\r\nEN\r\n";
}

// Frames never cut short by time: each wait shows one whole screen.
constexpr auto no_frame_time = std::chrono::hours(1);

}  // namespace

TEST(TerminalFrames, WireScreenKeysSendLittleMoreThanTheirChangedCells) {
    ScopedTempDir dir;
    write_big_deck();
    // The start screen, the listing, the name typed, the wire screen, a
    // turn to the left, and a key the wire screen does not know.
    TerminalRun run(43, {"\r", "B", "I", "G", "\r", "\x1b[D", "j"}, no_frame_time);
    {
        console::Console c(run.display());
        auto scene = std::make_unique<viewer::Scene>();
        viewer::run_viewer(c, *scene);
        ASSERT_EQ(scene->NWIRES, viewer::max_wires);
    }
    const std::vector<TerminalRun::Frame> frames = run.frames();
    ASSERT_EQ(frames.size(), 8u);
    testing_support::expect_frames_shown(frames, 43);
    testing_support::expect_lean(frames,
                                 {{"the first screen", 0}, {"the wire screen", 5}, {"a turn", 6}});
    EXPECT_NE(frames[6].after, frames[6].before) << "the turn changes the picture";
    EXPECT_EQ(frames[7].bytes, "") << "a key that changes nothing";
}

namespace {

void push_key(SDL_Keycode sym) {
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.state = SDL_PRESSED;
    e.key.keysym.sym = sym;
    SDL_PushEvent(&e);
}

void push_text(const char* text) {
    SDL_Event e{};
    e.type = SDL_TEXTINPUT;
    std::strncpy(e.text.text, text, sizeof e.text.text - 1);
    SDL_PushEvent(&e);
}

}  // namespace

TEST(WindowTest, OneFrameForAKeyThatChangesThePictureNoneForOneThatDoesNot) {
    ::setenv("SDL_VIDEODRIVER", "offscreen", 1);
    ScopedTempDir dir;
    write_big_deck();
    testing_support::WindowRun window({
                                          [] { push_key(SDLK_RETURN); },
                                          [] { push_text("B"); },
                                          [] { push_text("I"); },
                                          [] { push_text("G"); },
                                          [] { push_key(SDLK_RETURN); },
                                          [] { push_key(SDLK_LEFT); },
                                          [] { push_text("j"); },
                                          [] { push_key(SDLK_PAGEUP); },
                                      },
                                      no_frame_time);
    {
        console::Console c(window);
        auto scene = std::make_unique<viewer::Scene>();
        viewer::run_viewer(c, *scene);
        ASSERT_EQ(scene->NWIRES, viewer::max_wires);
    }
    ASSERT_EQ(window.waits(), 9u);
    EXPECT_EQ(window.presents_before(0), 1u) << "the first screen, and nothing before it";
    EXPECT_EQ(window.presents_before(5), 1u) << "the wire screen";
    EXPECT_EQ(window.presents_before(6), 1u) << "a turn";
    EXPECT_EQ(window.presents_before(7), 0u) << "a key that changes nothing";
    EXPECT_EQ(window.presents_before(8), 1u) << "the next wire highlighted";
}
