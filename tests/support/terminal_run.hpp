// A program run in this process on the real terminal display over a
// pseudo-terminal, its keys typed one at a time, each only once the
// program waits for it: what the display sent for each frame, and the
// cells of the canvas when it was sent.
#pragma once

#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "console/displays/terminal.hpp"

namespace testing_support {

class TerminalRun {
public:
    // A terminal of that many rows of 80 columns; keys as the terminal
    // sends them ("N", "\x1b[D"), one string a key.  When they are spent
    // the program ends with exit status 3, as a spent key script does.
    TerminalRun(int rows, std::vector<std::string> keys,
                console::FrameTimer::Clock::duration frame_time = console::FrameTimer::frame);
    ~TerminalRun();
    TerminalRun(const TerminalRun&) = delete;
    TerminalRun& operator=(const TerminalRun&) = delete;

    // The display to run the program on.
    console::Display& display();

    struct Frame {
        std::string bytes;  // all the display sent from the wait before to this one
        std::vector<console::TerminalCell> before, after;  // before empty: the first
    };
    // Once the program has ended: one frame a wait, the first holding all
    // that was sent up to the first wait.
    std::vector<Frame> frames();
    // All the display sent, the end included.
    std::string output();

private:
    class Feeder;
    void drain();

    int master_ = -1, slave_ = -1;
    std::unique_ptr<console::TerminalDisplay> terminal_;
    std::unique_ptr<Feeder> feeder_;
    std::mutex mutex_;
    std::condition_variable arrived_;
    std::string received_;
    bool stop_ = false;
    std::thread drainer_;
};

}  // namespace testing_support
