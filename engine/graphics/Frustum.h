#pragma once

#include "engine/core/Matrix4.h"
#include "engine/core/Plane.h"
#include "engine/core/Transform.h"

#include <array>

namespace CorvaneEngine {

// The six planes of a camera's view volume, in the order right, left, bottom, top, far,
// near. A point lies inside a plane's half-space when a·x + b·y + c·z + d > 0.
class Frustum {
public:
    enum PlaneIndex { kRight, kLeft, kBottom, kTop, kFar, kNear, kPlaneCount };

    virtual ~Frustum() = default;

    // From a camera's projection and view matrices (row-vector layout).
    void Update(const Matrix4& projection, const Matrix4& view);
    // Whether the bounding sphere of the bounds (centre, radius) may be seen. A sphere of
    // radius below 0.001 never is.
    bool ContainsSphere(const Transform& bounds) const;

    const Plane& GetPlane(PlaneIndex index) const { return planes_[index]; }

private:
    std::array<Plane, kPlaneCount> planes_;
};

}  // namespace CorvaneEngine
