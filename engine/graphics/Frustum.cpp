/*
 * Derives the six view planes from the camera matrices and tests bounding spheres against them.
 * Update must run again after either matrix changes, since ContainsSphere uses the stored planes.
 */
#include "engine/graphics/Frustum.h"

namespace CorvaneEngine {

namespace {

// column a + sign × column b of the row-vector matrix c, as a plane.
Plane CombineColumns(const Matrix4& c, int a, int b, float sign) {
    Plane plane;
    plane.a = c.m[a] + sign * c.m[b];
    plane.b = c.m[4 + a] + sign * c.m[4 + b];
    plane.c = c.m[8 + a] + sign * c.m[8 + b];
    plane.d = c.m[12 + a] + sign * c.m[12 + b];
    // ContainsSphere compares plane distances with a radius, which needs normals of unit length.
    plane.Normalize();
    return plane;
}

}  // namespace

void Frustum::Update(const Matrix4& projection, const Matrix4& view) {
    // Row vectors meet the view matrix first, so it stands on the left.
    Matrix4 combined = MultiplyMatrix4(view, projection);
    planes_[kRight] = CombineColumns(combined, 3, 0, -1);
    planes_[kLeft] = CombineColumns(combined, 3, 0, 1);
    planes_[kBottom] = CombineColumns(combined, 3, 1, 1);
    planes_[kTop] = CombineColumns(combined, 3, 1, -1);
    planes_[kFar] = CombineColumns(combined, 3, 2, -1);
    planes_[kNear] = CombineColumns(combined, 3, 2, 1);
}

bool Frustum::ContainsSphere(const Transform& bounds) const {
    float radius = bounds.radius;
    if (radius < 0.001f) return false;
    const Vector3& c = bounds.centre;
    for (const Plane& plane : planes_) {
        // Being wholly behind one plane is enough to reject. A sphere outside near a corner may
        // still pass.
        if (plane.a * c.x + plane.b * c.y + plane.c * c.z + plane.d <= -radius) return false;
    }
    return true;
}

}  // namespace CorvaneEngine
