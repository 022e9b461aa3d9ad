#pragma once

#include <cstdint>

#include "particles/CEmberParticle.h"
#include "particles/CEmberParticleLayerPrototype.h"

namespace EmberParticles {

class CEmberParticleEmitter;
struct CEmberBirthRecord;

// The running side of one layer record inside a live emitter: its particles, newest first.
class CEmberParticleLayer {
public:
    // Particles one layer step may give birth to, whatever the curves say (a rate or a
    // burst of NaN, infinity or 1e30 must not hang the step or exhaust memory).
    static constexpr int64_t kMaxBirthsPerStep = 1024;
    // Collisions one particle may have in one movement step.
    static constexpr int kMaxCollisionsPerStep = 64;
    // Seconds a dead particle waits for the emitters attached to it.
    static constexpr float kAttachedHold = 0.1f;

    CEmberParticleLayer(CEmberParticleLayerPrototype* record, CEmberParticleEmitter* emitter);
    ~CEmberParticleLayer();
    CEmberParticleLayer(const CEmberParticleLayer&) = delete;
    CEmberParticleLayer& operator=(const CEmberParticleLayer&) = delete;

    // Frees every particle (deleting the emitters attached to it), clears the burst-done
    // flag and the emission carry.
    void Restart();
    // A pooled particle linked at the front of the list.
    CEmberParticle* AddParticle();
    // Unlinks and frees the particle with its attached emitters.
    void FreeParticle(CEmberParticle* particle);
    // Takes the texture rectangle and size of the shape's frame (clamped to the frames;
    // the whole texture at 64 × 64 without frames) with the record's flips and pivot. A
    // vertical flip happens when the emitter's 3D flag differs from the record's flag.
    void SelectFrame(int frame);

    // One layer step of the emitter's Prepare: orientation (3D), emission and ageing.
    // `time` is the emitter time in seconds.
    void Prepare(float time, float dt, bool emit);
    // Advances every particle by its velocity, turbulence, colliders, orbit and pull.
    void Move(float time, float dt);

    CEmberParticleLayerPrototype* record;
    CEmberParticleEmitter* emitter;
    bool burstDone = false;
    bool hasOwnRotation = false;
    float emissionCarry = 0.0f;
    float ownRotation[3][3] = {};
    float orientation[3][3] = {};
    int particleCount = 0;
    CEmberParticle* first = nullptr;
    CEmberParticle* last = nullptr;
    // The frame chosen for drawing.
    float frameRect[4] = {0.0f, 0.0f, 1.0f, 1.0f};  // left, top, right, bottom
    float frameWidth = 64.0f;
    float frameHeight = 64.0f;
    float framePivot[2] = {};

private:
    // Layer values of the emission, already multiplied by the emitter's factors.
    struct CBirthValues;

    void UpdateOrientation();
    void Emit(float time, float dt, bool emit);
    int64_t CountBirths(const CBirthValues& values, float dt);
    void GiveBirth(const CBirthValues& values, float time, int64_t point);
    void Fill(CEmberParticle& particle, const CBirthValues& values, const CEmberBirthRecord& birth, float time);
    void AttachSubEmitters(CEmberParticle& particle, int32_t trigger, float time);
    // Ages one particle; false when it was freed.
    bool Age(CEmberParticle& particle, float time, float dt);
    void MoveWithColliders(CEmberParticle& particle, const float velocity[3], float time, float dt, int index);
};

}  // namespace EmberParticles
