// The console services both programs are written against: the screen and
// its text grid, prompts and key polling, hot keys, the error trap, lines
// and circles, channels on files and devices, the directory listing and the
// hand-over to the other program.  A facade: drawing is the painter's,
// channels and the listing are in files, reading items is the scanner's;
// every service first lets a pending hot key act, then shows the result.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "console/canvas.hpp"
#include "console/display.hpp"
#include "console/files.hpp"
#include "console/items.hpp"
#include "console/keys.hpp"
#include "console/painter.hpp"

namespace console {

// A channel number as the target of output, to tell it from the screen.
struct Channel {
    int number;
};

enum class HotKey { F1, F10 };

class Console {
public:
    explicit Console(Display& display);
    ~Console();
    Console(const Console&) = delete;
    Console& operator=(const Console&) = delete;

    // --- Screen and text -------------------------------------------------
    void set_graphics_screen();
    void set_text_rows(int rows);
    void set_colours(int foreground, int background);
    void clear_screen();
    void move_cursor(int row, int column);
    void put_text(std::string_view text, bool line_end = false);
    void put_number(float value, bool line_end = false);
    void put_picture(std::string_view picture, double value, bool line_end = false);
    void put_picture(std::string_view picture, std::initializer_list<double> values,
                     bool line_end = false);

    // The same aimed at a channel.
    void put_text(Channel ch, std::string_view text, bool line_end = false);
    void put_number(Channel ch, float value, bool line_end = false);
    void put_picture(Channel ch, std::string_view picture, double value, bool line_end = false);
    void put_picture(Channel ch, std::string_view picture, std::initializer_list<double> values,
                     bool line_end = false);

    int cursor_row() const { return row_; }
    int cursor_column() const { return column_ > Canvas::columns ? Canvas::columns : column_; }
    int foreground() const { return foreground_; }

    // --- Keyboard ------------------------------------------------------------
    // no_key when no key is waiting; one character; or NUL and a scan code.
    std::string poll_key();
    // Polls until a key comes.
    std::string wait_key();
    std::string ask_text(std::string_view prompt, bool question_mark = false);
    float ask_number(std::string_view prompt, bool question_mark = false);
    std::int16_t ask_whole(std::string_view prompt, bool question_mark = false);

    // --- Hot keys and the error trap ----------------------------------------
    void arm_hot_key(HotKey key, std::function<void()> handler);
    void arm_error_trap() { trap_armed_ = true; }
    bool trap_armed() const { return trap_armed_; }
    // The message of a run-time error that ends the program, and the wait.
    void show_fatal_error(const std::exception& error);

    // --- Graphics ------------------------------------------------------------
    void set_viewport(int x1, int y1, int x2, int y2, int fill_colour);
    void set_window(double x1, double y1, double x2, double y2);
    void draw_line(double x1, double y1, double x2, double y2, int colour = -1);
    void draw_circle(double x, double y, double radius);

    // --- Channels and files ---------------------------------------------------
    void open_channel(std::string_view name, Mode mode, int number, FileUse use = FileUse::Kept);
    void close_channel(int number);
    void close_all_channels();
    // Closes every channel without keeping what was written to it.
    void discard_all_channels();
    bool channel_open(int number) const { return channels_.is_open(number); }
    std::string read_line(int number);
    std::vector<Item> read_items(int number, std::initializer_list<ItemKind> kinds);
    float read_number(int number);
    std::string read_text(int number);
    bool end_of_file(int number);
    void delete_file(std::string_view name);
    void list_files(std::string_view pattern);

    // --- Programs --------------------------------------------------------------
    // Both unwind to the program's main loop (run_places): start_program
    // by throwing ProgramStart, end_program by throwing ProgramEnd.
    [[noreturn]] void start_program(std::string_view name);
    [[noreturn]] void end_program();

    // For the main loop and for tests.
    Canvas& canvas() { return canvas_; }
    const Canvas& canvas() const { return canvas_; }
    Display& display() { return display_; }

private:
    void step();
    void run_hot_key(HotKey key);
    std::optional<Key> next_key(bool wait, bool defer_hot_keys);
    std::string read_typed_line();
    template <class Parse>
    auto ask_until_accepted(std::string_view prompt, bool question_mark, Parse parse);
    void emit(std::string_view text);
    void newline();
    void write_out(Channel ch, std::string_view text, bool line_end);
    void before_clear();
    void reset_screen(int rows);

    Display& display_;
    Canvas canvas_;
    Painter painter_{canvas_};
    int row_ = 1;
    int column_ = 1;
    int foreground_ = 15;

    std::function<void()> f1_handler_;
    std::function<void()> f10_handler_;
    std::deque<HotKey> pending_;
    bool in_handler_ = false;
    bool trap_armed_ = false;
    std::uint64_t scrolls_ = 0;  // rows scrolled away so far, for line editing

    Channels channels_;
};

}  // namespace console
