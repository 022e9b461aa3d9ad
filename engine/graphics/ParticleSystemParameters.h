#pragma once

#include <array>
#include <cstdint>

#include "engine/core/Color.h"
#include "engine/core/Transform.h"
#include "engine/core/Vector3.h"

namespace CorvaneEngine {

// Everything a particle-system file describes. Values that change over time are curves
// of six keys spread evenly over a span: emission, life and life spread over the system's
// lifetime, the rest over each particle's own life. The defaults are the default system's.
struct ParticleSystemParameters {
    static constexpr int kKeyCount = 6;
    template <typename T>
    using Keys = std::array<T, kKeyCount>;

    // Where particles start.
    enum EmissionMode : uint32_t { kAtEmitter = 0, kInBox = 1, kAtEmissionPoints = 2 };

    ParticleSystemParameters();

    uint32_t maximumParticles = 100;
    float lifetime = 1.0f;  // seconds of one emission cycle
    bool gravityOn = true;
    float gravity = 1.0f;  // pulls toward lower z
    bool floorOn = true;
    float floorHeight = -1.0f;
    float bounceFactor = 0.9f;  // multiplies a particle's speed factor at each bounce
    bool stopKill = true;       // a particle slowed below the minimum dies
    float minimumSpeedFactor = 0.4f;
    bool smoothKeys = true;  // emission interpolated (particles per second), else bursts per key
    Keys<float> emission;    // smooth: particles per second; stepped: particles per key
    Keys<float> life;        // seconds, centre
    Keys<float> lifeSpread;
    Keys<Vector3> direction;
    Keys<Vector3> directionSpread;  // per component
    Keys<Color> colour;
    Keys<float> size;
    Keys<float> speed;  // 1 is 100 units per second
    Keys<float> speedSpread;
    uint32_t emissionMode = kAtEmitter;
    // The start box of mode 1, kept with an identity placement so its bounds are the box.
    Transform emissionBox;
};

}  // namespace CorvaneEngine
