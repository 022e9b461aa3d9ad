#pragma once

#include <cstdint>

namespace EmberParticles {

class CEmberParticleEmitterPrototype;

// The ten floats a new particle starts from, in the order the emit callback sees them.
struct CEmberBirthRecord {
    static constexpr int kPosition = 0;
    static constexpr int kDirection = 3;
    static constexpr int kAngle = 6;
    static constexpr int kEmitterPosition = 7;
    static constexpr int kFloats = 10;

    float values[kFloats] = {};
};

// Where, and in which direction, the particles of one emission of an emitter record are
// born: a point, a line, a circle, a disc or a rectangle, turned by the shape angle.
class CEmberEmissionShape {
public:
    enum Type : int32_t { kPoint = 0, kLine = 1, kCircle = 2, kDisc = 3, kRectangle = 4 };

    // What one layer step knows of its emitter and layer.
    struct CContext {
        const CEmberParticleEmitterPrototype* record = nullptr;
        const float* curveValues = nullptr;  // the emitter curves at this step
        const float* emitterPosition = nullptr;
        bool is3D = false;
        int32_t directionMode = 0;
        int32_t directionAngle = 0;  // whole degrees
        float elevationFrom = 0.0f;  // radians, 3D only
        float elevationTo = 0.0f;
    };

    // Points of one emission: 1 for a point or a random emission, else the record's point
    // counts (doubled for lines, circles and discs that emit both ways). Counts of 0 or
    // less give 0; the product is computed in 64 bits.
    static int64_t CountPoints(const CEmberParticleEmitterPrototype& record);
    // The birth record of emission point `k`, drawing random numbers from the shared
    // generator.
    static CEmberBirthRecord Point(const CContext& context, int64_t k);
};

}  // namespace EmberParticles
