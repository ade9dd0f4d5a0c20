#include "console/console.hpp"

#include <sys/statvfs.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cmath>
#include <csignal>
#include <cstring>
#include <filesystem>

#include "console/number_forms.hpp"
#include "console/runtime_error.hpp"

namespace console {

namespace {

constexpr std::size_t max_typed_line = 255;
// Vertical radius of a circle per pixel of horizontal radius, so that a
// circle looks round on a 4:3 screen of 640 x 350 pixels.
constexpr double circle_aspect = (4.0 / 3.0) * (350.0 / 640.0);

char shown_char(char ch) {
    const auto u = static_cast<unsigned char>(ch);
    return (u < 32 || u == 127) ? '?' : ch;
}

bool is_blank(int c) { return c == ' ' || c == '\t'; }
bool is_line_end(int c) { return c == '\r' || c == '\n'; }

}  // namespace

// A write past the file-size limit is to fail as a full disk, not end the
// program.
Console::Console(Display& display) : display_(display) { std::signal(SIGXFSZ, SIG_IGN); }

Console::~Console() { channels_.discard_all(); }

// --- Hot keys -----------------------------------------------------------------

void Console::arm_hot_key(HotKey key, std::function<void()> handler) {
    (key == HotKey::F1 ? f1_handler_ : f10_handler_) = std::move(handler);
}

// Every service begins here: a hot key pressed since the last step runs its
// handler now, in place of the step.
void Console::step() {
    if (in_handler_) return;
    if (f1_handler_ || f10_handler_) {
        while (auto k = display_.take_hot_key(f1_handler_ ? keys::F1 : Key{0, 255},
                                              f10_handler_ ? keys::F10 : Key{0, 255})) {
            pending_.push_back(*k == keys::F1 ? HotKey::F1 : HotKey::F10);
        }
    }
    while (!pending_.empty() && !in_handler_) {
        const HotKey key = pending_.front();
        pending_.pop_front();
        run_hot_key(key);
    }
}

void Console::run_hot_key(HotKey key) {
    const std::function<void()>& handler = key == HotKey::F1 ? f1_handler_ : f10_handler_;
    if (!handler) return;
    struct Guard {
        bool& flag;
        ~Guard() { flag = false; }
    } guard{in_handler_};
    in_handler_ = true;
    std::function<void()> run = handler;  // the handler may re-arm its own key
    run();
}

std::optional<Key> Console::next_key(bool wait, bool defer_hot_keys) {
    for (;;) {
        std::optional<Key> key = display_.read_key(wait);
        if (!key) return key;
        std::optional<HotKey> hot;
        if (*key == keys::F1 && f1_handler_) hot = HotKey::F1;
        if (*key == keys::F10 && f10_handler_) hot = HotKey::F10;
        if (!hot) return key;
        if (defer_hot_keys || in_handler_) {
            pending_.push_back(*hot);
        } else {
            run_hot_key(*hot);
            // A press made while that handler ran acts now, not after the
            // next key.
            step();
        }
        if (!wait) return std::nullopt;
    }
}

// --- Screen and text -------------------------------------------------------------

void Console::before_clear() { display_.before_clear(canvas_); }

void Console::set_graphics_screen() {
    step();
    before_clear();
    canvas_.set_rows(canvas_.rows());
    canvas_.set_colour0(0);
    viewport_ = {0, 0, Canvas::width - 1, Canvas::height - 1};
    window_set_ = false;
    row_ = column_ = 1;
    display_.show(canvas_);
}

void Console::set_text_rows(int rows) {
    step();
    if (rows != 25 && rows != 43) raise(ErrorCode::IllegalFunctionCall);
    before_clear();
    canvas_.set_rows(rows);
    canvas_.set_colour0(0);
    viewport_ = {0, 0, Canvas::width - 1, Canvas::height - 1};
    window_set_ = false;
    row_ = column_ = 1;
    display_.show(canvas_);
}

void Console::set_colours(int foreground, int background) {
    step();
    if (foreground < 0 || foreground > 15 || background < 0 || background > 15) {
        raise(ErrorCode::IllegalFunctionCall);
    }
    foreground_ = foreground;
    canvas_.set_colour0(static_cast<std::uint8_t>(background));
    display_.show(canvas_);
}

void Console::clear_screen() {
    step();
    before_clear();
    canvas_.clear();
    row_ = column_ = 1;
    display_.show(canvas_);
}

void Console::move_cursor(int row, int column) {
    step();
    if (row < 1 || row > canvas_.rows() || column < 1 || column > Canvas::columns) {
        raise(ErrorCode::IllegalFunctionCall);
    }
    row_ = row;
    column_ = column;
}

void Console::newline() {
    column_ = 1;
    if (++row_ > canvas_.rows()) {
        canvas_.scroll_up();
        row_ = canvas_.rows();
        ++scrolls_;
    }
}

// Writes characters at the cursor.  Past column 80 the text goes on at the
// start of the next row; the wrap happens only when another character comes,
// so a line of exactly 80 characters and its line end take one row.
void Console::emit(std::string_view text) {
    for (char ch : text) {
        if (ch == '\f' || ch == '\a') continue;
        if (column_ > Canvas::columns) newline();
        canvas_.put_char(row_, column_, shown_char(ch), static_cast<std::uint8_t>(foreground_));
        ++column_;
    }
}

void Console::put_text(std::string_view text, bool line_end) {
    step();
    emit(text);
    if (line_end) newline();
    display_.show(canvas_);
}

void Console::put_number(float value, bool line_end) { put_text(free_form(value) + " ", line_end); }

void Console::put_picture(std::string_view picture, double value, bool line_end) {
    put_text(picture_form(picture, value), line_end);
}

void Console::put_picture(std::string_view picture, std::initializer_list<double> values,
                          bool line_end) {
    std::string out;
    for (double v : values) out += picture_form(picture, v);
    put_text(out, line_end);
}

void Console::write_out(Channel ch, std::string_view text, bool line_end) {
    step();
    ChannelFile& file = channels_.for_writing(ch.number);
    if (file.kind() == ChannelFile::Kind::Screen) {
        emit(text);
        if (line_end) newline();
        display_.show(canvas_);
        return;
    }
    file.write(text);
    if (line_end) file.write("\r\n");
}

void Console::put_text(Channel ch, std::string_view text, bool line_end) {
    write_out(ch, text, line_end);
}

void Console::put_number(Channel ch, float value, bool line_end) {
    write_out(ch, free_form(value) + " ", line_end);
}

void Console::put_picture(Channel ch, std::string_view picture, double value, bool line_end) {
    write_out(ch, picture_form(picture, value), line_end);
}

void Console::put_picture(Channel ch, std::string_view picture,
                          std::initializer_list<double> values, bool line_end) {
    std::string out;
    for (double v : values) out += picture_form(picture, v);
    write_out(ch, out, line_end);
}

// --- Keyboard ---------------------------------------------------------------------

std::string Console::poll_key() {
    step();
    std::optional<Key> key = next_key(false, false);
    return key ? key->text() : std::string();
}

std::string Console::wait_key() {
    for (;;) {
        step();
        if (std::optional<Key> key = next_key(true, false)) return key->text();
    }
}

// One line typed at the cursor, echoed as it is typed, ended by Enter.
// Hot keys pressed meanwhile wait until the line is complete.
std::string Console::read_typed_line() {
    struct Spot {
        int row, column;
        std::uint64_t scrolls;
    };
    std::string line;
    std::vector<Spot> spots;  // where each typed character stands
    auto show_cursor = [&](bool on) {
        display_.line_cursor(canvas_, on, row_, std::min(column_, Canvas::columns));
    };
    display_.show(canvas_);
    show_cursor(true);
    for (;;) {
        std::optional<Key> key = next_key(true, true);
        if (!key || key->special()) continue;
        if (*key == keys::Enter) break;
        if (*key == keys::Backspace || *key == keys::Esc) {
            const std::size_t keep = *key == keys::Esc ? 0 : (line.empty() ? 0 : line.size() - 1);
            while (line.size() > keep) {
                const Spot s = spots.back();
                spots.pop_back();
                line.pop_back();
                const auto up = static_cast<int>(scrolls_ - s.scrolls);
                if (s.row - up < 1) continue;
                row_ = s.row - up;
                column_ = s.column;
                canvas_.put_char(row_, column_, ' ', static_cast<std::uint8_t>(foreground_));
            }
        } else if (static_cast<unsigned char>(key->ch) >= 32 && key->ch != 127 &&
                   line.size() < max_typed_line) {
            if (column_ > Canvas::columns) newline();
            spots.push_back({row_, column_, scrolls_});
            line += key->ch;
            emit(std::string_view(&key->ch, 1));
        }
        display_.show(canvas_);
        show_cursor(true);
    }
    show_cursor(false);
    newline();
    display_.show(canvas_);
    return line;
}

namespace {

// Shows the messages of a refused line; false when the line is refused.
template <class Typed>
bool accepted(Console& c, const Typed& typed) {
    switch (typed.status) {
        case TypedStatus::Ok: return true;
        case TypedStatus::Overflow: c.put_text("Overflow", true); break;
        case TypedStatus::TypeMismatch: c.put_text("Type mismatch", true); break;
        case TypedStatus::Redo: break;
    }
    c.put_text("Redo from start", true);
    return false;
}

}  // namespace

// Prompts and reads lines until one is acceptable to the parser.
template <class Parse>
auto Console::ask_until_accepted(std::string_view prompt, bool question_mark, Parse parse) {
    for (;;) {
        put_text(prompt);
        if (question_mark) put_text("? ");
        auto typed = parse(read_typed_line());
        if (accepted(*this, typed)) return typed;
    }
}

std::string Console::ask_text(std::string_view prompt, bool question_mark) {
    return ask_until_accepted(prompt, question_mark, parse_typed_text).text;
}

float Console::ask_number(std::string_view prompt, bool question_mark) {
    return ask_until_accepted(prompt, question_mark, parse_typed_number).value;
}

std::int16_t Console::ask_whole(std::string_view prompt, bool question_mark) {
    return ask_until_accepted(prompt, question_mark, parse_typed_whole).value;
}

void Console::show_fatal_error(const std::exception& error) {
    f1_handler_ = nullptr;
    f10_handler_ = nullptr;
    pending_.clear();
    const auto* rt = dynamic_cast<const RuntimeError*>(&error);
    const std::string message = rt ? std::string(error_message(rt->code()))
                                   : std::string("Internal error: ") + error.what();
    if (column_ != 1) newline();
    put_text(message, true);
    put_text("Hit any key to return to system", true);
    wait_key();
}

// --- Graphics -----------------------------------------------------------------------

void Console::set_viewport(int x1, int y1, int x2, int y2, int fill_colour) {
    step();
    if (x1 > x2) std::swap(x1, x2);
    if (y1 > y2) std::swap(y1, y2);
    if (x1 < 0 || y1 < 0 || x2 >= Canvas::width || y2 >= Canvas::height || fill_colour < 0 ||
        fill_colour > 15) {
        raise(ErrorCode::IllegalFunctionCall);
    }
    viewport_ = {x1, y1, x2, y2};
    canvas_.fill(viewport_, static_cast<std::uint8_t>(fill_colour));
    display_.show(canvas_);
}

void Console::set_window(double x1, double y1, double x2, double y2) {
    step();
    if (x1 == x2 || y1 == y2 || !std::isfinite(x1) || !std::isfinite(y1) || !std::isfinite(x2) ||
        !std::isfinite(y2)) {
        raise(ErrorCode::IllegalFunctionCall);
    }
    window_set_ = true;
    wx1_ = x1;
    wy1_ = y1;
    wx2_ = x2;
    wy2_ = y2;
}

void Console::plot(int x, int y, std::uint8_t colour) {
    if (x >= viewport_.x1 && x <= viewport_.x2 && y >= viewport_.y1 && y <= viewport_.y2) {
        canvas_.set_pixel(x, y, colour);
    }
}

namespace {

// Clips the segment to the rectangle (Liang-Barsky); false when nothing is left.
bool clip(double& x1, double& y1, double& x2, double& y2, double left, double top, double right,
          double bottom) {
    double t0 = 0.0, t1 = 1.0;
    const double dx = x2 - x1, dy = y2 - y1;
    const double p[4] = {-dx, dx, -dy, dy};
    const double q[4] = {x1 - left, right - x1, y1 - top, bottom - y1};
    for (int i = 0; i < 4; ++i) {
        if (p[i] == 0.0) {
            if (q[i] < 0.0) return false;
            continue;
        }
        const double t = q[i] / p[i];
        if (p[i] < 0.0) {
            if (t > t1) return false;
            t0 = std::max(t0, t);
        } else {
            if (t < t0) return false;
            t1 = std::min(t1, t);
        }
    }
    const double ox = x1, oy = y1;
    x1 = ox + t0 * dx;
    y1 = oy + t0 * dy;
    x2 = ox + t1 * dx;
    y2 = oy + t1 * dy;
    return true;
}

}  // namespace

void Console::draw_line(double x1, double y1, double x2, double y2, int colour) {
    step();
    if (colour < 0) colour = foreground_;
    if (colour > 15) raise(ErrorCode::IllegalFunctionCall);
    const double w = viewport_.x2 - viewport_.x1, h = viewport_.y2 - viewport_.y1;
    auto map = [&](double& x, double& y) {
        if (window_set_) {
            x = (x - wx1_) / (wx2_ - wx1_) * w;
            y = (wy2_ - y) / (wy2_ - wy1_) * h;
        }
        x += viewport_.x1;
        y += viewport_.y1;
    };
    map(x1, y1);
    map(x2, y2);
    if (!std::isfinite(x1) || !std::isfinite(y1) || !std::isfinite(x2) || !std::isfinite(y2)) {
        raise(ErrorCode::Overflow);
    }
    // Cut far-away ends off first, so that the pixel loop stays short.
    if (!clip(x1, y1, x2, y2, viewport_.x1 - 1.0, viewport_.y1 - 1.0, viewport_.x2 + 1.0,
              viewport_.y2 + 1.0)) {
        return;
    }
    int ax = static_cast<int>(std::nearbyint(x1)), ay = static_cast<int>(std::nearbyint(y1));
    const int bx = static_cast<int>(std::nearbyint(x2)), by = static_cast<int>(std::nearbyint(y2));
    const int dx = std::abs(bx - ax), dy = -std::abs(by - ay);
    const int sx = ax < bx ? 1 : -1, sy = ay < by ? 1 : -1;
    int err = dx + dy;
    const auto c = static_cast<std::uint8_t>(colour);
    for (;;) {
        plot(ax, ay, c);
        if (ax == bx && ay == by) break;
        const int e2 = 2 * err;
        if (e2 >= dy) {
            err += dy;
            ax += sx;
        }
        if (e2 <= dx) {
            err += dx;
            ay += sy;
        }
    }
    display_.show(canvas_);
}

void Console::draw_circle(double x, double y, double radius) {
    step();
    const double w = viewport_.x2 - viewport_.x1, h = viewport_.y2 - viewport_.y1;
    double rx = std::fabs(radius);
    if (window_set_) {
        x = (x - wx1_) / (wx2_ - wx1_) * w;
        y = (wy2_ - y) / (wy2_ - wy1_) * h;
        rx = rx * w / std::fabs(wx2_ - wx1_);
    }
    x += viewport_.x1;
    y += viewport_.y1;
    if (!std::isfinite(x) || !std::isfinite(y) || !std::isfinite(rx) || rx > 4096.0) {
        raise(ErrorCode::Overflow);
    }
    const double ry = rx * circle_aspect;
    const auto c = static_cast<std::uint8_t>(foreground_);
    // Step along both axes so that no gaps open where the curve is steep.
    for (int dx = -static_cast<int>(rx); dx <= static_cast<int>(rx); ++dx) {
        const double t = rx > 0 ? dx / rx : 0.0;
        const double dy = ry * std::sqrt(std::max(0.0, 1.0 - t * t));
        const int px = static_cast<int>(std::nearbyint(x + dx));
        plot(px, static_cast<int>(std::nearbyint(y + dy)), c);
        plot(px, static_cast<int>(std::nearbyint(y - dy)), c);
    }
    for (int dy = -static_cast<int>(ry); dy <= static_cast<int>(ry); ++dy) {
        const double t = ry > 0 ? dy / ry : 0.0;
        const double dx = rx * std::sqrt(std::max(0.0, 1.0 - t * t));
        const int py = static_cast<int>(std::nearbyint(y + dy));
        plot(static_cast<int>(std::nearbyint(x + dx)), py, c);
        plot(static_cast<int>(std::nearbyint(x - dx)), py, c);
    }
    display_.show(canvas_);
}

// --- Channels and files ---------------------------------------------------------------

void Console::open_channel(std::string_view name, Mode mode, int number) {
    step();
    channels_.open(name, mode, number);
}

void Console::close_channel(int number) {
    step();
    channels_.close(number);
}

void Console::close_all_channels() { channels_.close_all(); }

void Console::discard_all_channels() { channels_.discard_all(); }

std::string Console::read_line(int number) {
    step();
    ChannelFile& f = channels_.for_reading(number);
    if (f.at_end()) raise(ErrorCode::InputPastEndOfFile);
    std::string line;
    for (int c = f.get(); c >= 0; c = f.get()) {
        if (c == '\n') break;
        if (c == '\r') {
            if (f.peek() == '\n') f.get();
            break;
        }
        line += static_cast<char>(c);
    }
    return line;
}

bool Console::end_of_file(int number) {
    step();
    return channels_.for_reading(number).at_end();
}

namespace {

// After an item: blanks, then one comma or line end, are consumed.
void finish_item(ChannelFile& f) {
    while (is_blank(f.peek())) f.get();
    const int c = f.peek();
    if (c == ',') {
        f.get();
    } else if (c == '\r') {
        f.get();
        if (f.peek() == '\n') f.get();
    } else if (c == '\n') {
        f.get();
    }
}

}  // namespace

std::vector<Item> Console::read_items(int number, std::initializer_list<ItemKind> kinds) {
    step();
    ChannelFile& f = channels_.for_reading(number);
    std::vector<Item> items;
    items.reserve(kinds.size());
    for (ItemKind kind : kinds) {
        while (is_blank(f.peek()) || is_line_end(f.peek())) f.get();
        if (f.at_end()) raise(ErrorCode::InputPastEndOfFile);
        Item item;
        if (kind == ItemKind::Text) {
            if (f.peek() == '"') {
                f.get();
                for (int c = f.get(); c >= 0 && c != '"'; c = f.get())
                    item.text += static_cast<char>(c);
            } else {
                while (f.peek() >= 0 && f.peek() != ',' && !is_line_end(f.peek())) {
                    item.text += static_cast<char>(f.get());
                }
                item.text.erase(item.text.find_last_not_of(" \t") + 1);
            }
        } else {
            std::string text;
            while (f.peek() >= 0 && f.peek() != ',' && !is_blank(f.peek()) &&
                   !is_line_end(f.peek())) {
                text += static_cast<char>(f.get());
            }
            item.number = parse_number_item(text);
            if (kind == ItemKind::Whole) {
                const double whole = std::nearbyint(static_cast<double>(item.number));
                if (whole < -32768.0 || whole > 32767.0) raise(ErrorCode::Overflow);
                item.number = static_cast<float>(whole);
            }
        }
        finish_item(f);
        items.push_back(std::move(item));
    }
    return items;
}

float Console::read_number(int number) { return read_items(number, {ItemKind::Number})[0].number; }

std::string Console::read_text(int number) { return read_items(number, {ItemKind::Text})[0].text; }

void Console::delete_file(std::string_view name) {
    step();
    console::delete_file(name);
}

void Console::list_files(std::string_view pattern) {
    step();
    namespace fs = std::filesystem;
    std::error_code ec;
    const fs::path cwd = fs::current_path(ec);
    put_text(cwd.string(), true);

    std::string wanted(pattern);
    std::string dir = ".";
    if (const auto slash = wanted.rfind('/'); slash != std::string::npos) {
        dir = slash == 0 ? "/" : wanted.substr(0, slash);
        wanted = wanted.substr(slash + 1);
    }
    if (wanted.empty()) wanted = "*.*";
    std::vector<std::pair<std::string, bool>> found;
    for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (name == "." || name == "..") continue;
        // A pattern with a dot matches a name without one as if it ended in ".".
        const bool match = wildcard_match(wanted, name) || (name.find('.') == std::string::npos &&
                                                            wildcard_match(wanted, name + "."));
        if (match) found.emplace_back(name, it->is_directory(ec));
    }
    if (found.empty()) raise(ErrorCode::FileNotFound);
    std::sort(found.begin(), found.end());

