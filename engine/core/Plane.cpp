/*
 * Rescales all four plane coefficients by one factor, so the plane itself stays where it was.
 */
#include "engine/core/Plane.h"

#include "engine/core/MathUtils.h"

#include <cmath>

namespace CorvaneEngine {

void Plane::Normalize() {
    float length = std::sqrt(a * a + b * b + c * c);
    if (length < kTolerance) return;
    a /= length;
    b /= length;
    c /= length;
    d /= length;
}

}  // namespace CorvaneEngine
