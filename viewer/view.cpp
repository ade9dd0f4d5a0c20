// The wire view: projecting the wires, the window that frames them, and the
// keys that scale, shift and turn the view.
#include "viewer/view.hpp"

#include <cmath>

#include "console/checked_math.hpp"
#include "viewer/wire_screen.hpp"

namespace viewer {

using console::to_single;

// Projects the wires' ends onto a flat picture and draws them in a window measured in the deck's
// own units. Loading sets the view's size and angles in the Scene, and the key functions change
// them there. Scale and shift keys move only the window, through set_view; turning changes only
// the angles, which redraw reads. No key function draws the wires, so redraw has to follow, and
// each returns false for a key it does not take. The angles are in degrees, turned to radians by
// the factor given here, pi / 180.
float degree() { return to_single(std::atan(1.0) * 4.0 / 180.0); }

namespace {

// The sines and cosines of the viewing direction, worked out once for a
// whole drawing.
struct Turn {
    double sin_phi, cos_phi, sin_theta, cos_theta;
};

Turn turn_of(const Scene& s, float PHI, float THETA) {
    const double phi = static_cast<double>(PHI) * s.DEG;
    const double theta = static_cast<double>(THETA) * s.DEG;
    return {std::sin(phi), std::cos(phi), std::sin(theta), std::cos(theta)};
}

// Z plays no part, as the z axis stays upright on the screen. At PHI 0, the point (1, 0, 0) gives
// 0 and (0, 1, 0) gives 1.
float across(const Turn& t, float X, float Y) { return to_single(-X * t.sin_phi + Y * t.cos_phi); }

// THETA is measured from the z axis: at 0 the view is straight along it and Z drops out, at 90 Z
// counts in full.
float up(const Turn& t, float X, float Y, float Z) {
    return to_single(Z * t.sin_theta - X * t.cos_phi * t.cos_theta - Y * t.sin_phi * t.cos_theta);
}

}  // namespace

float project_h(const Scene& s, float X, float Y, float /*Z*/, float PHI, float THETA) {
    return across(turn_of(s, PHI, THETA), X, Y);
}

float project_v(const Scene& s, float X, float Y, float Z, float PHI, float THETA) {
    return up(turn_of(s, PHI, THETA), X, Y, Z);
}

namespace {

float view_size(float squared_distance) {
    return to_single(1.1f * console::checked_sqrt(squared_distance));
}

// MAXSQ covers only the first ends, so the second ends are gone through here. Slots count from 1;
// with no wires the result is 0.
float farthest_second_end(const Scene& s) {
    const WireTables& w = s.wires;
    float most = 0;
    for (int n = 1; n <= s.NWIRES; ++n) {
        const double x = w.X2[n], y = w.Y2[n], z = w.Z2[n];
        const float sq = to_single(x * x + y * y + z * z);
        if (sq > most) most = sq;
    }
    return most;
}

}  // namespace

void view_after_load(Viewer& v) {
    Scene& s = v.scene;
    s.VSIZE = view_size(s.MAXSQ);
    // Wires that all start at the origin (a vertical over ground, a ground
    // plane) are sized by where they end; any other deck by its first ends.
    if (s.VSIZE == 0) s.VSIZE = view_size(farthest_second_end(s));
    // Puts the origin halfway up the window: with first ends at most 3 away, VSIZE is 3.3 and VORG
    // -1.65.
    s.VORG = -s.VSIZE / 2;
    set_view(v);
    s.PHI = 320;
    s.THETA = 60;
}

void set_view(Viewer& v) {
    const Scene& s = v.scene;
    const float left = to_single(static_cast<double>(s.VORG) + s.SHIFTX);
    const float bottom = to_single(static_cast<double>(s.VORG) + s.SHIFTY);
    // The window is 1.4 times as wide as it is high. With VSIZE 10 and no shift it runs from -5 to
    // 9 across and from -5 to 5 up.
    const float right = to_single(1.4f * static_cast<double>(s.VSIZE) + s.VORG + s.SHIFTX);
    const float top = to_single(static_cast<double>(s.VSIZE) + s.VORG + s.SHIFTY);
    v.console.set_window(left, bottom, right, top);
}

namespace {

void draw_projected(Viewer& v, const Turn& t, float x1, float y1, float z1, float x2, float y2,
                    float z2, int colour) {
    v.console.draw_line(across(t, x1, y1), up(t, x1, y1, z1), across(t, x2, y2), up(t, x2, y2, z2),
                        colour);
}

}  // namespace

void redraw(Viewer& v) {
    const Scene& s = v.scene;
    const WireTables& w = s.wires;
    const Turn t = turn_of(s, s.PHI, s.THETA);
    v.console.set_viewport(10, 10, 530, 290, s.BACKCOL);
    // A quarter of the window's height, so the axes look equally long at every scale while the
    // length they stand for changes.
    const float axis = s.VSIZE / 4;
    draw_projected(v, t, 0, 0, 0, axis, 0, 0, s.XAXCOL);
    draw_projected(v, t, 0, 0, 0, 0, axis, 0, s.YAXCOL);
    draw_projected(v, t, 0, 0, 0, 0, 0, axis, s.ZAXCOL);
    for (int n = 1; n <= s.NWIRES; ++n) {
        draw_projected(v, t, w.X1[n], w.Y1[n], w.Z1[n], w.X2[n], w.Y2[n], w.Z2[n], s.WIRECOL);
    }
    // Drawn last, to lie over the same wire's line in the common colour. HIWIRE must be the slot
    // of a loaded wire.
    const int n = s.HIWIRE;
    draw_projected(v, t, w.X1[n], w.Y1[n], w.Z1[n], w.X2[n], w.Y2[n], w.Z2[n], s.HILITECOL);
}

bool scale_key(Viewer& v, char key) {
    Scene& s = v.scene;
    if (key == '-') {
        // A larger window makes the wires look smaller. Four presses double VSIZE, and + undoes
        // one press, apart from rounding.
        s.VSIZE = to_single(s.VSIZE * std::pow(2.0, 0.25));
    } else if (key == '+') {
        s.VSIZE = to_single(s.VSIZE * (1 / std::pow(2.0, 0.25)));
    } else {
        return false;
    }
    show_axis_length(v);
    // VORG depends on VSIZE, so it is worked out again before set_view uses it.
    s.VORG = -s.VSIZE / 2;
    set_view(v);
    return true;
}

bool shift_key(Viewer& v, char key) {
    Scene& s = v.scene;
    const double step = s.VSIZE / 10.0;
    double dx = 0, dy = 0;
    switch (key) {
        // The window moves against the drawing: with VSIZE 10, key 6 takes 1 off SHIFTX, and the
        // wires appear further right.
        case '6': dx = -step; break;
        case '4': dx = step; break;
        case '8': dy = -step; break;
        case '2': dy = step; break;
        case '9': dy = -step, dx = -step; break;
        case '7': dy = -step, dx = step; break;
        case '3': dy = step, dx = -step; break;
        case '1': dy = step, dx = step; break;
        // Listed only so that 0 is not refused as a foreign key; the shifts are cleared below.
        case '0': break;
        default: return false;
    }
    if (key == '0') {
        s.SHIFTX = 0;
        s.SHIFTY = 0;
    } else {
        s.SHIFTX = to_single(s.SHIFTX + dx);
        s.SHIFTY = to_single(s.SHIFTY + dy);
    }
    set_view(v);
    return true;
}

bool rotate_key(Viewer& v, char key) {
    Scene& s = v.scene;
    switch (key) {
        case console::keys::Right.scan:
            // One correction is enough to keep PHI from 0 to below 360, as a step is only 10: 350
            // goes to 0. THETA has no such limit.
            s.PHI += 10;
            if (s.PHI >= 360) s.PHI -= 360;
            break;
        case console::keys::Left.scan:
            s.PHI -= 10;
            if (s.PHI < 0) s.PHI += 360;
            break;
        case console::keys::Up.scan: s.THETA = to_single(s.THETA + 10.0); break;
        case console::keys::Down.scan: s.THETA = to_single(s.THETA - 10.0); break;
        default: return false;
    }
    show_angles(v);
    return true;
}

}  // namespace viewer
