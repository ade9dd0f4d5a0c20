// The screen as a plain value: 640 x 350 palette indices and the text grid
// laid over them.  Everything a display shows comes from here.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace console {

struct Cell {
    char ch = 0;           // 0: nothing written since the last clear
    std::uint8_t fg = 15;  // colour of the character
};

struct Rect {
    int x1 = 0, y1 = 0, x2 = 0, y2 = 0;  // inclusive
};

class Canvas {
public:
    static constexpr int width = 640;
    static constexpr int height = 350;
    static constexpr int columns = 80;

    Canvas() { set_rows(25); }

    int rows() const { return rows_; }
    int cell_height() const { return cell_height_; }
    // 25 rows of 8 x 14 cells or 43 rows of 8 x 8; clears everything.
    void set_rows(int rows);

    std::uint8_t pixel(int x, int y) const { return pixels_[y * width + x]; }
    void set_pixel(int x, int y, std::uint8_t colour) { pixels_[y * width + x] = colour; }
    const std::uint8_t* pixels() const { return pixels_.data(); }

    const Cell& cell(int row, int column) const { return cells_[(row - 1) * columns + column - 1]; }

    // The palette colour shown for index 0 (the screen's background).
    std::uint8_t colour0() const { return colour0_; }
    void set_colour0(std::uint8_t colour) { colour0_ = colour; }
    // The palette colour actually shown for an index.
    std::uint8_t shown(std::uint8_t index) const { return index == 0 ? colour0_ : index; }

    // Fills every pixel with index 0 and empties the text grid.
    void clear();
    void fill(const Rect& r, std::uint8_t colour);
    // Draws one character into cell (row, column), replacing its pixels.
    void put_char(int row, int column, char ch, std::uint8_t fg);
    // Moves the whole text area up one row; the bottom row becomes empty.
    void scroll_up();

    // Text of one row with trailing blanks removed.
    std::string row_text(int row) const;
    // All rows, each ended by a line feed.
    std::string text() const;

    // Bumped on every change, so displays can tell whether to repaint.
    std::uint64_t generation() const { return generation_; }

private:
    int rows_ = 25;
    int cell_height_ = 14;
    std::uint8_t colour0_ = 0;
    std::uint64_t generation_ = 0;
    std::array<std::uint8_t, width * height> pixels_{};
    std::vector<Cell> cells_;
};

}  // namespace console
