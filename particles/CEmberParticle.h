#pragma once

#include <vector>

#include "particles/CEmberAse.h"

namespace EmberParticles {

class CEmberParticleEmitter;
class CEmberParticleLayer;

// One particle, a pooled record (CEmberParticlePool).
struct CEmberParticle {
    struct CAttached {
        float attachTime = 0.0f;
        CEmberParticleEmitter* emitter = nullptr;
    };

    CEmberParticleLayer* layer = nullptr;
    float position[3] = {};
    float offset[3] = {};           // position − emitter position at birth
    float emitterPosition[3] = {};  // centre of orbit and pull
    float direction[3] = {};
    float noisePhase = 0.0f;
    float angle = 0.0f;
    // Current values.
    float speed = 0.0f, width = 0.0f, height = 0.0f, spin = 0.0f, meshSpin = 0.0f;
    float zoom = 1.0f;
    float turbulence = 0.0f, forceWeight = 0.0f, orbit = 0.0f, pull = 0.0f, opacity = 0.0f;
    // Base values drawn at birth.
    float baseLife = 0.0f, baseOpacity = 0.0f, baseSpeed = 0.0f, baseSpin = 0.0f, baseMeshSpin = 0.0f;
    float baseTurbulence = 0.0f, baseWidth = 0.0f, baseHeight = 0.0f, baseWeight = 0.0f;
    float baseForceWeight = 0.0f, baseOrbit = 0.0f, basePull = 0.0f, baseSpare = 0.0f;
    float birthTime = 0.0f;  // 1/50 s
    float color[4] = {};
    float tintAtBirth[4] = {};
    float tintAmount = 0.0f;
    CEmberAse::CMeshInstance* meshInstance = nullptr;
    float meshAxis[3] = {0.0f, 0.0f, 1.0f};
    float meshAngle = 0.0f;
    float meshScale = 1.0f;
    int frame = 0;
    int startFrame = 0;
    bool alive = true;
    bool colorChosen = false;
    std::vector<CAttached> attached;  // sub-emitters carried by the particle, owned
    CEmberParticle* previous = nullptr;
    CEmberParticle* next = nullptr;
};

}  // namespace EmberParticles
