// The window display under SDL's offscreen video driver: key events pushed
// into SDL reach the console as our keys and hot keys, and the frame drawn
// shows the canvas in the palette colours.
#include "console/displays/window.hpp"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

#include "console/console.hpp"
#include "console/displays/palette.hpp"

using console::Console;
using console::WindowDisplay;

namespace {

class WindowTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { ::setenv("SDL_VIDEODRIVER", "offscreen", 1); }

    static void push_key(SDL_Keycode sym, Uint16 mod = KMOD_NONE) {
        SDL_Event e{};
        e.type = SDL_KEYDOWN;
        e.key.state = SDL_PRESSED;
        e.key.keysym.sym = sym;
        e.key.keysym.mod = mod;
        SDL_PushEvent(&e);
    }
    static void push_text(const char* utf8) {
        SDL_Event e{};
        e.type = SDL_TEXTINPUT;
        std::strncpy(e.text.text, utf8, sizeof e.text.text - 1);
        SDL_PushEvent(&e);
    }
    // A letter as the host sends it: the key, then the text it types.
    static void push_letter(SDL_Keycode sym, const char* text) {
        push_key(sym);
        push_text(text);
    }

    static std::uint32_t rgb(int colour) {
        const console::Rgb c = console::pc_palette[colour];
        return (c.r << 16) | (c.g << 8) | c.b;
    }
};

}  // namespace

TEST_F(WindowTest, KeysReachPollKeyAndAskAsTheKeyboardModel) {
    WindowDisplay display("korva27 test");
    Console c(display);
    EXPECT_EQ(c.poll_key(), "");
    push_letter(SDLK_a, "A");  // shifted: the character typed, not the key
    push_key(SDLK_RIGHT);
    push_key(SDLK_PAGEDOWN);
    push_key(SDLK_KP_8);  // keypad without Num Lock: an arrow
    push_key(SDLK_ESCAPE);
    EXPECT_EQ(c.poll_key(), "A");
    EXPECT_EQ(c.poll_key(), std::string("\0M", 2));
    EXPECT_EQ(c.poll_key(), std::string("\0Q", 2));
    EXPECT_EQ(c.poll_key(), std::string("\0H", 2));
    EXPECT_EQ(c.poll_key(), "\x1b");
    EXPECT_EQ(c.poll_key(), "");

    // A typed line with Backspace, a Latin-1 letter and Enter.
    for (const char* t : {"1", "2", "x"}) push_text(t);
    push_key(SDLK_BACKSPACE);
    push_text("\xc3\xa9");  // e acute
    push_key(SDLK_RETURN);
    EXPECT_EQ(c.ask_text("Name "), "12\xe9");
    push_text("4");
    push_text("2");
    push_key(SDLK_KP_ENTER);
    EXPECT_EQ(c.ask_number("Number? "), 42.0f);
}

TEST_F(WindowTest, HotKeysActBetweenStepsAndNeverEnterALine) {
    WindowDisplay display("korva27 test");
    Console c(display);
    int f1 = 0, f10 = 0;
    c.arm_hot_key(console::HotKey::F1, [&] { ++f1; });
    c.arm_hot_key(console::HotKey::F10, [&] { ++f10; });
    // Pressed while the program is busy: taken at its next step.
    push_key(SDLK_F10);
    c.put_text("busy");
    EXPECT_EQ(f10, 1);
    // Pressed while a line is typed: handled once the line is complete.
    push_text("o");
    push_key(SDLK_F1);
    push_text("k");
    push_key(SDLK_RETURN);
    EXPECT_EQ(c.ask_text(""), "ok");
    c.put_text("");
    EXPECT_EQ(f1, 1);
}

TEST_F(WindowTest, FrameShowsTheMenuColoursTextAndLines) {
    WindowDisplay display("korva27 test");
    Console c(display);
    // The designer's menu: white on light blue, a line of text, and the
    // sketch's lines below it.
    c.set_graphics_screen();
    c.set_colours(15, 9);
    c.clear_screen();
    c.move_cursor(2, 26);
    c.put_text("MAIN MENU");
    c.draw_line(100, 300, 310, 300);
    c.draw_line(310, 290, 330, 310, 14);
    EXPECT_EQ(c.poll_key(), "");  // the program waits: the frame is presented

    const WindowDisplay::Frame f = display.read_back();
    ASSERT_GT(f.width, 0);
    const int s = f.width / console::Canvas::width;
    ASSERT_GE(s, 1);
    EXPECT_EQ(f.height, console::Canvas::height * s);
    auto at = [&](int x, int y) { return f.at(x * s + s / 2, y * s + s / 2); };
    EXPECT_EQ(at(5, 5), rgb(9)) << "light blue background";
    EXPECT_EQ(at(600, 340), rgb(9));
    // Somewhere in the cell of the "M" there is white.
    int white = 0;
    for (int y = 14; y < 28; ++y) {
        for (int x = 200; x < 208; ++x) white += at(x, y) == rgb(15);
    }
    EXPECT_GT(white, 10);
    EXPECT_EQ(at(100, 300), rgb(15));
    EXPECT_EQ(at(200, 300), rgb(15));
    EXPECT_EQ(at(320, 300), rgb(14));
    EXPECT_EQ(at(200, 301), rgb(9));

    // Colour 0 follows the background at once, drawing and all.
    c.set_colours(15, 1);
    EXPECT_EQ(c.poll_key(), "");
    EXPECT_EQ(display.read_back().at(5 * s, 5 * s), rgb(1));
}

TEST_F(WindowTest, ClosingTheWindowEndsTheProgramWithStatusZero) {
    WindowDisplay display("korva27 test");
    Console c(display);
    SDL_Event e{};
    e.type = SDL_QUIT;
    SDL_PushEvent(&e);
    try {
        c.wait_key();
        ADD_FAILURE() << "the program went on";
    } catch (const console::ProgramEnd& end) {
        EXPECT_EQ(end.status, 0);
    }
}
