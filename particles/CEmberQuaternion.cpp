/*
 * Builds a rotation quaternion from an angle and a unit axis and expands it into a matrix.
 */
#include "particles/CEmberQuaternion.h"

#include <cmath>

namespace EmberParticles {

void CEmberQuaternion::FromAxisAngle(float angle, const float axis[3]) {
    const float s = std::sin(angle * 0.5f);
    w = std::cos(angle * 0.5f);
    x = s * axis[0];
    y = s * axis[1];
    z = s * axis[2];
}

CEmberMatrix34 CEmberQuaternion::ToMatrix() const {
    CEmberMatrix34 r;
    // A quarter turn about z has w = z = 0.7071, so the first two rows become (0, -1, 0) and (1,
    // 0, 0), and x turns to y.
    r.m[0][0] = 1.0f - 2.0f * (y * y + z * z);
    r.m[0][1] = 2.0f * (x * y - w * z);
    r.m[0][2] = 2.0f * (x * z + w * y);
    r.m[1][0] = 2.0f * (x * y + w * z);
    r.m[1][1] = 1.0f - 2.0f * (x * x + z * z);
    r.m[1][2] = 2.0f * (y * z - w * x);
    r.m[2][0] = 2.0f * (x * z - w * y);
    r.m[2][1] = 2.0f * (y * z + w * x);
    r.m[2][2] = 1.0f - 2.0f * (x * x + y * y);
    return r;
}

}  // namespace EmberParticles
