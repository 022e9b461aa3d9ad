#pragma once

#include <cstdint>
#include <string>

#include "engine/core/Matrix4.h"
#include "engine/core/Transform.h"
#include "engine/core/Vector3.h"
#include "engine/graphics/Quaternion.h"

namespace CorvaneEngine {

// One bone of a skeleton: what the model file gives, and the pose the skeleton computed
// for it last.
struct Bone {
    bool excludeFromBounds = false;
    std::string name;
    // The bone's box in bone space, placed with the full matrix by every pose.
    Transform bounds;
    // Two values the model file gives for the bone; posing does not use them.
    uint16_t storedValues[2] = {0, 0};
    Vector3 pivot;

    Quaternion currentRotation;
    Quaternion baseRotation;
    Vector3 currentTranslation;
    Vector3 baseTranslation;
    Vector3 currentScale;

    Matrix4 pivotMatrix;
    Matrix4 translationMatrix;
    Matrix4 rotationMatrix;
    Matrix4 scaleMatrix;
    // rotation × scale × pivot: what normals are transformed with.
    Matrix4 normalMatrix;
    // translation × rotation × scale × pivot: what positions are transformed with.
    Matrix4 fullMatrix;
};

}  // namespace CorvaneEngine
