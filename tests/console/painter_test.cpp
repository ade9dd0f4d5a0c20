// The painter on a bare canvas: what the window does to radii, and the
// faults of drawing.
#include "console/painter.hpp"

#include <gtest/gtest.h>

#include <limits>

#include "console/runtime_error.hpp"

using console::Canvas;
using console::ErrorCode;
using console::Painter;

namespace {

// Runs the drawing on a fresh canvas and painter, so no case sees another's viewport or window.
// The plain function pointer takes only lambdas without captures. If nothing is thrown, the
// failure is recorded and DeviceFault returned, a code that no case expects.
ErrorCode error_of(void (*f)(Painter&)) {
    Canvas canvas;
    Painter painter(canvas);
    try {
        f(painter);
    } catch (const console::RuntimeError& e) {
        return e.code();
    }
    ADD_FAILURE() << "no run-time error";
    return ErrorCode::DeviceFault;
}

}  // namespace

TEST(Painter, AWindowScalesTheRadiusAlongX) {
    Canvas canvas;
    Painter painter(canvas);
    painter.set_viewport(100, 0, 300, 200, 0);
    painter.set_window(0, 0, 10, 10);  // 20 pixels a unit each way
    painter.draw_circle(5, 5, 2, 14);
    // The window's middle (5, 5) lies 100 pixels into the viewport each way, and the viewport
    // starts at column 100. Radius 2 gives 2 x 20 = 40 pixels along x; the unlit pixel at 41 shows
    // it is no wider.
    const int x = 200, y = 100;  // the centre
    EXPECT_EQ(canvas.pixel(x + 40, y), 14);
    EXPECT_EQ(canvas.pixel(x - 40, y), 14);
    EXPECT_EQ(canvas.pixel(x + 41, y), 0);
    EXPECT_EQ(canvas.pixel(x, y - 29), 14);  // 40 x 0.729
}

TEST(Painter, FaultsOfDrawing) {
    EXPECT_EQ(error_of([](Painter& p) { p.set_viewport(0, 0, 640, 10, 1); }),
              ErrorCode::IllegalFunctionCall);
    EXPECT_EQ(error_of([](Painter& p) { p.set_viewport(0, 0, 10, 10, 16); }),
              ErrorCode::IllegalFunctionCall);
    EXPECT_EQ(error_of([](Painter& p) { p.draw_line(0, 0, 1, 1, 16); }),
              ErrorCode::IllegalFunctionCall);
    // Both coordinates are finite, but the scale of 1 / 1e-300 times 1e300 exceeds a double, so
    // the mapping itself has to notice the overflow.
    EXPECT_EQ(error_of([](Painter& p) {
                  p.set_window(0, 0, 1e-300, 1);
                  p.draw_line(0, 0, 1e300, 1, 1);
              }),
              ErrorCode::Overflow);
    EXPECT_EQ(error_of([](Painter& p) { p.draw_circle(0, 0, 5000, 1); }), ErrorCode::Overflow);
    EXPECT_EQ(error_of([](Painter& p) {
                  p.draw_circle(std::numeric_limits<double>::infinity(), 0, 1, 1);
              }),
              ErrorCode::Overflow);
}
