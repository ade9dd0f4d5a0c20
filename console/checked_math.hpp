// Checked arithmetic for the design code: a fault is a run-time error, never
// a NaN or an infinity that reaches a screen or a file.
#pragma once

#include <cmath>
#include <cstdint>
#include <limits>

#include "console/runtime_error.hpp"

namespace console {

// Stores a result into single precision; too large a magnitude is "Overflow".
inline float to_single(double v) {
    if (std::isnan(v) || std::fabs(v) > std::numeric_limits<float>::max())
        raise(ErrorCode::Overflow);
    return static_cast<float>(v);
}

inline double checked_div(double a, double b) {
    if (b == 0.0) raise(ErrorCode::DivisionByZero);
    const double r = a / b;
    if (!std::isfinite(r)) raise(ErrorCode::Overflow);
    return r;
}

inline double checked_sqrt(double v) {
    if (!(v >= 0.0)) raise(ErrorCode::IllegalFunctionCall);
    return std::sqrt(v);
}

// Natural logarithm.
inline double checked_log(double v) {
    if (!(v > 0.0) || !std::isfinite(v)) raise(ErrorCode::IllegalFunctionCall);
    return std::log(v);
}

inline double checked_pow(double base, double exponent) {
    if (base == 0.0 && exponent < 0.0) raise(ErrorCode::DivisionByZero);
    if (base < 0.0 && exponent != std::floor(exponent)) raise(ErrorCode::IllegalFunctionCall);
    const double r = std::pow(base, exponent);
    if (!std::isfinite(r)) raise(ErrorCode::Overflow);
    return r;
}

inline double checked_exp(double v) {
    const double r = std::exp(v);
    if (!std::isfinite(r)) raise(ErrorCode::Overflow);
    return r;
}

// Rounds to the nearest whole number, halves to even, as a 16-bit value.
inline std::int16_t to_whole(double v) {
    const double r = std::nearbyint(v);
    if (!(r >= -32768.0 && r <= 32767.0)) raise(ErrorCode::Overflow);
    return static_cast<std::int16_t>(r);
}

// A table index from a real counter; beyond the table's bound is
// "Subscript out of range".
inline int index_of(double v, int upper_bound) {
    const int i = to_whole(v);
    if (i < 0 || i > upper_bound) raise(ErrorCode::SubscriptOutOfRange);
    return i;
}

}  // namespace console
