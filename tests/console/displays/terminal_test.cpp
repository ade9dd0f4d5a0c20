// The terminal display: what the painter sends for a canvas, and korva27
// run on a pseudo-terminal, its output decoded into a screen and the
// terminal's modes checked after each way the program can end.
#include "console/displays/terminal.hpp"

#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "console/console.hpp"
#include "tests/support/script_process.hpp"
#include "tests/support/terminal_screen.hpp"
#include "tests/support/work_dir.hpp"

using console::Canvas;
using console::TerminalCell;
using console::TerminalPainter;

namespace {

using DecodedScreen = testing_support::TerminalScreen;

// A canvas written through the console, as the programs write it.
struct Painted {
    class NoKeys : public console::Display {
        std::optional<console::Key> read_key(bool) override { throw console::ProgramEnd{3}; }
    } display;
    console::Console console{display};
};

}  // namespace

TEST(TerminalPainter, PcColoursBecomeAnsiColours) {
    // PC order: black blue green cyan red magenta brown grey; ANSI: black
    // red green yellow blue magenta cyan white.
    const int expected[16] = {0, 4, 2, 6, 1, 5, 3, 7, 8, 12, 10, 14, 9, 13, 11, 15};
    for (int pc = 0; pc < 16; ++pc) EXPECT_EQ(console::ansi_colour(pc), expected[pc]) << pc;
}

TEST(TerminalPainter, TextCellsShowTextAndOtherCellsBrailleDots) {
    Painted p;
    p.console.set_colours(15, 9);
    p.console.move_cursor(1, 1);
    p.console.put_text("A ");
    // A horizontal line through the middle of cell (2, 1) and on into (2, 2).
    p.console.draw_line(0, 20, 11, 20, 14);
    // A filled cell of another colour: no dots, just its colour.
    p.console.set_viewport(16, 14, 23, 27, 4);
    const Canvas& canvas = p.console.canvas();

    EXPECT_EQ(console::terminal_cell(canvas, 1, 1), (TerminalCell{U'A', 15, 9}));
    // The blank written after the letter shows the background, as does a
    // cell never written.
    EXPECT_EQ(console::terminal_cell(canvas, 1, 2), (TerminalCell{U' ', 9, 9}));
    EXPECT_EQ(console::terminal_cell(canvas, 1, 40), (TerminalCell{U' ', 9, 9}));
    // y = 20 is pixel row 6 of a 14-pixel cell: the second band of dots
    // (rows 3 to 6), across both columns of dots.
    EXPECT_EQ(console::terminal_cell(canvas, 2, 1), (TerminalCell{U'\u2812', 14, 9}));
    // Pixels 8 to 11 only: the left column of dots.
    EXPECT_EQ(console::terminal_cell(canvas, 2, 2), (TerminalCell{U'\u2802', 14, 9}));
    EXPECT_EQ(console::terminal_cell(canvas, 2, 3), (TerminalCell{U' ', 4, 4}));

    // 43 rows: cells of 8 pixels, bands of 2.
    p.console.set_text_rows(43);
    p.console.draw_line(4, 7, 4, 7, 15);
    EXPECT_EQ(console::terminal_cell(p.console.canvas(), 1, 1), (TerminalCell{U'\u2880', 15, 0}));
}

TEST(TerminalPainter, SendsOnlyChangedCellsAndNoControlCharacters) {
    Painted p;
    p.console.set_colours(15, 1);
    p.console.move_cursor(3, 10);
    p.console.put_text("Menu");
    TerminalPainter painter;
    const std::string first = painter.paint(p.console.canvas(), std::nullopt);
    DecodedScreen screen(25, 80);
    screen.feed(first);
    EXPECT_EQ(screen.row_text(3), "         Menu");
    EXPECT_EQ(screen.at(3, 10).fg, 15);
    EXPECT_EQ(screen.at(3, 10).bg, 4);  // PC blue is ANSI 4
    EXPECT_EQ(screen.at(25, 80).bg, 4);

    EXPECT_EQ(painter.paint(p.console.canvas(), std::nullopt), "") << "nothing changed";

    // One letter changed: one move, one character.
    p.console.move_cursor(3, 11);
    p.console.put_text("a");
    const std::string one = painter.paint(p.console.canvas(), std::nullopt);
    EXPECT_LT(one.size(), 20u);
    screen.feed(one);
    EXPECT_EQ(screen.row_text(3), "         Manu");

    // A typed name holding control characters, and a C1 byte in a file name.
    p.console.canvas().put_char(5, 1, '\x1b', 15);
    p.console.canvas().put_char(5, 2, '\x9b', 15);
    p.console.canvas().put_char(5, 3, '\xe9', 15);
    const std::string shown = painter.paint(p.console.canvas(), std::pair{5, 4});
    screen.feed(shown);
    EXPECT_EQ(screen.control_bytes(), 0);
    EXPECT_EQ(screen.at(5, 1).ch, U'?');
    EXPECT_EQ(screen.at(5, 2).ch, U'?');
    EXPECT_EQ(screen.at(5, 3).ch, U'\u00e9');
    EXPECT_EQ(screen.cursor(), (std::pair{5, 4})) << "the line cursor";
    EXPECT_TRUE(screen.cursor_visible());
}

