/*
 * Plain component arithmetic on 3-D vectors, without shared state. The functions return new
 * values, except SetLength, which changes its argument in place.
 */
#include "engine/core/Vector3.h"

#include "engine/core/MathUtils.h"

#include <cmath>

namespace CorvaneEngine {

Vector3 Vector3::Scale(const Vector3& v, float s) { return Vector3{v.x * s, v.y * s, v.z * s}; }

Vector3 Vector3::Add(const Vector3& a, const Vector3& b) { return Vector3{a.x + b.x, a.y + b.y, a.z + b.z}; }

Vector3 Vector3::Subtract(const Vector3& a, const Vector3& b) { return Vector3{a.x - b.x, a.y - b.y, a.z - b.z}; }

float Vector3::Dot(const Vector3& a, const Vector3& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }

float Vector3::Length(const Vector3& v) { return std::sqrt(Dot(v, v)); }

void Vector3::SetLength(Vector3& v, float length) {
    // The ratio is a divisor: going from length 10 to length 2 gives 5, and each component is
    // divided by 5.
    float ratio = Length(v) / length;
    // The negated comparison also returns for NaN, which a zero vector with a zero length gives (0
    // / 0).
    if (!(std::fabs(ratio) >= kTolerance)) return;
    v.x /= ratio;
    v.y /= ratio;
    v.z /= ratio;
}

Vector3 Vector3::Lerp(const Vector3& a, const Vector3& b, float t) {
    float s = 1.0f - t;
    return Vector3{a.x * s + b.x * t, a.y * s + b.y * t, a.z * s + b.z * t};
}

}  // namespace CorvaneEngine
