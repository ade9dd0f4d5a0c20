// The window display: the canvas in an SDL2 window, scaled by a whole
// factor, and the host's keys turned into the keyboard model.  No SDL type
// appears outside window.cpp.  It is a module of its own, which the
// programs load only when the window is chosen (displays/choose.cpp), so
// that the other displays start without the video libraries; tests and
// benchmarks link it.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "console/display.hpp"
#include "console/displays/frame_timer.hpp"

namespace console {

class WindowDisplay : public Display {
public:
    // Opens the window; throws std::runtime_error when no window can be had.
    // A frame is presented whenever the program waits for a key, and while
    // it does not, once the screen has been changed for frame_time.
    explicit WindowDisplay(const std::string& title,
                           FrameTimer::Clock::duration frame_time = FrameTimer::frame);
    ~WindowDisplay() override;
    WindowDisplay(const WindowDisplay&) = delete;
    WindowDisplay& operator=(const WindowDisplay&) = delete;

    std::optional<Key> read_key(bool wait) override;
    std::optional<Key> take_hot_key(const Key& f1, const Key& f10) override;
    void show(const Canvas& canvas) override;
    void line_cursor(const Canvas& canvas, bool visible, int row, int column) override;
    void finish(const Canvas& canvas) override;

    // The whole factor the canvas is shown at when the window opens.
    int scale() const;
    // How many frames have been presented so far.
    std::uint64_t presents() const;

    // What the renderer draws for the last frame presented, read back from
    // it: width x height colours as 0xRRGGBB, row by row.
    struct Frame {
        int width = 0, height = 0;
        std::vector<std::uint32_t> pixels;
        std::uint32_t at(int x, int y) const { return pixels[y * width + x]; }
    };
    Frame read_back();

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace console
