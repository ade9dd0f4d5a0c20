// The window display for tests and benchmarks, each key pushed into SDL only
// once the program waits for it, counting the frames presented between
// one wait and the next.  Header only: built only where the window is.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "console/displays/window.hpp"

namespace testing_support {

class WindowRun : public console::Display {
public:
    // Each key is a function that pushes its events into SDL.  When they
    // are spent the program ends with exit status 3.
    WindowRun(std::vector<std::function<void()>> keys,
              console::FrameTimer::Clock::duration frame_time = console::FrameTimer::frame)
        : window_("korva test", frame_time), keys_(std::move(keys)) {}

    std::optional<console::Key> read_key(bool /*wait*/) override {
        if (std::optional<console::Key> key = window_.read_key(false)) return key;
        presented_.push_back(window_.presents());
        if (next_ == keys_.size()) throw console::ProgramEnd{3};
        keys_[next_++]();
        for (;;) {
            if (std::optional<console::Key> key = window_.read_key(true)) return key;
        }
    }
    std::optional<console::Key> take_hot_key(const console::Key& f1,
                                             const console::Key& f10) override {
        return window_.take_hot_key(f1, f10);
    }
    void show(const console::Canvas& canvas) override { window_.show(canvas); }
    void line_cursor(const console::Canvas& canvas, bool visible, int row, int column) override {
        window_.line_cursor(canvas, visible, row, column);
    }
    void finish(const console::Canvas& canvas) override { window_.finish(canvas); }

    // The frames presented up to each wait, and from one wait to the next:
    // presents_before(0) for the first screen, presents_before(k) for key k.
    std::uint64_t presents_before(std::size_t wait) const {
        return wait == 0 ? presented_.at(0) : presented_.at(wait) - presented_.at(wait - 1);
    }
    std::size_t waits() const { return presented_.size(); }

private:
    console::WindowDisplay window_;
    std::vector<std::function<void()>> keys_;
    std::size_t next_ = 0;
    std::vector<std::uint64_t> presented_;
};

}  // namespace testing_support
