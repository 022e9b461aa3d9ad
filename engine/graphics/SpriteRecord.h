#pragma once

#include "engine/core/Color.h"
#include "engine/core/Vector3.h"

namespace CorvaneEngine {

// One camera-facing square sprite of a sprite group.
struct SpriteRecord {
    bool free = true;
    float depth = 0.0f;  // distance in front of the camera, measured when the group sorts
    Vector3 position;    // centre of the quad in world space
    float size = 0.0f;   // half the side of the quad
    float angle = 0.0f;  // radians around the camera's view axis
    Color colour{1.0f, 1.0f, 1.0f, 1.0f};
};

}  // namespace CorvaneEngine