TEST(TerminalPainter, BlanksAreErasedInTheirColourAndMovesAreShort) {
    struct Case {
        const char* what;
        std::function<void(console::Console&)> change;
        std::size_t most;  // bytes
        const char* sent;  // a sequence the change is to use, or ""
    };
    auto text_at = [](int row, int column, std::string text) {
        return [=](console::Console& c) {
            c.move_cursor(row, column);
            c.put_text(text);
        };
    };
    const Case cases[] = {
        {"a line of text blanked to its end", text_at(3, 1, std::string(60, ' ')), 12, "\x1b[K"},
        {"a run of text blanked in the middle", text_at(3, 5, "          "), 14, "\x1b[10X"},
        {"the next row, a column on", text_at(4, 2, "x"), 8, ""},
        {"a letter two columns after another",
         [](console::Console& c) {
             c.move_cursor(3, 1);
             c.put_text("?");
             c.move_cursor(3, 4);
             c.put_text("!");
         },
         6, ""},
        {"a clear in a new background",
         [](console::Console& c) {
             c.set_colours(15, 4);
             c.clear_screen();
         },
         12, "\x1b[2J"},
    };
    for (const Case& k : cases) {
        Painted p;
        p.console.set_colours(15, 1);
        p.console.put_text("Title");
        p.console.move_cursor(3, 1);
        p.console.put_text(std::string(60, 'M'));
        TerminalPainter painter;
        DecodedScreen screen(25, 80);
        screen.feed(painter.paint(p.console.canvas(), std::nullopt));
        k.change(p.console);
        const std::string sent = painter.paint(p.console.canvas(), std::nullopt);
        screen.feed(sent);
        EXPECT_TRUE(screen.shows(testing_support::terminal_cells(p.console.canvas()))) << k.what;
        EXPECT_LE(sent.size(), k.most) << k.what << ": " << sent.size();
        EXPECT_NE(sent.find(k.sent), std::string::npos) << k.what;
    }
}

// --- korva27 on a pseudo-terminal ---------------------------------------------------

namespace {

const std::string korva27 = std::string(KORVA_BINARY_DIR) + "/korva27";

struct PtyRun {
    int master = -1, slave = -1;
    pid_t pid = -1;
    termios before{};
    std::string output;
    DecodedScreen screen{25, 80};

    // As a job of a shell when job is set: a process group of its own in
    // our session, so that SIGTSTP stops it (a process group without a
    // shell around it would never stop); else a session of its own on the
    // pseudo-terminal, whose keys can send it signals (Ctrl-C).
    explicit PtyRun(int rows = 25, int columns = 80, bool job = false) {
        winsize size{};
        size.ws_row = static_cast<unsigned short>(rows);
        size.ws_col = static_cast<unsigned short>(columns);
        if (::openpty(&master, &slave, nullptr, nullptr, &size) != 0) std::abort();
        ::tcgetattr(slave, &before);
        pid = ::fork();
        if (pid == 0) {
            if (job) {
                ::setpgid(0, 0);
            } else {
                ::setsid();
                ::ioctl(slave, TIOCSCTTY, 0);
            }
            ::dup2(slave, 0);
            ::dup2(slave, 1);
            ::dup2(slave, 2);
            ::close(master);
            // No graphical display: the terminal is the display chosen.
            ::unsetenv("KORVA_DISPLAY");
            ::unsetenv("DISPLAY");
            ::unsetenv("WAYLAND_DISPLAY");
            ::unsetenv("SDL_VIDEODRIVER");
            ::execl(korva27.c_str(), korva27.c_str(), static_cast<char*>(nullptr));
            ::_exit(127);
        }
    }
    ~PtyRun() {
        if (pid > 0) {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, nullptr, 0);
        }
        ::close(master);
        ::close(slave);
    }

