// The terminal display: the text grid in the terminal's own 16 colours,
// with the canvas drawing shown as braille dots in cells that hold no text.
// Keys are read raw and decoded by TerminalInputParser; the bytes that
// show a frame come from TerminalPainter.  TerminalDisplay owns the
// terminal itself: raw mode, the alternate screen, the size check, when a
// frame is sent, and the restoring of the terminal on every way out,
// signals included, and around a stop (Ctrl-Z): the shell gets the
// terminal as it was, and on continuing the program takes it again and
// repaints.
#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <utility>

#include "console/display.hpp"
#include "console/displays/frame_timer.hpp"
#include "console/displays/terminal_input.hpp"
#include "console/displays/terminal_painter.hpp"

namespace console {

class TerminalDisplay : public Display {
public:
    // Takes over the terminal on these descriptors until finish().  A
    // frame is sent whenever the program waits for a key, and while it
    // does not, once the screen has been changed for frame_time.
    TerminalDisplay(int in_fd, int out_fd,
                    FrameTimer::Clock::duration frame_time = FrameTimer::frame);
    ~TerminalDisplay() override;
    TerminalDisplay(const TerminalDisplay&) = delete;
    TerminalDisplay& operator=(const TerminalDisplay&) = delete;

    std::optional<Key> read_key(bool wait) override;
    std::optional<Key> take_hot_key(const Key& f1, const Key& f10) override;
    void show(const Canvas& canvas) override;
    void line_cursor(const Canvas& canvas, bool visible, int row, int column) override;
    void finish(const Canvas& canvas) override;

private:
    void present();
    // Reads what the terminal has sent, waiting up to timeout_ms (-1: no
    // limit) for the first byte; true when any byte came.
    bool read_input(int timeout_ms);
    // Milliseconds still to wait for the rest of a sequence after an Esc.
    int esc_time_left() const;
    bool fits() const;
    void send(const std::string& bytes);

    int in_fd_, out_fd_;
    bool active_ = false;
    TerminalInputParser parser_;
    TerminalPainter painter_;
    const Canvas* canvas_ = nullptr;
    FrameTimer frames_;
    std::optional<std::pair<int, int>> cursor_;
    int columns_ = 80, rows_ = 25;  // of the terminal
    bool too_small_shown_ = false;
    std::chrono::steady_clock::time_point esc_at_{};
};

}  // namespace console
