// The console facade: the text grid and its cursor, typed lines, hot keys,
// and the services passed on to the painter, the channels and the scanner.
#include "console/console.hpp"

#include <algorithm>

#include "console/number_forms.hpp"
#include "console/programs.hpp"
#include "console/runtime_error.hpp"
#include "system/signals.hpp"

namespace console {

namespace {

constexpr std::size_t max_typed_line = 255;

// Each value through the whole picture again, literals included.
std::string picture_forms(std::string_view picture, std::initializer_list<double> values) {
    std::string out;
    for (double v : values) out += picture_form(picture, v);
    return out;
}

char shown_char(char ch) {
    const auto u = static_cast<unsigned char>(ch);
    return (u < 32 || u == 127) ? '?' : ch;
}

}  // namespace

// A signal that ends the program first discards the channels' temporary
// files; a write past the file-size limit fails as a full disk and one to a
// closed pipe as a write error, instead of ending the program.
Console::Console(Display& display) : display_(display) { sys::handle_ending_signals(); }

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

// A fresh screen of that many rows: cleared, colour 0 black again, the
// whole screen the viewport, no window, the cursor at the top left.
void Console::reset_screen(int rows) {
    before_clear();
    canvas_.set_rows(rows);
    canvas_.set_colour0(0);
    painter_.reset();
    row_ = column_ = 1;
    display_.show(canvas_);
}

void Console::set_graphics_screen() {
    step();
    reset_screen(canvas_.rows());
}

void Console::set_text_rows(int rows) {
    step();
    if (rows != 25 && rows != 43) raise(ErrorCode::IllegalFunctionCall);
    reset_screen(rows);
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
    put_text(picture_forms(picture, values), line_end);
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
    write_out(ch, picture_forms(picture, values), line_end);
}

// --- Keyboard ---------------------------------------------------------------------

std::string Console::poll_key() {
    step();
    std::optional<Key> key = next_key(false, false);
    return key ? key->text() : std::string(no_key);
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
    painter_.set_viewport(x1, y1, x2, y2, fill_colour);
    display_.show(canvas_);
}

void Console::set_window(double x1, double y1, double x2, double y2) {
    step();
    painter_.set_window(x1, y1, x2, y2);
}

void Console::draw_line(double x1, double y1, double x2, double y2, int colour) {
    step();
    painter_.draw_line(x1, y1, x2, y2, colour < 0 ? foreground_ : colour);
    display_.show(canvas_);
}

void Console::draw_circle(double x, double y, double radius) {
    step();
    painter_.draw_circle(x, y, radius, foreground_);
    display_.show(canvas_);
}

// --- Channels and files ---------------------------------------------------------------

void Console::open_channel(std::string_view name, Mode mode, int number, FileUse use) {
    step();
    channels_.open(name, mode, number, use);
}

void Console::close_channel(int number) {
    step();
    channels_.close(number);
}

void Console::close_all_channels() { channels_.close_all(); }

void Console::discard_all_channels() { channels_.discard_all(); }

std::string Console::read_line(int number) {
    step();
    return channels_.for_reading(number).reader().read_line();
}

bool Console::end_of_file(int number) {
    step();
    return channels_.for_reading(number).reader().at_end();
}

std::vector<Item> Console::read_items(int number, std::initializer_list<ItemKind> kinds) {
    step();
    return channels_.for_reading(number).reader().read_items(kinds);
}

float Console::read_number(int number) { return read_items(number, {ItemKind::Number})[0].number; }

std::string Console::read_text(int number) { return read_items(number, {ItemKind::Text})[0].text; }

void Console::delete_file(std::string_view name) {
    step();
    console::delete_file(name);
}

void Console::list_files(std::string_view pattern) {
    step();
    put_text(current_directory(), true);
    const std::vector<ListedName> names = matching_names(pattern);
    if (names.empty()) raise(ErrorCode::FileNotFound);
    for (const std::string& line : listing_lines(names)) put_text(line, true);
    put_text(whole_free_form(free_bytes(pattern)) + " Bytes free", true);
}

// --- Programs -----------------------------------------------------------------------------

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
