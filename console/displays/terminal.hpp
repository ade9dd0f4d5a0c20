// The terminal display: the text grid in the terminal's own 16 colours,
// with the canvas drawing shown as braille dots in cells that hold no text.
// Keys are read raw and decoded by TerminalInputParser.
//
// TerminalPainter is the pure part: it turns a canvas into the bytes that
// bring the terminal from the last frame it painted to this one, touching
// only the cells that changed.  TerminalDisplay owns the terminal itself:
// raw mode, the alternate screen, the size check and the restoring of the
// terminal on every way out, signals included, and around a stop (Ctrl-Z):
// the shell gets the terminal as it was, and on continuing the program
// takes it again and repaints.
#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "console/display.hpp"
#include "console/displays/terminal_input.hpp"

namespace console {

// What one text cell becomes on the terminal: a character (a braille
// pattern for drawings) in a foreground and a background colour, both PC
// colour numbers.
struct TerminalCell {
    char32_t glyph = U' ';
    std::uint8_t fg = 7;
    std::uint8_t bg = 0;
    friend bool operator==(const TerminalCell&, const TerminalCell&) = default;
};

// A cell holding a character other than a blank shows it.  Any other cell
// shows its 8 x h pixels as 2 x 4 braille dots, each dot standing for a
// block of 4 pixels across and a quarter of the cell down: the cell's most
// common colour is the background, the next most common one the dots' colour,
// and a dot is set when any pixel of its block differs from the background.
TerminalCell terminal_cell(const Canvas& canvas, int row, int column);

// The ANSI colour number (0-15) for a PC colour number: the two orders
// differ (PC 1 is blue, ANSI 1 is red).
int ansi_colour(int pc_colour);

class TerminalPainter {
public:
    // The bytes that show the canvas, and the line cursor at (row, column)
    // when given.
    std::string paint(const Canvas& canvas, std::optional<std::pair<int, int>> cursor);
    // The terminal's contents are unknown: the next paint redraws all.
    void invalidate() {
        cells_.clear();
        cursor_.reset();
        fg_ = bg_ = -1;
    }

private:
    std::vector<TerminalCell> cells_;  // as last painted; empty: unknown
    int rows_ = 0;
    std::optional<std::pair<int, int>> cursor_;
    int fg_ = -1, bg_ = -1;  // colours the terminal is set to; -1: unknown
};

class TerminalDisplay : public Display {
public:
    // Takes over the terminal on these descriptors until finish().
    TerminalDisplay(int in_fd, int out_fd);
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
    bool dirty_ = false;
    std::optional<std::pair<int, int>> cursor_;
    int columns_ = 80, rows_ = 25;  // of the terminal
    bool too_small_shown_ = false;
    std::chrono::steady_clock::time_point last_present_{};
    std::chrono::steady_clock::time_point esc_at_{};
};

}  // namespace console
