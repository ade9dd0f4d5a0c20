// The pure part of the terminal display: what each text cell of the canvas
// becomes on a terminal, and the bytes that bring the terminal from the
// last frame painted to the next one.
//
// Only cells that changed are sent.  Runs of blank cells are erased with
// the background colour set (erase in line, erase characters, erase in
// display: xterm, VTE, tmux and the Linux console all fill with the current
// background), each cursor move is the shortest of the usual forms, and a
// screen mostly changed is erased whole first when that is shorter.  The
// terminal runs with automatic wrapping off.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "console/canvas.hpp"

namespace console {

// What one text cell becomes on the terminal: a character (a braille
// pattern for drawings) in a foreground and a background colour, both PC
// colour numbers.  A blank cell has its foreground equal to its background.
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

// Where the terminal's cursor is and which colours it writes in, as far as
// the painter knows: 0 for an unknown row or column, -1 for an unknown
// colour.
struct TerminalPen {
    int row = 0, column = 0;
    int fg = -1, bg = -1;
};

class TerminalPainter {
public:
    // The bytes that show the canvas, and the line cursor at (row, column)
    // when given.
    std::string paint(const Canvas& canvas, std::optional<std::pair<int, int>> cursor);
    // The terminal's contents are unknown: the next paint redraws all.
    void invalidate() {
        cells_.clear();
        pen_ = {};
        cursor_.reset();
        cursor_known_ = false;
    }

private:
    bool take_cells(const Canvas& canvas);
    std::string cells_to_send(bool known, TerminalPen& pen) const;
    // Brings the terminal's cells from `was` to `now`, row by row.
    void paint_cells(std::string& out, TerminalPen& pen, const std::vector<TerminalCell>& was,
                     const std::vector<TerminalCell>& now) const;
    void paint_row(std::string& out, TerminalPen& pen, int row, const TerminalCell* was,
                   const TerminalCell* now) const;

    std::vector<TerminalCell> cells_;  // as last painted; empty: unknown
    std::vector<TerminalCell> next_;   // the frame being painted
    int rows_ = 0;
    const Canvas* canvas_ = nullptr;  // the canvas last painted, and
    std::uint64_t seen_ = 0;          // and the epoch it was painted in
    TerminalPen pen_;
    std::optional<std::pair<int, int>> cursor_;  // the line cursor shown
    bool cursor_known_ = true;                   // false: whether the cursor shows is unknown
};

}  // namespace console
