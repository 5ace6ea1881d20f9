#pragma once

#include <cmath>

// Single-precision trigonometry for course geometry, computed in double and rounded once, so
// that the result does not depend on which float sin/cos the platform's maths library has.
inline constexpr float kDegToRad = 0.017453292f;

inline float CourseCos(float radians) {
    return static_cast<float>(std::cos(static_cast<double>(radians)));
}
inline float CourseSin(float radians) {
    return static_cast<float>(std::sin(static_cast<double>(radians)));
}
