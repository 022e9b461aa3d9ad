#pragma once

#include <array>
#include <cstdint>

#include "engine/core/Vector3.h"
#include "engine/graphics/ParticleSystemParameters.h"

namespace CorvaneEngine {

// One particle slot of a particle system.
struct Particle {
    bool dead = true;
    uint32_t sprite = 0;  // index of the particle's sprite in the system's sprite group
    float life = 0.0f;    // seconds
    float age = 0.0f;
    Vector3 direction;  // current direction, length 1 (or zero)
    ParticleSystemParameters::Keys<Vector3> directionKeys;
    ParticleSystemParameters::Keys<float> speedKeys{};
    float speedFactor = 1.0f;    // lowered by every bounce
    float verticalSpeed = 0.0f;  // gained from gravity
};

}  // namespace CorvaneEngine