    constexpr std::size_t entry_width = 18;
    std::string line;
    for (const auto& [name, is_dir] : found) {
        const auto dot = name.rfind('.');
        std::string base = dot == std::string::npos ? name : name.substr(0, dot);
        std::string ext = dot == std::string::npos ? std::string() : name.substr(dot);
        base.resize(std::max<std::size_t>(base.size(), 8), ' ');
        ext.resize(std::max<std::size_t>(ext.size(), 4), ' ');
        std::string entry = base + ext + (is_dir ? "<DIR> " : "      ");
        // Long names take as many entry widths as they need.
        entry.resize((entry.size() + entry_width - 1) / entry_width * entry_width, ' ');
        if (!line.empty() && line.size() + entry.size() > Canvas::columns) {
            put_text(line, true);
            line.clear();
        }
        line += entry;
    }
    put_text(line, true);
    struct statvfs vfs {};
    std::int64_t free_bytes = 0;
    if (::statvfs(dir.c_str(), &vfs) == 0) {
        free_bytes =
            static_cast<std::int64_t>(vfs.f_bavail) * static_cast<std::int64_t>(vfs.f_frsize);
    }
    put_text(whole_free_form(free_bytes) + " Bytes free", true);
}

// --- Programs -----------------------------------------------------------------------------

