/*
 * Drives a program on a terminal display over a pseudo-terminal and cuts what was sent into
 * frames. The program calls the Feeder, which passes drawing on to the real display and, at each
 * wait, writes a marker into the same output stream and copies the canvas cells. A second thread
 * drains the master side into received_, which mutex_ guards together with stop_. After the
 * program ends, frames() pairs each marker with its snapshot.
 */
#include "tests/support/terminal_run.hpp"

#include <poll.h>
#include <pty.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <string_view>

#include "tests/support/terminal_screen.hpp"

namespace testing_support {

namespace {

// Written beside the display's output at each wait: an application program
// command, which no terminal shows and the display never sends.
constexpr std::string_view wait_marker = "\x1b_korva-wait\x1b\\";
// Written once the run is over, so that output() can tell when everything before it has arrived.
constexpr std::string_view end_marker = "\x1b_korva-end\x1b\\";

void write_all(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t n = ::write(fd, bytes.data(), bytes.size());
        // A write interrupted by a signal sent nothing and is simply tried again.
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) std::abort();
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
}

}  // namespace

// Shows the screen as the program waits (a poll with no key there), marks
// the place in the output, notes the cells, and only then types the key.
class TerminalRun::Feeder : public console::Display {
public:
    Feeder(console::TerminalDisplay& terminal, int master, int slave, std::vector<std::string> keys)
        : terminal_(terminal), master_(master), slave_(slave), keys_(std::move(keys)) {}

    std::optional<console::Key> read_key(bool /*wait*/) override {
        // Input already there is used first, without a marker, so only a real wait makes a frame.
        if (std::optional<console::Key> key = terminal_.read_key(false)) return key;
        write_all(slave_, wait_marker);
        // One snapshot goes with each marker, even an empty one before anything is shown; frames()
        // relies on that pairing.
        snapshots.push_back(canvas_ != nullptr ? terminal_cells(*canvas_)
                                               : std::vector<console::TerminalCell>{});
        // Checked after the marker and snapshot, so the wait that finds no keys left still yields
        // a frame. With 2 keys, each waited for once, there are 3 frames.
        if (next_ == keys_.size()) throw console::ProgramEnd{3};
        write_all(master_, keys_[next_++]);
        // A blocking read may come back without a key, so it is repeated until the typed one
        // arrives.
        for (;;) {
            if (std::optional<console::Key> key = terminal_.read_key(true)) return key;
        }
    }
    std::optional<console::Key> take_hot_key(const console::Key& f1,
                                             const console::Key& f10) override {
        return terminal_.take_hot_key(f1, f10);
    }
    void show(const console::Canvas& canvas) override {
        canvas_ = &canvas;
        terminal_.show(canvas);
    }
    void line_cursor(const console::Canvas& canvas, bool visible, int row, int column) override {
        canvas_ = &canvas;
        terminal_.line_cursor(canvas, visible, row, column);
    }
    void before_clear(const console::Canvas& canvas) override { terminal_.before_clear(canvas); }
    void finish(const console::Canvas& canvas) override { terminal_.finish(canvas); }

    std::vector<std::vector<console::TerminalCell>> snapshots;

private:
    console::TerminalDisplay& terminal_;
    int master_, slave_;
    std::vector<std::string> keys_;
    std::size_t next_ = 0;
    const console::Canvas* canvas_ = nullptr;
};

TerminalRun::TerminalRun(int rows, std::vector<std::string> keys,
                         console::FrameTimer::Clock::duration frame_time) {
    winsize size{};
    size.ws_row = static_cast<unsigned short>(rows);
    size.ws_col = 80;
    if (::openpty(&master_, &slave_, nullptr, nullptr, &size) != 0) std::abort();
    // Draining starts before the display exists, so its output cannot fill the pseudo-terminal and
    // block the program.
    drainer_ = std::thread([this] { drain(); });
    terminal_ = std::make_unique<console::TerminalDisplay>(slave_, slave_, frame_time);
    feeder_ = std::make_unique<Feeder>(*terminal_, master_, slave_, std::move(keys));
}

console::Display& TerminalRun::display() { return *feeder_; }

TerminalRun::~TerminalRun() {
    // The feeder refers to the terminal and goes first. The terminal goes while the drainer still
    // runs, so anything it writes on the way out is read.
    feeder_.reset();
    terminal_.reset();
    {
        std::lock_guard<std::mutex> lock(mutex_);
        stop_ = true;
    }
    // The thread polls master_, so it must have ended before the descriptors are closed.
    drainer_.join();
    ::close(master_);
    ::close(slave_);
}

void TerminalRun::drain() {
    for (;;) {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            if (stop_) return;
        }
        // The 20 ms limit lets the loop look at stop_ again even when no output comes.
        pollfd p{master_, POLLIN, 0};
        if (::poll(&p, 1, 20) <= 0) continue;
        char buffer[65536];
        const ssize_t n = ::read(master_, buffer, sizeof buffer);
        if (n <= 0) continue;
        std::lock_guard<std::mutex> lock(mutex_);
        received_.append(buffer, static_cast<std::size_t>(n));
        arrived_.notify_all();
    }
}

std::string TerminalRun::output() {
    write_all(slave_, end_marker);
    std::unique_lock<std::mutex> lock(mutex_);
    // The marker travels behind the display's own bytes, so finding it means they are all here.
    arrived_.wait_for(lock, std::chrono::seconds(30),
                      [&] { return received_.find(end_marker) != std::string::npos; });
    // If the marker has not come in 30 seconds, find gives npos and substr returns all that was
    // received.
    std::string all = received_.substr(0, received_.find(end_marker));
    // The bytes are handed out once: a run can be asked for frames() or output(), not both.
    received_.clear();
    return all;
}

std::vector<TerminalRun::Frame> TerminalRun::frames() {
    const std::string all = output();
    std::vector<Frame> frames;
    std::size_t from = 0;
    for (const std::vector<console::TerminalCell>& cells : feeder_->snapshots) {
        const std::size_t at = all.find(wait_marker, from);
        if (at == std::string::npos) break;
        Frame frame;
        // "AB", marker, "C", marker gives frames "AB" and "C"; bytes after the last marker belong
        // to no frame.
        frame.bytes = all.substr(from, at - from);
        if (!frames.empty()) frame.before = frames.back().after;
        frame.after = cells;
        frames.push_back(std::move(frame));
        from = at + wait_marker.size();
    }
    return frames;
}

}  // namespace testing_support
