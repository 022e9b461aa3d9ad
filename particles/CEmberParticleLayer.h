#pragma once

#include "particles/CEmberParticle.h"
#include "particles/CEmberParticleLayerPrototype.h"

namespace EmberParticles {

class CEmberParticleEmitter;

// The running side of one layer record inside a live emitter: its particles, newest first.
class CEmberParticleLayer {
public:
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
};

}  // namespace EmberParticles
