// The wire view: the window onto the deck's units, the projection, the
// drawing, and what the scale, shift and rotation keys do to them.
#pragma once

#include "viewer/viewer.hpp"

namespace viewer {

// DEG: degrees to radians, in single precision.
float degree();

// Window coordinates of a point seen from azimuth PHI and polar angle THETA
// (degrees): across and up the screen.
float project_h(const Scene& s, float X, float Y, float Z, float PHI, float THETA);
float project_v(const Scene& s, float X, float Y, float Z, float PHI, float THETA);

// The view size from the largest first-end distance (the largest second-end
// distance when every first end lies at the origin), and the start angles.
void view_after_load(Viewer& v);
void set_view(Viewer& v);
void redraw(Viewer& v);

// The view keys, each given by the code it counts by on the wire screen
// (a special key's scan code).  Each returns false for a key that is not
// one of them.
bool scale_key(Viewer& v, char key);
bool shift_key(Viewer& v, char key);
bool rotate_key(Viewer& v, char key);

}  // namespace viewer
