// The terminal display: owning the terminal while the program runs (raw
// keys, the alternate screen, the size check, and putting everything back
// on every way out: normal end, hand-over, signals, crash, and while the
// program is stopped) and sending a frame when the program waits.
#include "console/displays/terminal.hpp"

#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <stdexcept>
#include <string>

#include "system/signals.hpp"

namespace console {

namespace {

// --- Restoring the terminal -----------------------------------------------------
// Kept in plain globals so that signal handlers and atexit can reach them;
// what they call is async-signal-safe.

// The terminal is ours (raw, alternate screen), lent to the shell while we
// are stopped, or given back for good.
enum : int { given_back = 0, held = 1, lent = 2 };
volatile std::sig_atomic_t g_state = given_back;
volatile std::sig_atomic_t g_resized = 0;
int g_in_fd = -1;
int g_out_fd = -1;
termios g_saved{};
termios g_raw{};

struct sigaction g_previous_stop {};
struct sigaction g_previous_continue {};
struct sigaction g_previous_winch {};

// The first frame erases the screen itself.
constexpr char enter_sequence[] = "\x1b[?1049h\x1b[?7l\x1b[?25l";
constexpr char leave_sequence[] = "\x1b[0m\x1b[?7h\x1b[?25h\x1b[?1049l";

// On the way out or to a stop, from a signal handler as often as not, there
// is no one to tell of a failure: the terminal is put back as far as it
// lets us, and taken again the same way.
void write_all(const char* bytes, std::size_t size) {
    while (size > 0) {
        const ssize_t n = ::write(g_out_fd, bytes, size);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return;
        bytes += n;
        size -= static_cast<std::size_t>(n);
    }
}

void put_terminal_back() {
    if (g_state != held) return;
    write_all(leave_sequence, sizeof leave_sequence - 1);
    ::tcsetattr(g_in_fd, TCSADRAIN, &g_saved);
}

void restore_terminal() {
    put_terminal_back();
    g_state = given_back;
}

// After a stop, or whenever the terminal may have been changed beneath us:
// raw again, the alternate screen, and a repaint of everything.
void take_terminal_back() {
    if (g_state == given_back) return;
    ::tcsetattr(g_in_fd, TCSADRAIN, &g_raw);
    write_all(enter_sequence, sizeof enter_sequence - 1);
    g_state = held;
    g_resized = 1;
}

extern "C" void on_stop(int) {
    const int saved_errno = errno;
    put_terminal_back();
    if (g_state == held) g_state = lent;
    // Stop as if we had never caught it; the shell has its terminal back.
    struct sigaction ours {};
    sys::raise_as_default(SIGTSTP, &ours);
    // Continued; or never stopped, as in a process group without a shell.
    ::sigaction(SIGTSTP, &ours, nullptr);
    if (g_state == lent) take_terminal_back();
    errno = saved_errno;
}

extern "C" void on_continue(int) {
    const int saved_errno = errno;
    take_terminal_back();
    errno = saved_errno;
}

extern "C" void on_resize(int) { g_resized = 1; }

void install_handlers() {
    auto install = [](int sig, void (*handler)(int), struct sigaction& previous) {
        struct sigaction action {};
        action.sa_handler = handler;
        action.sa_flags = SA_RESTART;
        sigemptyset(&action.sa_mask);
        sigaction(sig, &action, &previous);
    };
    sys::handle_ending_signals();
    sys::set_before_death(restore_terminal);
    install(SIGTSTP, on_stop, g_previous_stop);
    install(SIGCONT, on_continue, g_previous_continue);
    install(SIGWINCH, on_resize, g_previous_winch);
}

void remove_handlers() {
    sys::set_before_death(nullptr);
    sigaction(SIGTSTP, &g_previous_stop, nullptr);
    sigaction(SIGCONT, &g_previous_continue, nullptr);
    sigaction(SIGWINCH, &g_previous_winch, nullptr);
}

void move_to(std::string& out, int row, int column) {
    out += "\x1b[" + std::to_string(row) + ';' + std::to_string(column) + 'H';
}

}  // namespace

// --- The terminal itself -------------------------------------------------------------

TerminalDisplay::TerminalDisplay(int in_fd, int out_fd, FrameTimer::Clock::duration frame_time)
    : in_fd_(in_fd), out_fd_(out_fd), frames_(frame_time) {
    termios raw{};
    if (::tcgetattr(in_fd, &raw) != 0) throw std::runtime_error("standard input is no terminal");
    g_saved = raw;
    g_in_fd = in_fd;
    g_out_fd = out_fd;
    // Raw keys, but Ctrl-C still interrupts and Ctrl-Z still stops us (the
    // terminal put back on the way, and taken again on continuing).
    raw.c_iflag &= ~(BRKINT | ICRNL | INPCK | ISTRIP | IXON);
    raw.c_oflag &= ~OPOST;
    raw.c_cflag |= CS8;
    raw.c_lflag &= ~(ECHO | ICANON | IEXTEN);
    raw.c_cc[VMIN] = 0;
    raw.c_cc[VTIME] = 0;
    g_raw = raw;
    static bool at_exit_set = false;
    if (!at_exit_set) {
        std::atexit(restore_terminal);
        at_exit_set = true;
    }
    install_handlers();
    g_state = held;
    // A terminal that refuses raw mode still gives its keys, a line at a
    // time; the program runs on it as well as it can.
    ::tcsetattr(in_fd, TCSADRAIN, &raw);
    active_ = true;
    send(enter_sequence);
    g_resized = 1;
}

TerminalDisplay::~TerminalDisplay() {
    if (active_) {
        restore_terminal();
        remove_handlers();
    }
}

void TerminalDisplay::send(const std::string& bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(out_fd_, bytes.data() + done, bytes.size() - done);
        if (n > 0) {
            done += static_cast<std::size_t>(n);
        } else if (n < 0 && errno == EAGAIN) {
            pollfd p{out_fd_, POLLOUT, 0};
            ::poll(&p, 1, 100);
        } else if (!(n < 0 && errno == EINTR)) {
            return;  // the terminal is gone; nothing more to show
        }
    }
}

