#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/Vector3.h"
#include "engine/graphics/Particle.h"
#include "engine/graphics/ParticleSystemParameters.h"

namespace CorvaneEngine {

class SpriteSlots;

// The simulation of a particle system: emits particles over the system's lifetime, moves
// them along their keyed directions and speeds with gravity and a bouncing floor, and
// keeps one sprite per live particle. Every random draw comes from the engine's random
// generator, so a run is repeatable from a seed.
//
// The run state is set directly by the system's users: to start, time 0 with the looping
// and emitting flags; to stop emission, emitting off, time and accumulator 0, last key -1.
class ParticleEmitter {
public:
    explicit ParticleEmitter(const ParticleSystemParameters& parameters);
    // Copies the parameters; particles and run state start fresh.
    ParticleEmitter(const ParticleEmitter& source);
    ParticleEmitter& operator=(const ParticleEmitter&) = delete;
    virtual ~ParticleEmitter() = default;

    // One frame of dt seconds: advances the emission cycle, emits what is owed and moves
    // every live particle (the ones just emitted included), writing their sprites.
    void Advance(float dt, SpriteSlots& sprites);

    uint32_t GetLiveCount() const { return static_cast<uint32_t>(particles_.size() - freeParticles_.size()); }
    const std::vector<Particle>& GetParticles() const { return particles_; }

    ParticleSystemParameters parameters;

    // Run state.
    float time = 0.0f;  // seconds into the current cycle
    bool emitting = false;
    bool looping = false;
    float accumulator = 0.0f;  // particles owed but not yet emitted
    int32_t lastKey = -1;
    Vector3 emitterPosition;  // start of particles in emission modes 0 and 1
    // Mode 2: particles start at a random point, or with alongSegments anywhere on the
    // segments between consecutive points.
    std::vector<Vector3> emissionPoints;
    bool alongSegments = false;

private:
    void AdvanceCycle(float dt);
    void Emit(float dt, SpriteSlots& sprites);
    void EmitParticle(float life, float lifeSpread, SpriteSlots& sprites);
    Vector3 StartPosition();
    Vector3 RandomEmissionPoint();
    void BuildKeys(Particle& particle);
    void Move(Particle& particle, float dt, SpriteSlots& sprites);
    void Kill(uint32_t slot, SpriteSlots& sprites);
    void ResetParticles();

    std::vector<Particle> particles_;
    // Free particle slots; the last one is taken next.
    std::vector<uint32_t> freeParticles_;
};

}  // namespace CorvaneEngine
