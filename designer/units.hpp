// Lengths: the design record holds every length in inches; these are the
// conversions to what a metric user reads and from what one types, each
// rounded to single precision where the figure is stored.
#pragma once

#include "console/checked_math.hpp"

namespace designer {

constexpr float inches_per_metre = 39.37f;
constexpr float inches_per_foot = 12.0f;

// Single-precision division of single-precision operands: the same value
// as the plain float quotient.
inline float metres(float inches) { return console::to_single(double(inches) / inches_per_metre); }

// In double: a size too large for millimetres is a run-time error, never an
// infinity on the screen.
inline float millimetres(float inches) {
    return console::to_single(double(inches) * 1000.0 / inches_per_metre);
}

inline float feet(float inches) { return console::to_single(inches / double(inches_per_foot)); }

inline float inches_from_metres(float m) {
    return console::to_single(double(m) * inches_per_metre);
}

// The same single-precision value whichever way round the two steps go;
// checked for every float.
inline float inches_from_millimetres(float mm) {
    return console::to_single(double(mm) / 1000.0 * inches_per_metre);
}

inline float inches_from_feet(float ft) { return console::to_single(double(ft) * inches_per_foot); }

}  // namespace designer
