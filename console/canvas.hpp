// The screen as a plain value: 640 x 350 palette indices and the text grid
// laid over them.  Everything a display shows comes from here.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <memory>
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
    const std::uint8_t* pixels() const { return pixels_.get(); }
    // For drawing many pixels at once: rows y1 to y2 count as changed, and
    // their pixels may then be written through the pointer given.
    std::uint8_t* change_rows(int y1, int y2) {
        drew(std::max(y1, 0), std::min(y2, height - 1));
        return pixels_.get();
    }

    const Cell& cell(int row, int column) const { return cells_[(row - 1) * columns + column - 1]; }

    // The palette colour shown for index 0 (the screen's background).
    std::uint8_t colour0() const { return colour0_; }
    void set_colour0(std::uint8_t colour);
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

    // Bumped on every change of the text grid or of a filled area (lines
    // and single pixels leave it alone), so that a display can tell a new
    // screen of text.
    std::uint64_t generation() const { return generation_; }

    // Each pixel row keeps the epoch of its last change (colour 0 counts
    // for every row).  A display that takes a look() when it shows the
    // canvas can later tell the rows changed since, and compare only those;
    // a look starts a new epoch, so that any number of displays can look.
    std::uint64_t look() const { return epoch_++; }
    bool rows_changed_since(int y1, int y2, std::uint64_t seen) const {
        for (int y = std::max(y1, 0); y <= std::min(y2, height - 1); ++y) {
            if (row_stamps_[y] > seen) return true;
        }
        return false;
    }
    // The same for the pixel rows of text row r.
    bool text_row_changed_since(int row, std::uint64_t seen) const {
        return rows_changed_since((row - 1) * cell_height_, row * cell_height_ - 1, seen);
    }

private:
    void mark_rows(int y1, int y2);
    // Rows whose pixels were written: marked, and cleared by the next clear.
    void drew(int y1, int y2);

    int rows_ = 25;
    int cell_height_ = 14;
    std::uint8_t colour0_ = 0;
    std::uint64_t generation_ = 0;
    mutable std::uint64_t epoch_ = 1;
    std::array<std::uint64_t, height> row_stamps_{};
    struct Free {
        void operator()(std::uint8_t* p) const { std::free(p); }
    };
    // Fresh zero pages from the system, so that a row nobody draws is never
    // touched (nor its page faulted in) at start.
    static std::uint8_t* zeroed_pixels();

    int drawn_top_ = height, drawn_bottom_ = -1;  // the rows drawn since the last clear
    std::unique_ptr<std::uint8_t[], Free> pixels_{zeroed_pixels()};
    std::vector<Cell> cells_;
};

}  // namespace console
