// The canvas: its text rows, fills, glyphs drawn into cells, and scrolling.
#include "console/canvas.hpp"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <new>

#include "console/font.hpp"

namespace console {

// The block comes from calloc because the Free deleter of pixels_ hands it to std::free; new[]
// would not match it.
std::uint8_t* Canvas::zeroed_pixels() {
    void* p = std::calloc(std::size_t(width) * height, 1);
    if (p == nullptr) throw std::bad_alloc();
    return static_cast<std::uint8_t*>(p);
}

void Canvas::set_rows(int rows) {
    // Every value but 43 gives 25 rows. The text then covers 25 * 14 = 350 pixel rows, or 43 * 8 =
    // 344, which leaves pixel rows 344 to 349 below the grid.
    rows_ = rows == 43 ? 43 : 25;
    cell_height_ = rows_ == 43 ? 8 : 14;
    cells_.assign(static_cast<std::size_t>(rows_) * columns, Cell{});
    clear();
}

void Canvas::set_colour0(std::uint8_t colour) {
    if (colour == colour0_) return;
    colour0_ = colour;
    // No pixel changes, but any row may hold index 0, which now shows differently, so all rows
    // count as changed.
    mark_rows(0, height - 1);
}

// Callers pass rows already clipped to the canvas. look() returns the epoch and then advances it:
// after a look that returned 1, a change is stamped 2, and 2 > 1 reports it.
void Canvas::mark_rows(int y1, int y2) {
    if (y1 <= y2) std::fill(row_stamps_.begin() + y1, row_stamps_.begin() + y2 + 1, epoch_);
}

void Canvas::drew(int y1, int y2) {
    mark_rows(y1, y2);
    if (y1 > y2) return;
    drawn_top_ = std::min(drawn_top_, y1);
    drawn_bottom_ = std::max(drawn_bottom_, y2);
}

// Only the rows drawn since the last clear hold anything but 0.
void Canvas::clear() {
    if (drawn_top_ <= drawn_bottom_) {
        std::memset(pixels_.get() + drawn_top_ * width, 0,
                    std::size_t(drawn_bottom_ - drawn_top_ + 1) * width);
    }
    // Top above bottom means nothing drawn; the min and max in drew() then take the first range as
    // it is.
    drawn_top_ = height;
    drawn_bottom_ = -1;
    std::fill(cells_.begin(), cells_.end(), Cell{});
    ++generation_;
    mark_rows(0, height - 1);
}

void Canvas::fill(const Rect& r, std::uint8_t colour) {
    const int x1 = std::max(r.x1, 0), x2 = std::min(r.x2, width - 1);
    const int y1 = std::max(r.y1, 0), y2 = std::min(r.y2, height - 1);
    for (int y = y1; y <= y2; ++y) {
        if (x1 <= x2) std::memset(&pixels_[y * width + x1], colour, x2 - x1 + 1);
    }
    // Text in cells the fill covers whole is gone from the screen.
    const int c1 = (x1 + 7) / 8 + 1, c2 = (x2 + 1) / 8;
    // The first row rounds up and the last rounds down, so a partly covered cell keeps its text.
    // With 14-pixel cells, y1 = 10 and y2 = 30 give rows 2 to 2, pixel rows 14 to 27.
    const int r1 = (y1 + cell_height_ - 1) / cell_height_ + 1, r2 = (y2 + 1) / cell_height_;
    for (int r = r1; r <= std::min(r2, rows_); ++r) {
        for (int c = c1; c <= std::min(c2, columns); ++c)
            cells_[(r - 1) * columns + c - 1] = Cell{};
    }
    ++generation_;
    if (x1 <= x2) drew(y1, y2);
}

namespace {

// The eight pixels of a glyph's row as eight bytes in memory order, 0xFF
// where a bit is set (the leftmost pixel the first byte): a row is drawn
// with one store.
constexpr std::array<std::uint64_t, 256> row_masks = [] {
    std::array<std::uint64_t, 256> masks{};
    for (int bits = 0; bits < 256; ++bits) {
        for (int x = 0; x < 8; ++x) {
            // For bits 0x80 the set pixel is x = 0: byte 0 on a little-endian machine, byte 7 on a
            // big-endian one, first in memory either way.
            const int byte = std::endian::native == std::endian::little ? x : 7 - x;
            if ((bits >> (7 - x)) & 1) masks[bits] |= std::uint64_t{0xFF} << (8 * byte);
        }
    }
    return masks;
}();

}  // namespace

// Row and column count from 1 and are not checked here.
void Canvas::put_char(int row, int column, char ch, std::uint8_t fg) {
    cells_[(row - 1) * columns + column - 1] = Cell{ch, fg};
    const Font& font = Font::for_height(cell_height_);
    const int x0 = (column - 1) * 8;
    const int y0 = (row - 1) * cell_height_;
    // The product repeats fg in all eight bytes, 15 becoming 0x0F0F0F0F0F0F0F0F. The mask keeps it
    // where the glyph has a bit and leaves 0 elsewhere, so the old character is wiped.
    const std::uint64_t colour = 0x0101010101010101ull * fg;
    // In locals: the stores into the pixels may alias anything.
    const std::uint8_t* glyph = font.glyph(static_cast<unsigned char>(ch));
    std::uint8_t* at = pixels_.get() + y0 * width + x0;
    const int drawn = std::min(cell_height_, height - y0);
    for (int y = 0; y < drawn; ++y, at += width) {
        const std::uint64_t eight = row_masks[glyph[y]] & colour;
        std::memcpy(at, &eight, sizeof eight);
    }
    ++generation_;
    drew(y0, std::min(y0 + cell_height_, height) - 1);
}

void Canvas::scroll_up() {
    const int text_height = rows_ * cell_height_;
    const int moved = (text_height - cell_height_) * width;
    // Source and destination overlap, hence memmove. With 43 rows the six pixel rows below the
    // text stay put.
    std::memmove(pixels_.get(), pixels_.get() + cell_height_ * width, moved);
    std::memset(pixels_.get() + moved, 0, cell_height_ * width);
    std::move(cells_.begin() + columns, cells_.end(), cells_.begin());
    std::fill(cells_.end() - columns, cells_.end(), Cell{});
    ++generation_;
    drew(0, text_height - 1);
}

std::string Canvas::row_text(int row) const {
    const Cell* cells = &cell(row, 1);
    int end = columns;
    while (end > 0 && (cells[end - 1].ch == 0 || cells[end - 1].ch == ' ')) --end;
    std::string line(std::size_t(end), ' ');
    char* out = line.data();
    for (int c = 0; c < end; ++c) {
        // An unwritten cell between characters stays a blank: A in column 1 and B in column 3 give
        // "A B".
        if (cells[c].ch != 0) out[c] = cells[c].ch;
    }
    return line;
}

std::string Canvas::text() const {
    std::string out;
    for (int r = 1; r <= rows_; ++r) {
        out += row_text(r);
        out += '\n';
    }
    return out;
}

}  // namespace console
