// A line of progress on standard error, rewritten in place, only while
// standard error is a terminal, and cleared when the work ends.
#pragma once

#include <unistd.h>

#include <chrono>
#include <iostream>
#include <string>

namespace analysis {

class ProgressLine {
public:
    explicit ProgressLine(bool wanted) : on_(wanted && isatty(2)) {}
    ~ProgressLine() { clear(); }
    ProgressLine(const ProgressLine&) = delete;
    ProgressLine& operator=(const ProgressLine&) = delete;

    bool on() const { return on_; }
    // Seconds since the line was made.
    double seconds() const {
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - start_).count();
    }
    void show(const std::string& text) {
        if (!on_) return;
        std::cerr << '\r' << text << "\033[K" << std::flush;
        shown_ = true;
    }
    void clear() {
        if (shown_) std::cerr << "\r\033[K" << std::flush;
        shown_ = false;
    }

private:
    bool on_;
    bool shown_ = false;
    std::chrono::steady_clock::time_point start_ = std::chrono::steady_clock::now();
};

}  // namespace analysis
