#pragma once

#include <cstdint>

#include "engine/core/Vector3.h"

namespace CorvaneEngine {

// A vertex that follows a skeleton: up to four bones, each with its weight and the
// vertex's normal and position in that bone's space.
struct SkinnedVertex {
    static constexpr uint16_t kMaxInfluences = 4;

    struct Influence {
        uint16_t bone = 0;
        float weight = 0.0f;
        Vector3 normal;
        Vector3 position;
    };

    uint16_t influenceCount = 0;
    Influence influences[kMaxInfluences];
};

}  // namespace CorvaneEngine
