// When a display shows the canvas: whenever the program waits for a key,
// and, while it goes on drawing without waiting, once the screen has been
// changed for one frame, so that long output still moves on the screen
// while a screen built in several steps is never shown half-built.
#pragma once

#include <chrono>

namespace console {

class FrameTimer {
public:
    using Clock = std::chrono::steady_clock;
    static constexpr Clock::duration frame = std::chrono::milliseconds(16);

    explicit FrameTimer(Clock::duration frame_time = frame) : frame_time_(frame_time) {}

    // The canvas has changed at that time; true when it has then been
    // waiting to be shown for a frame or more.
    bool changed(Clock::time_point now) {
        if (!dirty_) {
            dirty_ = true;
            since_ = now;
            return false;
        }
        return due(now);
    }
    bool dirty() const { return dirty_; }
    bool due(Clock::time_point now) const { return dirty_ && now - since_ >= frame_time_; }
    void shown() { dirty_ = false; }

private:
    Clock::duration frame_time_;
    bool dirty_ = false;
    Clock::time_point since_{};
};

}  // namespace console
