/*
 * Plays the terminal's part for tests: feed_byte sorts incoming bytes into characters, cursor
 * controls and escape sequences, and put, erase and escape_byte change a grid of coloured cells
 * that the queries read back. Rows and columns count from 1 and the cursor is kept inside the
 * grid. Parser state lives between bytes, so a sequence may be split over several feeds. The
 * second half works on cells alone: runs_cost prices the bytes of a redraw, and
 * changed_cells_ideal takes the cheaper of two ways to do it.
 */
#include "tests/support/terminal_screen.hpp"

#include <algorithm>
#include <array>

namespace testing_support {

TerminalScreen::TerminalScreen(int rows, int columns)
    : rows_(rows), columns_(columns), grid_(static_cast<std::size_t>(rows) * columns) {}

void TerminalScreen::feed(const std::string& bytes) {
    for (char b : bytes) feed_byte(static_cast<unsigned char>(b));
}

std::string TerminalScreen::row_text(int row) const {
    std::string out;
    for (int c = 1; c <= columns_; ++c) {
        const char32_t ch = at(row, c).ch;
        out += ch < 0x80 ? static_cast<char>(ch) : ch >= 0x2800 && ch < 0x2900 ? '#' : '?';
    }
    // On a blank row find_last_not_of gives npos, and npos + 1 is 0, so the whole row is erased
    // and the result is empty.
    return out.erase(out.find_last_not_of(' ') + 1);
}

std::string TerminalScreen::text() const {
    std::string out;
    for (int r = 1; r <= rows_; ++r) out += row_text(r) + "\n";
    return out;
}

bool TerminalScreen::shows(const std::vector<console::TerminalCell>& cells) const {
    const int rows = static_cast<int>(cells.size()) / columns_;
    if (cells.empty() || rows > rows_) return false;
    for (int r = 1; r <= rows; ++r) {
        for (int c = 1; c <= columns_; ++c) {
            const std::size_t i = static_cast<std::size_t>(r - 1) * columns_ + c - 1;
            const console::TerminalCell& want = cells[i];
            const Spot& got = at(r, c);
            if (got.ch != want.glyph || got.bg != console::ansi_colour(want.bg)) return false;
            // A blank shows no foreground, so a difference there is not counted.
            if (want.glyph != U' ' && got.fg != console::ansi_colour(want.fg)) return false;
        }
    }
    return true;
}

void TerminalScreen::feed_byte(unsigned char b) {
    if (in_escape_) return escape_byte(b);
    if (utf8_left_ > 0) {
        // Each further byte adds six bits: E2 A0 81 gives 0x2, then 0xA0, then 0x2801, put as one
        // character.
        code_ = (code_ << 6) | (b & 0x3F);
        if (--utf8_left_ == 0) put(code_);
        return;
    }
    if (b == 0x1b) {
        in_escape_ = true;
        sequence_.clear();
    } else if (b >= 0xE0) {
        code_ = b & 0x0F;
        utf8_left_ = 2;
    } else if (b >= 0xC0) {
        code_ = b & 0x1F;
        utf8_left_ = 1;
    } else if (b >= 0x20 && b != 0x7f) {
        put(b);
    } else if (b == '\r') {
        column_ = 1;
    } else if (b == '\n') {
        // A line feed keeps the column, and on the bottom row the cursor stays, as nothing
        // scrolls.
        row_ = std::min(row_ + 1, rows_);
    } else if (b == '\b') {
        column_ = std::max(column_ - 1, 1);
    } else {
        ++control_bytes_;
    }
}

void TerminalScreen::escape_byte(unsigned char b) {
    sequence_ += static_cast<char>(b);
    // Only sequences that begin with ESC [ are read on; another escape ends at its second byte and
    // changes nothing.
    if (sequence_.size() == 1 && b != '[') {
        in_escape_ = false;
        return;
    }
    // The opening [ itself lies in the range of final bytes, 0x40 to 0x7e, so the size check keeps
    // it from ending the sequence.
    if (sequence_.size() == 1 || b < 0x40 || b > 0x7e) return;
    in_escape_ = false;
    const bool private_mode = sequence_.size() > 1 && sequence_[1] == '?';
    std::vector<int> params;
    std::string number;
    // The [ (and the ?) in front and the final byte are cut off: [5;10H leaves 5;10, and [?25h
    // leaves 25.
    for (char c :
         sequence_.substr(private_mode ? 2 : 1, sequence_.size() - (private_mode ? 3 : 2))) {
        if (c == ';') {
            params.push_back(number.empty() ? 0 : std::stoi(number));
            number.clear();
        } else {
            number += c;
        }
    }
    // Pushed even when empty, so params[0] exists for a sequence without numbers.
    params.push_back(number.empty() ? 0 : std::stoi(number));
    const int count = std::max(params[0], 1);
    switch (b) {
        case 'H':
            row_ = std::clamp(params[0], 1, rows_);
            column_ = params.size() > 1 ? std::clamp(params[1], 1, columns_) : 1;
            break;
        case 'A': row_ = std::max(row_ - count, 1); break;
        case 'B': row_ = std::min(row_ + count, rows_); break;
        case 'C': column_ = std::min(column_ + count, columns_); break;
        case 'D': column_ = std::max(column_ - count, 1); break;
        case 'G': column_ = std::clamp(count, 1, columns_); break;
        case 'J':
            if (params[0] == 2) {
                for (int r = 1; r <= rows_; ++r) erase(r, 1, columns_);
            }
            break;
        case 'K': erase(row_, column_, columns_); break;
        // erase takes an inclusive end, hence the - 1: a count of 3 at column 5 clears columns 5
        // to 7.
        case 'X': erase(row_, column_, std::min(column_ + count - 1, columns_)); break;
        case 'm':
            // Parameters apply in order, so 0;97;44 resets first and leaves foreground 15 on
            // background 4.
            for (int p : params) {
                if (p == 0) fg_ = 7, bg_ = 0;
                if (p >= 30 && p <= 37) fg_ = p - 30;
                if (p >= 90 && p <= 97) fg_ = p - 90 + 8;
                if (p == 39) fg_ = 7;
                if (p >= 40 && p <= 47) bg_ = p - 40;
                if (p >= 100 && p <= 107) bg_ = p - 100 + 8;
                if (p == 49) bg_ = 0;
            }
            break;
        case 'h':
        case 'l':
            if (private_mode && params[0] == 1049) alternate_ = b == 'h';
            if (private_mode && params[0] == 25) cursor_visible_ = b == 'h';
            break;
        default: break;
    }
}

void TerminalScreen::erase(int row, int from, int to) {
    for (int c = from; c <= to; ++c) {
        grid_[static_cast<std::size_t>(row - 1) * columns_ + c - 1] = Spot{U' ', fg_, bg_};
    }
}

// Wrapping is off: at the last column the cursor stays where it is.
void TerminalScreen::put(char32_t ch) {
    grid_[static_cast<std::size_t>(row_ - 1) * columns_ + column_ - 1] = Spot{ch, fg_, bg_};
    if (column_ < columns_) ++column_;
}

std::vector<console::TerminalCell> terminal_cells(const console::Canvas& canvas) {
    std::vector<console::TerminalCell> cells;
    cells.reserve(static_cast<std::size_t>(canvas.rows()) * console::Canvas::columns);
    for (int r = 1; r <= canvas.rows(); ++r) {
        for (int c = 1; c <= console::Canvas::columns; ++c) {
            cells.push_back(console::terminal_cell(canvas, r, c));
        }
    }
    return cells;
}

namespace {

constexpr int width = console::Canvas::columns;

int digits(int n) { return n >= 100 ? 3 : n >= 10 ? 2 : 1; }
int utf8_bytes(char32_t c) { return c < 0x80 ? 1 : c < 0x800 ? 2 : 3; }
bool is_blank(const console::TerminalCell& c) { return c.glyph == U' '; }

// The runs' cost, as told in the header, from a terminal whose cursor and
// colours are unknown.  Cells where changed() is false are left alone.
template <class Changed>
std::size_t runs_cost(const std::vector<console::TerminalCell>& after, Changed changed) {
    const int rows = static_cast<int>(after.size()) / width;
    std::size_t cost = 0;
    int pen_row = 0, pen_column = 0, fg = -1, bg = -1;
    for (int r = 1; r <= rows; ++r) {
        const console::TerminalCell* row = &after[static_cast<std::size_t>(r - 1) * width];
        for (int c = 0; c < width;) {
            if (!changed(r, c)) {
                ++c;
                continue;
            }
            const int column = c + 1;
            // ESC [ row ; column H, with the column left out when it is 1: row 5, column 12 takes
            // 3 + 1 + 1 + 2 = 7 bytes.
            int absolute = 3 + digits(r) + (column != 1 ? 1 + digits(column) : 0);
            int relative = absolute;
            if (pen_row == r && pen_column != 0) {
                // A run ends at an unchanged cell, so the next on the same row starts at least one
                // column further; ESC [ n C leaves out an n of 1.
                const int n = column - pen_column;
                relative = 3 + (n != 1 ? digits(n) : 0);
            }
            // CR LF reaches the start of the next row in two bytes, and a bare LF keeps the column
            // for one.
            if (pen_row + 1 == r && column == 1) relative = 2;
            if (pen_row + 1 == r && pen_column == column) relative = 1;
            cost += static_cast<std::size_t>(std::min(absolute, relative));
            for (; c < width && changed(r, c);) {
                const console::TerminalCell& cell = row[c];
                // A blank needs only its background, so its foreground neither costs anything nor
                // replaces the one in force.
                const bool new_fg = !is_blank(cell) && cell.fg != fg, new_bg = cell.bg != bg;
                if (new_fg || new_bg) {
                    // ESC [ and m take 3 bytes, a foreground two digits, a bright background (100
                    // to 107) three; both with their semicolon make 3 + 2 + 3 + 1 = 9.
                    cost += 3 + (new_fg ? 2 : 0) + (new_bg ? (cell.bg & 8 ? 3 : 2) : 0) +
                            (new_fg && new_bg ? 1 : 0);
                }
                if (new_fg) fg = cell.fg;
                bg = cell.bg;
                if (!is_blank(cell)) {
                    cost += static_cast<std::size_t>(utf8_bytes(cell.glyph));
                    ++c;
                    continue;
                }
                int n = 0;
                while (c < width && changed(r, c) && row[c] == cell) ++n, ++c;
                // Three bytes is the length of ESC [ K, so two blanks cost 2 and sixty cost 3.
                cost += static_cast<std::size_t>(std::min(n, 3));
            }
            pen_row = r;
            pen_column = c < width ? c + 1 : 0;
        }
    }
    return cost;
}

}  // namespace

std::size_t changed_cells_ideal(const std::vector<console::TerminalCell>& before,
                                const std::vector<console::TerminalCell>& after) {
    const bool known = before.size() == after.size();
    auto differs = [&](int r, int c) {
        const std::size_t i = static_cast<std::size_t>(r - 1) * width + c;
        return !known || !(before[i] == after[i]);
    };
    std::size_t best = runs_cost(after, differs);
    {
        // Indexed by background, which must therefore be below 16; on a tie, or with no blanks,
        // the lowest colour wins.
        std::array<int, 16> count{};
        for (const console::TerminalCell& cell : after) {
            if (is_blank(cell)) ++count[cell.bg];
        }
        const auto bg =
            static_cast<std::uint8_t>(std::max_element(count.begin(), count.end()) - count.begin());
        const console::TerminalCell erased{U' ', bg, bg};
        // After the erase (ESC [ 2 J, 4 bytes) only cells unlike the erased one need runs,
        // whatever the screen held before.
        auto not_erased = [&](int r, int c) {
            return !(after[static_cast<std::size_t>(r - 1) * width + c] == erased);
        };
        // The colour (five or six bytes) and the erase itself.
        best = std::min(best, 6 + 4 + runs_cost(after, not_erased));
    }
    return best;
}

}  // namespace testing_support