namespace {

// The program's path; when no place holds it, "File not found", and when one
// holds it in a form that cannot be started, the error for that.
std::string find_program(const std::string& name) {
    namespace fs = std::filesystem;
    std::error_code ec;
    std::vector<fs::path> places;
    const fs::path self = fs::read_symlink("/proc/self/exe", ec);
    if (!ec) places.push_back(self.parent_path());
    places.push_back(fs::current_path(ec));
    std::optional<ErrorCode> failure;
    for (const fs::path& dir : places) {
        const fs::path candidate = dir / name;
        const fs::file_status st = fs::status(candidate, ec);
        if (!fs::exists(st)) continue;
        if (fs::is_regular_file(st) && ::access(candidate.c_str(), X_OK) == 0) {
            return candidate.string();
        }
        if (!failure) {
            failure = fs::is_regular_file(st) ? ErrorCode::PermissionDenied
                                              : ErrorCode::PathFileAccessError;
        }
    }
    raise(failure.value_or(ErrorCode::FileNotFound));
}

}  // namespace

void Console::start_program(std::string_view name) {
    step();
    if (name.empty() || name.find('/') != std::string_view::npos) raise(ErrorCode::BadFileName);
    const std::string path = find_program(std::string(name));
    close_all_channels();
    throw ProgramStart{path};
}

void Console::end_program() {
    step();
    close_all_channels();
    throw ProgramEnd{0};
}

}  // namespace console
