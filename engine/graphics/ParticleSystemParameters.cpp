#include "engine/graphics/ParticleSystemParameters.h"

namespace CorvaneEngine {

ParticleSystemParameters::ParticleSystemParameters() {
    emission.fill(10.0f);
    life.fill(1.0f);
    // The default system's spread is a fixed choice of ours: particles live 0.5 to 1.5 s.
    lifeSpread.fill(0.5f);
    direction.fill(Vector3{0.0f, 0.0f, 0.0f});
    directionSpread.fill(Vector3{1.0f, 1.0f, 1.0f});
    colour.fill(Color{1.0f, 1.0f, 1.0f, 1.0f});
    size.fill(1.0f);
    speed.fill(1.0f);
    speedSpread.fill(0.0f);
    emissionBox = Transform::FromBox(Vector3{-0.5f, -0.5f, -0.5f}, Vector3{0.5f, 0.5f, 0.5f});
}

}  // namespace CorvaneEngine
