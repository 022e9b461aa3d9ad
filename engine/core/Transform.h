#pragma once

#include "engine/core/Matrix4.h"
#include "engine/core/Vector3.h"

namespace CorvaneEngine {

// A placed axis-aligned bounding box: a box in its own space, the matrix that places it,
// and the world box around the placed box with its centre, half size and bounding-sphere
// radius (used for frustum culling).
struct Transform {
    Vector3 localMin;
    Vector3 localMax;
    Matrix4 placement;
    Matrix4 second;  // identity after an update without placement
    Vector3 worldMin;
    Vector3 worldMax;
    Vector3 centre;
    Vector3 halfSize;
    float radius = 0.0f;

    // Zeroes the boxes, the centre and the half size (matrices and radius stay).
    void Reset();
    // With place: the world box is the smallest box around the eight placed corners of the
    // local box. Without: both matrices become identity and the world box is the local box.
    // Then centre, half size and radius follow from the world box.
    void Update(bool place);

    static Transform FromBox(const Vector3& minimum, const Vector3& maximum);
    // The box whose centre and half size are interpolated between those of a and b.
    static Transform FromLerpedBoxes(const Transform& a, const Transform& b, float t);
};

}  // namespace CorvaneEngine
