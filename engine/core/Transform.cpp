/*
 * Keeps a world-space box in step with a local box and its matrix. Update writes the world corners
 * first and derives half size, centre and radius from them, so a change to the local box or the
 * matrix shows in those values after the next Update. The two factories build on the same path
 * without a placement.
 */
#include "engine/core/Transform.h"

#include <algorithm>
#include <cmath>

namespace CorvaneEngine {

void Transform::Reset() { localMin = localMax = worldMin = worldMax = centre = halfSize = Vector3{}; }

void Transform::Update(bool place) {
    if (place) {
        for (int corner = 0; corner < 8; ++corner) {
            // The bits of the corner number choose maximum or minimum for x, y and z: corner 5
            // (binary 101) takes maximum x, minimum y and maximum z.
            Vector3 local{(corner & 1) ? localMax.x : localMin.x, (corner & 2) ? localMax.y : localMin.y,
                          (corner & 4) ? localMax.z : localMin.z};
            Vector3 p = placement.TransformPoint(local);
            // The first corner seeds both bounds, so the box of an earlier update does not widen
            // the new one.
            if (corner == 0) {
                worldMin = worldMax = p;
                continue;
            }
            worldMin = Vector3{std::min(worldMin.x, p.x), std::min(worldMin.y, p.y), std::min(worldMin.z, p.z)};
            worldMax = Vector3{std::max(worldMax.x, p.x), std::max(worldMax.y, p.y), std::max(worldMax.z, p.z)};
        }
    } else {
        placement = Matrix4::Identity();
        second = Matrix4::Identity();
        worldMin = localMin;
        worldMax = localMax;
    }
    halfSize =
        Vector3{(worldMax.x - worldMin.x) * 0.5f, (worldMax.y - worldMin.y) * 0.5f, (worldMax.z - worldMin.z) * 0.5f};
    centre = Vector3::Add(worldMin, halfSize);
    radius = std::sqrt(halfSize.x * halfSize.x + halfSize.y * halfSize.y + halfSize.z * halfSize.z);
}

Transform Transform::FromBox(const Vector3& minimum, const Vector3& maximum) {
    Transform result;
    result.localMin = minimum;
    result.localMax = maximum;
    result.Update(false);
    return result;
}

Transform Transform::FromLerpedBoxes(const Transform& a, const Transform& b, float t) {
    Vector3 centre = Vector3::Lerp(a.centre, b.centre, t);
    Vector3 half = Vector3::Lerp(a.halfSize, b.halfSize, t);
    // Rebuilds the corners as centre minus and plus half size. On one axis, 0 to 2 and 4 to 10 at
    // t = 0.5 give centre 4 and half size 2, so 2 to 6.
    return FromBox(Vector3::Add(centre, Vector3::Scale(half, -1.0f)), Vector3::Add(centre, half));
}

}  // namespace CorvaneEngine
