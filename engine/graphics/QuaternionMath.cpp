/*
 * Multiplies and blends quaternions and turns them into matrices. A blend may come out shorter
 * than unit length, and QuaternionToMatrix allows for that, so the two can be chained without
 * normalising.
 */
#include "engine/graphics/QuaternionMath.h"

namespace CorvaneEngine {

Quaternion QuaternionMultiply(const Quaternion& p, const Quaternion& q) {
    Quaternion r;
    r.x = p.w * q.x + p.x * q.w + p.y * q.z - p.z * q.y;
    r.y = p.w * q.y - p.x * q.z + p.y * q.w + p.z * q.x;
    r.z = p.w * q.z + p.x * q.y - p.y * q.x + p.z * q.w;
    r.w = p.w * q.w - p.x * q.x - p.y * q.y - p.z * q.z;
    return r;
}

Quaternion QuaternionInterpolate(const Quaternion& a, const Quaternion& b, float t) {
    const float dot = a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w;
    // b and -b are the same rotation, so the flip changes the path but not the goal.
    const float sign = dot < 0.0f ? -1.0f : 1.0f;
    const float s = 1.0f - t;
    Quaternion r;
    r.x = a.x * s + sign * b.x * t;
    r.y = a.y * s + sign * b.y * t;
    r.z = a.z * s + sign * b.z * t;
    r.w = a.w * s + sign * b.w * t;
    return r;
}

Matrix4 QuaternionToMatrix(const Quaternion& q) {
    // Dividing by the squared length replaces normalising: (0, 0, 1, 1) gives s = 1 and an exact
    // quarter turn about z.
    const float s = 2.0f / (q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w);
    Matrix4 r;
    r.m[0] = 1 - s * (q.y * q.y + q.z * q.z);
    r.m[1] = s * (q.x * q.y - q.w * q.z);
    r.m[2] = s * (q.x * q.z + q.w * q.y);
    r.m[4] = s * (q.x * q.y + q.w * q.z);
    r.m[5] = 1 - s * (q.x * q.x + q.z * q.z);
    r.m[6] = s * (q.y * q.z - q.w * q.x);
    r.m[8] = s * (q.x * q.z - q.w * q.y);
    r.m[9] = s * (q.y * q.z + q.w * q.x);
    r.m[10] = 1 - s * (q.x * q.x + q.y * q.y);
    return r;
}

}  // namespace CorvaneEngine
