// Lines by Bresenham's steps after a Liang-Barsky cut, circles by stepping
// along both axes, every pixel tested against the viewport.
#include "console/painter.hpp"

#include <algorithm>
#include <cmath>
#include <utility>

#include "console/runtime_error.hpp"

namespace console {

namespace {

// Vertical radius of a circle per pixel of horizontal radius, so that a
// circle looks round on a 4:3 screen of 640 x 350 pixels.
constexpr double circle_aspect = (4.0 / 3.0) * (350.0 / 640.0);

// Clips the segment to the rectangle; false when nothing is left.
bool clip(double& x1, double& y1, double& x2, double& y2, double left, double top, double right,
          double bottom) {
    double t0 = 0.0, t1 = 1.0;
    const double dx = x2 - x1, dy = y2 - y1;
    const double p[4] = {-dx, dx, -dy, dy};
    const double q[4] = {x1 - left, right - x1, y1 - top, bottom - y1};
    for (int i = 0; i < 4; ++i) {
        if (p[i] == 0.0) {
            if (q[i] < 0.0) return false;
            continue;
        }
        const double t = q[i] / p[i];
        if (p[i] < 0.0) {
            if (t > t1) return false;
            t0 = std::max(t0, t);
        } else {
            if (t < t0) return false;
            t1 = std::min(t1, t);
        }
    }
    const double ox = x1, oy = y1;
    x1 = ox + t0 * dx;
    y1 = oy + t0 * dy;
    x2 = ox + t1 * dx;
    y2 = oy + t1 * dy;
    return true;
}

int nearest(double v) { return static_cast<int>(std::nearbyint(v)); }

}  // namespace

void Painter::reset() {
    viewport_ = {0, 0, Canvas::width - 1, Canvas::height - 1};
    window_.reset();
}

void Painter::set_viewport(int x1, int y1, int x2, int y2, int fill_colour) {
    if (x1 > x2) std::swap(x1, x2);
    if (y1 > y2) std::swap(y1, y2);
    if (x1 < 0 || y1 < 0 || x2 >= Canvas::width || y2 >= Canvas::height || fill_colour < 0 ||
        fill_colour > 15) {
        raise(ErrorCode::IllegalFunctionCall);
    }
    viewport_ = {x1, y1, x2, y2};
    canvas_.fill(viewport_, static_cast<std::uint8_t>(fill_colour));
}

void Painter::set_window(double x1, double y1, double x2, double y2) {
    if (x1 == x2 || y1 == y2 || !std::isfinite(x1) || !std::isfinite(y1) || !std::isfinite(x2) ||
        !std::isfinite(y2)) {
        raise(ErrorCode::IllegalFunctionCall);
    }
    window_ = Window{x1, y1, x2, y2};
}

Painter::Point Painter::to_pixels(double x, double y) const {
    if (window_) {
        const double w = viewport_.x2 - viewport_.x1, h = viewport_.y2 - viewport_.y1;
        x = (x - window_->x1) / (window_->x2 - window_->x1) * w;
        y = (window_->y2 - y) / (window_->y2 - window_->y1) * h;
    }
    return {x + viewport_.x1, y + viewport_.y1};
}

double Painter::to_pixels(double length) const {
    if (!window_) return length;
    const double w = viewport_.x2 - viewport_.x1;
    return length * w / std::fabs(window_->x2 - window_->x1);
}

void Painter::plot(std::uint8_t* pixels, int x, int y, std::uint8_t colour) const {
    if (x >= viewport_.x1 && x <= viewport_.x2 && y >= viewport_.y1 && y <= viewport_.y2) {
        pixels[y * Canvas::width + x] = colour;
    }
}

void Painter::draw_line(double x1, double y1, double x2, double y2, int colour) {
    if (colour < 0 || colour > 15) raise(ErrorCode::IllegalFunctionCall);
    Point a = to_pixels(x1, y1), b = to_pixels(x2, y2);
    if (!std::isfinite(a.x) || !std::isfinite(a.y) || !std::isfinite(b.x) || !std::isfinite(b.y)) {
        raise(ErrorCode::Overflow);
    }
    // Cut far-away ends off first, so that the pixel loop stays short.
    if (!clip(a.x, a.y, b.x, b.y, viewport_.x1 - 1.0, viewport_.y1 - 1.0, viewport_.x2 + 1.0,
              viewport_.y2 + 1.0)) {
        return;
    }
    int ax = nearest(a.x), ay = nearest(a.y);
    const int bx = nearest(b.x), by = nearest(b.y);
    const int dx = std::abs(bx - ax), dy = -std::abs(by - ay);
    const int sx = ax < bx ? 1 : -1, sy = ay < by ? 1 : -1;
    int err = dx + dy;
    const auto c = static_cast<std::uint8_t>(colour);
    std::uint8_t* pixels = canvas_.change_rows(std::min(ay, by), std::max(ay, by));
    // The viewport as offsets and spans, in locals: one unsigned test each
    // way, and the pixel stores cannot make the loop read them again.
    const int left = viewport_.x1, top = viewport_.y1;
    const auto across = static_cast<unsigned>(viewport_.x2 - left);
    const auto down = static_cast<unsigned>(viewport_.y2 - top);
    int at = ay * Canvas::width + ax;
    const int row_step = sy * Canvas::width;
    for (;;) {
        if (static_cast<unsigned>(ax - left) <= across && static_cast<unsigned>(ay - top) <= down) {
            pixels[at] = c;
        }
        if (ax == bx && ay == by) break;
        const int e2 = 2 * err;
        if (e2 >= dy) {
            err += dy;
            ax += sx;
            at += sx;
        }
        if (e2 <= dx) {
            err += dx;
            ay += sy;
            at += row_step;
        }
    }
}

void Painter::draw_circle(double x, double y, double radius, int colour) {
    const Point centre = to_pixels(x, y);
    const double rx = to_pixels(std::fabs(radius));
    if (!std::isfinite(centre.x) || !std::isfinite(centre.y) || !std::isfinite(rx) || rx > 4096.0) {
        raise(ErrorCode::Overflow);
    }
    const double ry = rx * circle_aspect;
    const auto c = static_cast<std::uint8_t>(colour);
    // The rows it may touch, however far off the screen its centre lies.
    auto row = [](double y) { return static_cast<int>(std::clamp(y, -1.0, 1.0 * Canvas::height)); };
    std::uint8_t* pixels = canvas_.change_rows(row(centre.y - ry) - 1, row(centre.y + ry) + 1);
    // Step along both axes so that no gaps open where the curve is steep.
    for (int dx = -static_cast<int>(rx); dx <= static_cast<int>(rx); ++dx) {
        const double t = rx > 0 ? dx / rx : 0.0;
        const double dy = ry * std::sqrt(std::max(0.0, 1.0 - t * t));
        const int px = nearest(centre.x + dx);
        plot(pixels, px, nearest(centre.y + dy), c);
        plot(pixels, px, nearest(centre.y - dy), c);
    }
    for (int dy = -static_cast<int>(ry); dy <= static_cast<int>(ry); ++dy) {
        const double t = ry > 0 ? dy / ry : 0.0;
        const double dx = rx * std::sqrt(std::max(0.0, 1.0 - t * t));
        const int py = nearest(centre.y + dy);
        plot(pixels, nearest(centre.x + dx), py, c);
        plot(pixels, nearest(centre.x - dx), py, c);
    }
}

}  // namespace console
