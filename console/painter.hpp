// Drawing on the canvas: the viewport that drawing is confined to and
// measured from, the logical window laid over it, and lines and circles
// clipped to the viewport.
#pragma once

#include <cstdint>
#include <optional>

#include "console/canvas.hpp"

namespace console {

class Painter {
public:
    explicit Painter(Canvas& canvas) : canvas_(canvas) {}

    // The whole screen as the viewport, and no window.
    void reset();
    // Confines drawing to the rectangle (corners in either order) and fills
    // it; a rectangle off the screen or a colour beyond 15 is "Illegal
    // function call".
    void set_viewport(int x1, int y1, int x2, int y2, int fill_colour);
    // Real coordinates over the viewport: x1 at its left edge, x2 at its
    // right, y1 at its bottom and y2 at its top.
    void set_window(double x1, double y1, double x2, double y2);

    // Both ends included; a point that maps off any pixel is "Overflow".
    void draw_line(double x1, double y1, double x2, double y2, int colour);
    // The radius counts along x; the height is corrected for the pixel shape.
    void draw_circle(double x, double y, double radius, int colour);

private:
    struct Point {
        double x, y;
    };
    struct Window {
        double x1, y1, x2, y2;
    };

    // A point of the window (of the viewport when no window is set) as
    // canvas pixels, not yet rounded.
    Point to_pixels(double x, double y) const;
    // A length along x in the same way.
    double to_pixels(double length) const;
    void plot(std::uint8_t* pixels, int x, int y, std::uint8_t colour) const;

    Canvas& canvas_;
    Rect viewport_{0, 0, Canvas::width - 1, Canvas::height - 1};
    std::optional<Window> window_;
};

}  // namespace console
