#pragma once

namespace EmberParticles {

// A host object that particles of a live emitter collide with. On a hit it returns true,
// sets the hit time (seconds from `time`, within `remaining`) and may rewrite position,
// velocity and direction to the state after the hit. The kit passes 0 as reserved.
class IEmberParticleCollider {
public:
    virtual bool Collide(float time, float position[3], float velocity[3], float direction[3], float remaining,
                         float width, int reserved, int particleIndex, float* hitTime, int zero) = 0;

protected:
    ~IEmberParticleCollider() = default;
};

}  // namespace EmberParticles