    // As a terminal window does when the user drags it larger: the
    // program is sent SIGWINCH.
    void resize(int rows, int columns) {
        winsize size{};
        size.ws_row = static_cast<unsigned short>(rows);
        size.ws_col = static_cast<unsigned short>(columns);
        ::ioctl(master, TIOCSWINSZ, &size);
    }

    void type(const std::string& keys) {
        if (::write(master, keys.data(), keys.size()) != static_cast<ssize_t>(keys.size())) {
            ADD_FAILURE() << "cannot type";
        }
    }

    // Reads the output until the screen shows the text (or ten seconds pass).
    bool wait_for(const std::string& text) {
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (screen.text().find(text) == std::string::npos) {
            if (std::chrono::steady_clock::now() > until || !read_some(100)) {
                if (std::chrono::steady_clock::now() > until) return false;
            }
        }
        return true;
    }

    bool read_some(int timeout_ms) {
        pollfd p{master, POLLIN, 0};
        if (::poll(&p, 1, timeout_ms) <= 0) return false;
        char buffer[4096];
        const ssize_t n = ::read(master, buffer, sizeof buffer);
        if (n <= 0) return false;
        output.append(buffer, static_cast<std::size_t>(n));
        screen.feed(std::string(buffer, static_cast<std::size_t>(n)));
        return true;
    }

    // Waits for the program to end, reading what it still sends.
    int wait_status() {
        int status = 0;
        for (int i = 0; i < 1000; ++i) {
            read_some(10);
            const pid_t done = ::waitpid(pid, &status, WNOHANG);
            if (done == pid) {
                pid = -1;
                while (read_some(50)) {
                }
                return status;
            }
        }
        ADD_FAILURE() << "korva27 did not end";
        return -1;
    }
};

}  // namespace

TEST(TerminalKorva27, DrawsTheMainMenuAndAnswersKeySequences) {
    testing_support::ScopedTempDir dir;
    PtyRun run;
    run.type("NN");
    ASSERT_TRUE(run.wait_for("MAIN MENU")) << run.screen.text();
    EXPECT_TRUE(run.screen.alternate_screen());
    const std::string text = run.screen.text();
    EXPECT_NE(text.find("                    Enter Design Parameters            =   D"),
              std::string::npos);
    EXPECT_NE(text.find("L(1)"), std::string::npos);
    EXPECT_NE(text.find("#####"), std::string::npos) << "the sketch's lines as braille";
    // Light blue behind white text: PC 9 and 15 are ANSI 12 and 15.
    const std::size_t menu_row = text.substr(0, text.find("MAIN MENU")).find_last_of('\n') + 1;
    const int row = static_cast<int>(std::count(text.begin(), text.begin() + menu_row, '\n')) + 1;
    const int column = static_cast<int>(text.find("MAIN MENU") - menu_row) + 1;
    EXPECT_EQ(run.screen.at(row, column).fg, 15);
    EXPECT_EQ(run.screen.at(row, column).bg, 12);
    EXPECT_EQ(run.screen.at(25, 1).bg, 12);
    EXPECT_EQ(run.screen.control_bytes(), 0);

    // F1 as xterm sends it: the help pages.
    run.type("\x1bOP");
    EXPECT_TRUE(run.wait_for("Written by the Korva team")) << run.screen.text();
}

TEST(TerminalKorva27, WaitsWithAMessageWhileTheTerminalIsTooSmall) {
    testing_support::ScopedTempDir dir;
    PtyRun run(20, 60);
    ASSERT_TRUE(run.wait_for("This terminal is too small.")) << run.screen.text();
    EXPECT_NE(run.screen.text().find("Needed: 80 x 25"), std::string::npos);
    run.type("NN");
    run.resize(25, 80);
    ASSERT_TRUE(run.wait_for("MAIN MENU")) << run.screen.text();
    EXPECT_EQ(run.screen.text().find("too small"), std::string::npos);
}

namespace {

void expect_modes_as_before(const PtyRun& run) {
    termios now{};
    ::tcgetattr(run.slave, &now);
    EXPECT_EQ(now.c_lflag, run.before.c_lflag);
    EXPECT_EQ(now.c_iflag, run.before.c_iflag);
    EXPECT_EQ(now.c_oflag, run.before.c_oflag);
    EXPECT_EQ(now.c_cc[VMIN], run.before.c_cc[VMIN]);
    EXPECT_EQ(now.c_cc[VSUSP], run.before.c_cc[VSUSP]);
}

bool raw_now(const PtyRun& run) {
    termios now{};
    ::tcgetattr(run.slave, &now);
    return (now.c_lflag & (ICANON | ECHO)) == 0;
}

}  // namespace

