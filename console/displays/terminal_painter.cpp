// The terminal painter: cells of text and braille from the canvas, and the
// shortest bytes that we know of to bring the terminal from one frame to
// the next.
#include "console/displays/terminal_painter.hpp"

#include <array>
#include <charconv>
#include <cstring>

namespace console {

namespace {

constexpr int columns = Canvas::columns;

char32_t latin1_glyph(char ch) {
    const auto u = static_cast<unsigned char>(ch);
    // Control characters, C1 included, must never reach the terminal.
    if (u < 0x20 || (u >= 0x7f && u < 0xa0)) return U'?';
    return u;
}

bool blank(const TerminalCell& cell) { return cell.glyph == U' '; }

int utf8_length(char32_t c) { return c < 0x80 ? 1 : c < 0x800 ? 2 : 3; }

void append_utf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

void append_number(std::string& out, int n) {
    char digits[12];
    const auto end = std::to_chars(digits, digits + sizeof digits, n).ptr;
    out.append(digits, end);
}

int digits_of(int n) { return n >= 100 ? 3 : n >= 10 ? 2 : 1; }

// A control sequence with a count, the count left out when it is 1.
void counted(std::string& out, int n, char final) {
    out += "\x1b[";
    if (n != 1) append_number(out, n);
    out += final;
}
int counted_length(int n) { return 3 + (n != 1 ? digits_of(n) : 0); }

void absolute_move(std::string& out, int row, int column) {
    out += "\x1b[";
    if (row != 1 || column != 1) append_number(out, row);
    if (column != 1) {
        out += ';';
        append_number(out, column);
    }
    out += 'H';
}

// The shortest of the absolute move and the relative ones (line feeds and
// the arrows' sequences down or up, then a carriage return, backspaces,
// the sequences right or left, or to a column) from where the pen is.
void move_to(std::string& out, TerminalPen& pen, int row, int column) {
    if (pen.row == row && pen.column == column) return;
    std::string best;
    absolute_move(best, row, column);
    if (pen.row != 0) {
        std::string relative;
        const int down = row - pen.row;
        if (down > 0 && down <= 3) relative.append(static_cast<std::size_t>(down), '\n');
        if (down > 3) counted(relative, down, 'B');
        if (down < 0) counted(relative, -down, 'A');
        if (pen.column == column) {
        } else if (column == 1) {
            relative += '\r';
        } else if (pen.column == 0) {
            counted(relative, column, 'G');
        } else if (column > pen.column) {
            counted(relative, column - pen.column, 'C');
        } else if (pen.column - column <= 3) {
            relative.append(static_cast<std::size_t>(pen.column - column), '\b');
        } else {
            counted(relative, pen.column - column, 'D');
        }
        if (relative.size() < best.size()) best = relative;
    }
    out += best;
    pen.row = row;
    pen.column = column;
}

int sgr_fg(int pc) {
    const int a = ansi_colour(pc);
    return a < 8 ? 30 + a : 90 + a - 8;
}
int sgr_bg(int pc) {
    const int a = ansi_colour(pc);
    return a < 8 ? 40 + a : 100 + a - 8;
}

// Sets the colours a cell needs: a blank needs only its background.
void set_colours(std::string& out, TerminalPen& pen, const TerminalCell& cell) {
    const bool new_fg = !blank(cell) && cell.fg != pen.fg, new_bg = cell.bg != pen.bg;
    if (!new_fg && !new_bg) return;
    out += "\x1b[";
    if (new_fg) append_number(out, sgr_fg(cell.fg));
    if (new_fg && new_bg) out += ';';
    if (new_bg) append_number(out, sgr_bg(cell.bg));
    out += 'm';
    if (new_fg) pen.fg = cell.fg;
    pen.bg = cell.bg;
}

// Whether the cell can be written without changing the colours.
bool fits_pen(const TerminalPen& pen, const TerminalCell& cell) {
    return cell.bg == pen.bg && (blank(cell) || cell.fg == pen.fg);
}

// Writes the cell at the pen, which must stand at that column.
void write_cell(std::string& out, TerminalPen& pen, const TerminalCell& cell) {
    set_colours(out, pen, cell);
    append_utf8(out, cell.glyph);
    // Without wrapping, the cursor stays at the last column of the
    // terminal, which may be wider than ours; and a soft hyphen is shown
    // as nothing by some.
    const bool sure = pen.column < columns && cell.glyph != U'\u00ad';
    pen.column = sure ? pen.column + 1 : 0;
}

int move_length(const TerminalPen& pen, int row, int column) {
    TerminalPen p = pen;
    std::string out;
    move_to(out, p, row, column);
    return static_cast<int>(out.size());
}

}  // namespace

int ansi_colour(int pc_colour) {
    static constexpr std::array<int, 8> order = {0, 4, 2, 6, 1, 5, 3, 7};
    return order[pc_colour & 7] + (pc_colour & 8);
}

TerminalCell terminal_cell(const Canvas& canvas, int row, int column) {
    const Cell& cell = canvas.cell(row, column);
    if (cell.ch != 0 && cell.ch != ' ') {
        return {latin1_glyph(cell.ch), canvas.shown(cell.fg), canvas.colour0()};
    }
    const int h = canvas.cell_height();
    const int x0 = (column - 1) * 8, y0 = (row - 1) * h;
    // Most cells are of one colour throughout: eight pixels at a time.
    const std::uint8_t* top = canvas.pixels() + y0 * Canvas::width + x0;
    std::uint64_t first;
    std::memcpy(&first, top, sizeof first);
    bool one_colour = first == 0x0101010101010101ull * (first & 0xFF);
    for (int y = 1; one_colour && y < h; ++y) {
        std::uint64_t eight;
        std::memcpy(&eight, top + y * Canvas::width, sizeof eight);
        one_colour = eight == first;
    }
    if (one_colour) {
        const std::uint8_t shown = canvas.shown(static_cast<std::uint8_t>(first & 0xFF));
        return {U' ', shown, shown};
    }
    std::array<int, 16> count{};
    for (int y = y0; y < y0 + h; ++y) {
        for (int x = x0; x < x0 + 8; ++x) ++count[canvas.shown(canvas.pixel(x, y))];
    }
    int bg = 0, fg = -1;
    for (int c = 1; c < 16; ++c) {
        if (count[c] > count[bg]) bg = c;
    }
    for (int c = 0; c < 16; ++c) {
        if (c != bg && count[c] > 0 && (fg < 0 || count[c] > count[fg])) fg = c;
    }
    const auto bg8 = static_cast<std::uint8_t>(bg);
    if (fg < 0) return {U' ', bg8, bg8};
    // Bits of the braille dots: left column top to bottom, then the right.
    static constexpr std::array<std::array<int, 4>, 2> bit = {
        {{0x01, 0x02, 0x04, 0x40}, {0x08, 0x10, 0x20, 0x80}}};
    int dots = 0;
    for (int k = 0; k < 4; ++k) {
        for (int y = y0 + k * h / 4; y < y0 + (k + 1) * h / 4; ++y) {
            for (int x = x0; x < x0 + 8; ++x) {
                if (canvas.shown(canvas.pixel(x, y)) != bg) dots |= bit[(x - x0) / 4][k];
            }
        }
    }
    return {static_cast<char32_t>(0x2800 + dots), static_cast<std::uint8_t>(fg), bg8};
}

// One row, left to right: each changed cell written, each run of changed
// blanks erased or overwritten with blanks, whichever is shorter, the row's
// blank end erased to the end of the line, and the unchanged cells between
// passed over by a move or written again when that is shorter.
void TerminalPainter::paint_row(std::string& out, TerminalPen& pen, int row,
                                const TerminalCell* was, const TerminalCell* now) const {
    auto changed = [&](int i) { return !(was[i] == now[i]); };
    auto next_change = [&](int i) {
        while (i < columns && !changed(i)) ++i;
        return i;
    };
    int i = next_change(0);
    if (i == columns) return;
    int last = columns - 1;
    while (!changed(last)) --last;
    // From `tail` on the row is blank in one colour.
    int tail = columns;
    if (blank(now[columns - 1])) {
        tail = columns - 1;
        while (tail > 0 && now[tail - 1] == now[columns - 1]) --tail;
    }
    while (i <= last) {
        // Over the unchanged cells to cell i.
        if (pen.row == row && pen.column != 0 && pen.column - 1 < i) {
            int rewrite = 0;
            for (int k = pen.column - 1; k < i && rewrite >= 0; ++k) {
                rewrite = fits_pen(pen, now[k]) ? rewrite + utf8_length(now[k].glyph) : -1;
            }
            if (rewrite >= 0 && rewrite <= move_length(pen, row, i + 1)) {
                for (int k = pen.column - 1; k < i; ++k) write_cell(out, pen, now[k]);
            }
        }
        move_to(out, pen, row, i + 1);
        if (i >= tail && last - i + 1 > 3) {
            set_colours(out, pen, now[i]);
            out += "\x1b[K";
            return;
        }
        if (!blank(now[i])) {
            write_cell(out, pen, now[i]);
            i = next_change(i + 1);
            continue;
        }
        // A run of blanks in one colour, to its last changed cell.
        int end = i;
        for (int k = i + 1; k < columns && now[k] == now[i]; ++k) {
            if (changed(k)) end = k;
        }
        const int n = end - i + 1;
        const int after = next_change(end + 1);
        const bool more = after <= last;
        const int by_blanks = n + (more && after > end + 1 ? counted_length(after - end - 1) : 0);
        const int by_erase = counted_length(n) + (more ? counted_length(after - i) : 0);
        if (by_erase < by_blanks) {
            set_colours(out, pen, now[i]);
            counted(out, n, 'X');
        } else {
            for (int k = i; k <= end; ++k) write_cell(out, pen, now[k]);
        }
        i = after;
    }
}

void TerminalPainter::paint_cells(std::string& out, TerminalPen& pen,
                                  const std::vector<TerminalCell>& was,
                                  const std::vector<TerminalCell>& now) const {
    for (int r = 1; r <= rows_; ++r) {
        const std::size_t at = static_cast<std::size_t>(r - 1) * columns;
        paint_row(out, pen, r, &was[at], &now[at]);
    }
}

// The canvas's text grid into next_, the rows unchanged since the last
// paint copied.  Whether the terminal holds the last paint still.
bool TerminalPainter::take_cells(const Canvas& canvas) {
    const int rows = canvas.rows();
    const bool known = !cells_.empty() && rows == rows_ && &canvas == canvas_;
    next_.resize(static_cast<std::size_t>(rows) * columns);
    for (int r = 1; r <= rows; ++r) {
        TerminalCell* row = &next_[static_cast<std::size_t>(r - 1) * columns];
        const TerminalCell* was =
            known ? &cells_[static_cast<std::size_t>(r - 1) * columns] : nullptr;
        if (known && !canvas.text_row_changed_since(r, seen_)) {
            std::copy(was, was + columns, row);
            continue;
        }
        for (int c = 1; c <= columns; ++c) {
            row[c - 1] = terminal_cell(canvas, r, c);
        }
    }
    canvas_ = &canvas;
    seen_ = canvas.look();
    rows_ = rows;
    return known;
}

// The changes from what the terminal shows; or the screen erased in its
// commonest blank colour first, if that comes out shorter.
std::string TerminalPainter::cells_to_send(bool known, TerminalPen& pen) const {
    std::string cells;
    if (known) paint_cells(cells, pen, cells_, next_);
    std::array<int, 16> count{};
    std::size_t marks = 0;
    for (const TerminalCell& cell : next_) {
        if (blank(cell)) {
            ++count[cell.bg];
        } else {
            ++marks;
        }
    }
    // An erased screen costs its erase and at least a byte for every cell
    // that is not blank: when the changes alone cost no more, it cannot win.
    if (known && cells.size() <= 4 + marks) return cells;
    int bg = 0;
    for (int c = 1; c < 16; ++c) {
        if (count[c] > count[bg]) bg = c;
    }
    const TerminalCell erased{U' ', static_cast<std::uint8_t>(bg), static_cast<std::uint8_t>(bg)};
    std::string whole;
    TerminalPen p = pen_;
    if (!known) {
        // Whatever the terminal was set to before us goes too.
        whole = "\x1b[0;";
        append_number(whole, sgr_bg(bg));
        whole += 'm';
        p.fg = -1;
        p.bg = bg;
    } else {
        set_colours(whole, p, erased);
    }
    whole += "\x1b[2J";
    paint_cells(whole, p, std::vector<TerminalCell>(next_.size(), erased), next_);
    if (!known || whole.size() < cells.size()) {
        pen = p;
        return whole;
    }
    return cells;
}

std::string TerminalPainter::paint(const Canvas& canvas,
                                   std::optional<std::pair<int, int>> cursor) {
    const bool known = take_cells(canvas);
    TerminalPen pen = pen_;
    const std::string cells = cells_to_send(known, pen);
    cells_.swap(next_);

    // The line cursor is hidden while cells are written, and shown again
    // where it belongs.
    std::string out;
    const bool painting = !cells.empty();
    bool visible = cursor_.has_value(), sure = cursor_known_;
    if (painting && (visible || !sure)) {
        out += "\x1b[?25l";
        visible = false;
        sure = true;
    }
    out += cells;
    if (cursor) {
        move_to(out, pen, cursor->first, cursor->second);
        if (!visible || !sure) out += "\x1b[?25h";
    } else if (visible || !sure) {
        out += "\x1b[?25l";
    }
    pen_ = pen;
    cursor_ = cursor;
    cursor_known_ = true;
    return out;
}

}  // namespace console
