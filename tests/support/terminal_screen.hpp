// A small terminal for tests and benchmarks: the control sequences the
// terminal display sends, applied to a grid of characters with their ANSI
// colours; and the least a terminal needs to be sent to go from one frame
// of cells to another, to hold the display's output against.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "console/displays/terminal_painter.hpp"

namespace testing_support {

class TerminalScreen {
public:
    struct Spot {
        char32_t ch = U' ';
        int fg = 7, bg = 0;  // ANSI colour numbers
    };

    TerminalScreen(int rows, int columns);

    void feed(const std::string& bytes);
    const Spot& at(int row, int column) const { return grid_[(row - 1) * columns_ + column - 1]; }
    // A row as text: braille patterns as '#', other characters beyond
    // ASCII as '?'; trailing blanks removed.
    std::string row_text(int row) const;
    std::string text() const;
    bool alternate_screen() const { return alternate_; }
    int control_bytes() const { return control_bytes_; }
    std::pair<int, int> cursor() const { return {row_, column_}; }
    bool cursor_visible() const { return cursor_visible_; }
    // Whether the top rows show the cells given (rows of 80), colours too.
    bool shows(const std::vector<console::TerminalCell>& cells) const;

private:
    void feed_byte(unsigned char b);
    void escape_byte(unsigned char b);
    void put(char32_t ch);
    void erase(int row, int from, int to);  // columns from..to, inclusive

    int rows_, columns_;
    std::vector<Spot> grid_;
    int row_ = 1, column_ = 1, fg_ = 7, bg_ = 0;
    bool in_escape_ = false, alternate_ = false, cursor_visible_ = true;
    std::string sequence_;
    char32_t code_ = 0;
    int utf8_left_ = 0;
    int control_bytes_ = 0;
};

// The cells of the canvas as the terminal display shows them, row by row.
std::vector<console::TerminalCell> terminal_cells(const console::Canvas& canvas);

// The bytes a frame needs at the least, found by diffing the cells before
// and after it (before empty: the terminal's contents unknown).  The
// changed cells are visited in reading order in runs (cells changed next
// to each other on a row); each run costs a cursor move to its start (the
// shorter of the absolute move and the relative one), the colour changes
// along it, each character's bytes, and for each stretch of blanks in it
// the shorter of the blanks and one erase.  An erase of the whole screen
// in its commonest blank colour followed by the runs that differ from it is
// counted instead, when that is less.
std::size_t changed_cells_ideal(const std::vector<console::TerminalCell>& before,
                                const std::vector<console::TerminalCell>& after);

// What a frame may send at the most: 1.3 times the ideal and 16 bytes.
inline std::size_t lean_limit(std::size_t ideal) { return ideal * 13 / 10 + 16; }

}  // namespace testing_support