TEST(TerminalKorva27, TerminalIsRestoredOnEveryWayOut) {
    struct WayOut {
        const char* what;
        std::function<void(PtyRun&)> end;
        int signal;  // 0: a normal end with status 0
    };
    const WayOut ways[] = {
        {"quit and exit", [](PtyRun& r) { r.type("QE"); }, 0},
        {"Ctrl-C", [](PtyRun& r) { r.type("\x03"); }, SIGINT},
        {"SIGTERM", [](PtyRun& r) { ::kill(r.pid, SIGTERM); }, SIGTERM},
        {"SIGHUP", [](PtyRun& r) { ::kill(r.pid, SIGHUP); }, SIGHUP},
        {"a crash", [](PtyRun& r) { ::kill(r.pid, SIGSEGV); }, SIGSEGV},
    };
    for (const WayOut& way : ways) {
        SCOPED_TRACE(way.what);
        testing_support::ScopedTempDir dir;
        PtyRun run;
        run.type("NN");
        ASSERT_TRUE(run.wait_for("MAIN MENU"));
        termios raw{};
        ::tcgetattr(run.slave, &raw);
        EXPECT_EQ(raw.c_lflag & (ICANON | ECHO), 0u) << "raw while running";
        way.end(run);
        const int status = run.wait_status();
        if (way.signal == 0) {
            EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
        } else {
            EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == way.signal) << status;
        }
        expect_modes_as_before(run);
        EXPECT_FALSE(run.screen.alternate_screen()) << "back on the normal screen";
        EXPECT_NE(run.output.rfind("\x1b[?25h"), std::string::npos) << "cursor shown again";
    }
}

// Ctrl-Z, or SIGTSTP from outside: while stopped the terminal is as it was
// before the program took it; on continuing the program takes it again
// and paints the whole screen anew.
TEST(TerminalKorva27, StopAndContinueGiveTheTerminalBackAndTakeItAgain) {
    testing_support::ScopedTempDir dir;
    PtyRun run(25, 80, true);
    run.type("NN");
    ASSERT_TRUE(run.wait_for("MAIN MENU"));
    ASSERT_TRUE(raw_now(run));
    termios running{};
    ::tcgetattr(run.slave, &running);
    EXPECT_EQ(running.c_cc[VSUSP], run.before.c_cc[VSUSP]) << "Ctrl-Z stops it";

    ::kill(run.pid, SIGTSTP);
    int status = 0;
    ASSERT_EQ(::waitpid(run.pid, &status, WUNTRACED), run.pid);
    ASSERT_TRUE(WIFSTOPPED(status)) << status;
    while (run.read_some(50)) {
    }
    expect_modes_as_before(run);
    EXPECT_FALSE(run.screen.alternate_screen());
    EXPECT_NE(run.output.rfind("\x1b[?25h"), std::string::npos) << "cursor shown";

    // A fresh terminal's view: only what is painted from now on counts.
    run.screen = DecodedScreen{25, 80};
    ::kill(run.pid, SIGCONT);
    ASSERT_TRUE(run.wait_for("MAIN MENU")) << run.screen.text();
    EXPECT_TRUE(run.screen.alternate_screen());
    EXPECT_NE(
        run.screen.text().find("                    Enter Design Parameters            =   D"),
        std::string::npos);
    EXPECT_TRUE(raw_now(run));
    // And it still answers keys.
    run.type("QE");
    status = run.wait_status();
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    expect_modes_as_before(run);
}

// A signal at a comment prompt of the NEC writer: the terminal back as it
// was, and the deck's temporary file gone with the program.
TEST(TerminalKorva27, ASignalAtACommentPromptLeavesNoTemporaryFile) {
    for (const int sig : {SIGTERM, SIGHUP}) {
        testing_support::ScopedTempDir dir;
        testing_support::copy_fixture("designer/sixty.lpd");
        PtyRun run;
        run.type("NNRDsixty\r\rNC\r\rYN\rSN\rN\rsame\r");
        ASSERT_TRUE(run.wait_for("Comment Line 1")) << run.screen.text();
        ASSERT_TRUE(testing_support::hidden_file_here());
        ::kill(run.pid, sig);
        const int status = run.wait_status();
        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == sig) << status;
        EXPECT_FALSE(testing_support::hidden_file_here());
        EXPECT_FALSE(std::filesystem::exists("same.NEC"));
        expect_modes_as_before(run);
        EXPECT_FALSE(run.screen.alternate_screen());
    }
}
