/*
 * Plain component arithmetic on 2-D points: length, comparisons and two interpolations. The
 * functions keep no state and do not clamp t, so a t outside 0 to 1 extrapolates.
 */
#include "engine/core/Vector2.h"

#include "engine/core/MathUtils.h"

#include <cmath>

namespace CorvaneEngine {

float Vector2::Length(const Vector2& v) { return std::sqrt(v.x * v.x + v.y * v.y); }

bool Vector2::IsComponentwiseLessEqual(const Vector2& a, const Vector2& b) { return a.x <= b.x && a.y <= b.y; }

// Not a sorting order: of (1, 5) and (2, 3) neither is less than the other.
bool Vector2::IsLess(const Vector2& p, const Vector2& q) { return p.x < q.x && p.y < q.y; }

bool Vector2::Differs(const Vector2& a, const Vector2& b) {
    return std::fabs(a.x - b.x) >= kTolerance || std::fabs(a.y - b.y) >= kTolerance;
}

Vector2 Lerp(const Vector2& a, const Vector2& b, float t) {
    return Vector2{a.x * (1.0f - t) + b.x * t, a.y * (1.0f - t) + b.y * t};
}

Vector2 QuadraticBezier(const Vector2& p0, const Vector2& p1, const Vector2& p2, float t) {
    // The three weights add up to 1; at t = 0.5 they are 0.25, 0.5 and 0.25.
    const float u = 1.0f - t;
    const float a = u * u;
    const float b = 2.0f * t * u;
    const float c = t * t;
    return Vector2{a * p0.x + b * p1.x + c * p2.x, a * p0.y + b * p1.y + c * p2.y};
}

}  // namespace CorvaneEngine