bool TerminalDisplay::fits() const {
    return columns_ >= Canvas::columns && rows_ >= (canvas_ ? canvas_->rows() : 25);
}

void TerminalDisplay::present() {
    if (g_resized) {
        g_resized = 0;
        winsize ws{};
        if ((::ioctl(out_fd_, TIOCGWINSZ, &ws) == 0 || ::ioctl(in_fd_, TIOCGWINSZ, &ws) == 0) &&
            ws.ws_col > 0 && ws.ws_row > 0) {
            columns_ = ws.ws_col;
            rows_ = ws.ws_row;
        }
        painter_.invalidate();
        too_small_shown_ = false;
    }
    frames_.shown();
    if (canvas_ == nullptr) return;
    if (!fits()) {
        if (too_small_shown_) return;
        too_small_shown_ = true;
        painter_.invalidate();
        const std::string need =
            std::to_string(Canvas::columns) + " x " + std::to_string(canvas_->rows());
        const std::string have = std::to_string(columns_) + " x " + std::to_string(rows_);
        std::string out = "\x1b[0m\x1b[?25l\x1b[2J";
        move_to(out, 1, 1);
        out += "This terminal is too small.";
        move_to(out, 2, 1);
        out += "Needed: " + need;
        move_to(out, 3, 1);
        out += "Now:    " + have;
        move_to(out, 4, 1);
        out += "Waiting...";
        send(out);
        return;
    }
    send(painter_.paint(*canvas_, cursor_));
}

bool TerminalDisplay::read_input(int timeout_ms) {
    pollfd p{in_fd_, POLLIN, 0};
    const int ready = ::poll(&p, 1, timeout_ms);
    if (ready <= 0) return false;  // nothing, or a signal (a resize) came first
    unsigned char buffer[4096];
    const ssize_t n = ::read(in_fd_, buffer, sizeof buffer);
    if (n < 0 && (errno == EINTR || errno == EAGAIN)) return false;
    if (n <= 0) throw ProgramEnd{0};  // readable yet nothing there: the terminal hung up
    for (ssize_t i = 0; i < n; ++i) parser_.feed(buffer[i]);
    if (parser_.pending()) esc_at_ = std::chrono::steady_clock::now();
    return true;
}

int TerminalDisplay::esc_time_left() const {
    const auto waited = std::chrono::duration_cast<std::chrono::milliseconds>(
        std::chrono::steady_clock::now() - esc_at_);
    return TerminalInputParser::esc_timeout_ms - static_cast<int>(waited.count());
}

// Keys already typed are taken without showing the screen in between (a
// frame is due only when the program has drawn for a frame meanwhile); the
// screen is shown once none is left, as the program waits or polls.
std::optional<Key> TerminalDisplay::read_key(bool wait) {
    for (;;) {
        if (g_resized) present();
        if (fits()) {
            if (!parser_.ready()) read_input(0);
            if (parser_.ready()) {
                if (frames_.due(FrameTimer::Clock::now())) present();
                return parser_.take();
            }
        }
        if (frames_.dirty()) present();
        // A resize signalled just before poll() began would go unseen
        // until the next key: look again now and then.
        int timeout = wait ? 500 : 0;
        if (parser_.pending()) {
            const int left = esc_time_left();
            if (left <= 0) {
                parser_.timeout();
                continue;
            }
            if (wait) timeout = left;
        }
        if (!read_input(timeout) && !wait && !g_resized) return std::nullopt;
    }
}

std::optional<Key> TerminalDisplay::take_hot_key(const Key& f1, const Key& f10) {
    while (read_input(0)) {
    }
    if (parser_.pending() && esc_time_left() <= 0) parser_.timeout();
    return parser_.take_first_of(f1, f10);
}

void TerminalDisplay::show(const Canvas& canvas) {
    canvas_ = &canvas;
    if (frames_.changed(FrameTimer::Clock::now())) present();
}

void TerminalDisplay::line_cursor(const Canvas& canvas, bool visible, int row, int column) {
    canvas_ = &canvas;
    cursor_ = visible ? std::optional<std::pair<int, int>>({row, column}) : std::nullopt;
    if (frames_.changed(FrameTimer::Clock::now())) present();
}

void TerminalDisplay::finish(const Canvas& /*canvas*/) {
    if (!active_) return;
    active_ = false;
    restore_terminal();
    remove_handlers();
}

}  // namespace console
