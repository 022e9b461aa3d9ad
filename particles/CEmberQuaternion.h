#pragma once

#include "particles/CEmberMatrix34.h"

namespace EmberParticles {

// A rotation quaternion (w, x, y, z).
class CEmberQuaternion {
public:
    float w = 1.0f, x = 0.0f, y = 0.0f, z = 0.0f;

    // (cos(angle / 2), sin(angle / 2) · axis).
    void FromAxisAngle(float angle, const float axis[3]);
    // The rotation matrix of a unit quaternion, translation zero.
    CEmberMatrix34 ToMatrix() const;
};

}  // namespace EmberParticles
