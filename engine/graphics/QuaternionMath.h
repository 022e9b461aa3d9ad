#pragma once

#include "engine/core/Matrix4.h"
#include "engine/graphics/Quaternion.h"

namespace CorvaneEngine {

// The Hamilton product p ⊗ q.
Quaternion QuaternionMultiply(const Quaternion& p, const Quaternion& q);
// a × (1 − t) + b × t per component, with b negated first when a · b is below 0 (the
// shorter way round); not renormalised.
Quaternion QuaternionInterpolate(const Quaternion& a, const Quaternion& b, float t);
// The rotation of a quaternion of any length other than zero (column-vector layout).
Matrix4 QuaternionToMatrix(const Quaternion& q);

}  // namespace CorvaneEngine
