/*
 * Simulates particles in a fixed set of slots. Each frame first advances the cycle time, then
 * turns the emission keys into particles owed and fills free slots with them, and finally moves
 * the live ones. A live particle holds one slot and one sprite, and its death gives back both, so
 * the free list and the dead flags must change together. Particles store sprite indices, so every
 * call of Advance needs the same sprite slots. The cycle and each particle's life look up their
 * keys in the same way, by elapsed time over total span.
 */
#include "engine/graphics/ParticleEmitter.h"

#include <cmath>

#include "engine/core/Random.h"
#include "engine/graphics/SpriteSlots.h"

namespace CorvaneEngine {

namespace {

using Parameters = ParticleSystemParameters;
constexpr int kLastKey = Parameters::kKeyCount - 1;
// Direction keys and spreads shorter than this repeat the previous key.
constexpr float kShortKey = 0.05f;
constexpr float kUnitsPerSpeed = 100.0f;
constexpr float kFloorLift = 0.001f;
constexpr float kDeathMargin = 0.0001f;

// Where a moment falls among six keys spread over a span: key k, the key after it (key 0
// after the last) and the fraction f between them.
struct KeyPosition {
    // These defaults stand when the position is negative or not a number, as 0 / 0 is.
    int key = 0;
    int next = 1;
    float f = 0.0f;

    // The last key falls at the end of the span. With 0.5 s elapsed of 2 s, u = 5 × 0.5 / 2 =
    // 1.25, which gives key 1, next 2 and f 0.25.
    KeyPosition(float elapsed, float span) {
        const float u = kLastKey * elapsed / span;
        // Rounding, or a span without length, must not pick a key outside the six.
        if (u >= 0.0f && u < static_cast<float>(kLastKey + 1)) {
            key = static_cast<int>(u);
            f = u - static_cast<float>(key);
        } else if (u >= static_cast<float>(kLastKey + 1)) {
            key = kLastKey;
        }
        next = key == kLastKey ? 0 : key + 1;
    }

    float Blend(const Parameters::Keys<float>& keys) const { return (1.0f - f) * keys[key] + f * keys[next]; }
};

Vector3 UnitLength(Vector3 v) {
    Vector3::SetLength(v, 1.0f);
    return v;
}

}  // namespace

ParticleEmitter::ParticleEmitter(const ParticleSystemParameters& parameters) : parameters(parameters) {
    ResetParticles();
}

ParticleEmitter::ParticleEmitter(const ParticleEmitter& source) : parameters(source.parameters) { ResetParticles(); }

// Slots are pushed in descending order so that slot 0 is taken first: a count of 3 gives 2, 1, 0.
// No sprites are released, so this suits only an emitter without live particles.
void ParticleEmitter::ResetParticles() {
    const uint32_t count = parameters.maximumParticles;
    particles_.assign(count, Particle{});
    freeParticles_.clear();
    freeParticles_.reserve(count);
    for (uint32_t slot = count; slot > 0; --slot) freeParticles_.push_back(slot - 1);
}

void ParticleEmitter::Advance(float dt, SpriteSlots& sprites) {
    if (emitting) AdvanceCycle(dt);
    // Tested again because AdvanceCycle may just have ended the cycle; particles already alive
    // still move below.
    if (emitting) Emit(dt, sprites);
    for (uint32_t slot = 0; slot < particles_.size(); ++slot) {
        if (!particles_[slot].dead) Move(particles_[slot], dt, sprites);
    }
}

void ParticleEmitter::AdvanceCycle(float dt) {
    time += dt;
    const float lifetime = parameters.lifetime;
    if (looping && lifetime > 0.0f && std::isfinite(lifetime)) {
        // The remainder is what subtracting the lifetime until the time is below it gives,
        // without a loop that a tiny lifetime would make endless.
        if (time >= lifetime) time = std::fmod(time, lifetime);
        return;
    }
    // A looping cycle without length (or an undefined one) cannot wrap: such a system
    // stops emitting like a finished single cycle instead of looping for ever.
    if (looping || !(time < lifetime)) {
        time = 0.0f;
        lastKey = -1;
        emitting = false;
    }
}

void ParticleEmitter::Emit(float dt, SpriteSlots& sprites) {
    const KeyPosition at(time, parameters.lifetime);
    float life = 0.0f;
    float lifeSpread = 0.0f;
    if (parameters.smoothKeys) {
        // Smooth keys are rates per second: 30 at a dt of 0.05 adds 1.5, so one particle is
        // emitted and 0.5 carried over.
        accumulator += dt * at.Blend(parameters.emission);
        life = at.Blend(parameters.life);
        lifeSpread = at.Blend(parameters.lifeSpread);
    } else {
        // Without smoothing a key is a burst, added once when the cycle enters it. A last key of
        // -1 lets key 0 fire at the start.
        if (at.key != lastKey) accumulator += parameters.emission[at.key];
        life = parameters.life[at.key];
        lifeSpread = parameters.lifeSpread[at.key];
    }
    const float owed = std::trunc(accumulator);
    if (owed > 0.0f) {
        accumulator -= owed;
        // More than the slots can hold is dropped anyway.
        const float slots = static_cast<float>(particles_.size());
        // Compared as floats first, since converting a float too large for the integer type is
        // undefined.
        const uint32_t count = owed < slots ? static_cast<uint32_t>(owed) : static_cast<uint32_t>(particles_.size());
        for (uint32_t i = 0; i < count && !freeParticles_.empty() && sprites.HasFreeSlot(); ++i) {
            EmitParticle(life, lifeSpread, sprites);
        }
    }
    // Kept up to date in both modes, so turning smoothing off mid-cycle does not fire the current
    // key's burst.
    lastKey = at.key;
}

// The caller has made sure of a free slot and a free sprite. Slots are reused, so every field of
// the particle must be set again here.
void ParticleEmitter::EmitParticle(float life, float lifeSpread, SpriteSlots& sprites) {
    const uint32_t slot = freeParticles_.back();
    freeParticles_.pop_back();
    Particle& particle = particles_[slot];
    particle.dead = false;
    const Vector3 start = StartPosition();
    const Color& colour = parameters.colour[0];
    particle.sprite = sprites.AddSprite(start, parameters.size[0], colour.r, colour.g, colour.b, colour.a);
    particle.life = RandomSpread(life, lifeSpread);
    particle.age = 0.0f;
    particle.direction = Vector3{};
    BuildKeys(particle);
    particle.speedFactor = 1.0f;
    particle.verticalSpeed = 0.0f;
}

Vector3 ParticleEmitter::StartPosition() {
    switch (parameters.emissionMode) {
        case Parameters::kInBox: {
            const Vector3& low = parameters.emissionBox.worldMin;
            const Vector3& high = parameters.emissionBox.worldMax;
            // Separate statements keep the draws in the order x, y, z, on which repeating a run
            // from its seed depends.
            const float x = RandomRange(low.x, high.x);
            const float y = RandomRange(low.y, high.y);
            const float z = RandomRange(low.z, high.z);
            return Vector3::Add(emitterPosition, Vector3{x, y, z});
        }
        case Parameters::kAtEmissionPoints:
            // Emission points are used as they are, without adding the emitter position.
            return RandomEmissionPoint();
        default:
            return emitterPosition;
    }
}

Vector3 ParticleEmitter::RandomEmissionPoint() {
    if (emissionPoints.empty()) return Vector3{};
    const auto last = static_cast<int32_t>(emissionPoints.size() - 1);
    if (!alongSegments) return emissionPoints[RandomIntRange(0, last)];
    if (last == 0) return emissionPoints[0];
    // Four points give last = 3 and a start from 0 to 2, so start + 1 stays inside. The single
    // point handled above has no segment to choose.
    const int32_t start = RandomIntRange(0, last - 1);
    return Vector3::Lerp(emissionPoints[start], emissionPoints[start + 1], RandomFloat());
}

// Draws directions and speeds once per particle, so later parameter changes do not alter its
// course. Repeated direction keys consume no random numbers; key 0 has no predecessor and is
// always drawn.
void ParticleEmitter::BuildKeys(Particle& particle) {
    for (int j = 0; j < Parameters::kKeyCount; ++j) {
        const Vector3& centre = parameters.direction[j];
        const Vector3& spread = parameters.directionSpread[j];
        if (j > 0 && Vector3::Length(centre) < kShortKey && Vector3::Length(spread) < kShortKey) {
            particle.directionKeys[j] = particle.directionKeys[j - 1];
            continue;
        }
        const float x = RandomSpread(centre.x, spread.x);
        const float y = RandomSpread(centre.y, spread.y);
        const float z = RandomSpread(centre.z, spread.z);
        particle.directionKeys[j] = UnitLength(Vector3{x, y, z});
    }
    for (int j = 0; j < Parameters::kKeyCount; ++j) {
        particle.speedKeys[j] = RandomSpread(parameters.speed[j], parameters.speedSpread[j]);
    }
}

void ParticleEmitter::Move(Particle& particle, float dt, SpriteSlots& sprites) {
    particle.age += dt;
    // A life that is not a number ends at once like one that is over.
    if (!(particle.age < particle.life)) {
        // The slot comes from the address, so the particle must be an element of particles_, not a
        // copy.
        Kill(static_cast<uint32_t>(&particle - particles_.data()), sprites);
        return;
    }
    const KeyPosition at(particle.age, particle.life);
    const float g = 1.0f - at.f;
    const float speed = at.Blend(particle.speedKeys) * particle.speedFactor;
    particle.direction =
        UnitLength(Vector3::Lerp(particle.directionKeys[at.key], particle.directionKeys[at.next], at.f));
    // A speed of 2 over 0.01 s moves the particle 2 × 100 × 0.01 = 2 units.
    Vector3 step = Vector3::Scale(particle.direction, speed * kUnitsPerSpeed * dt);
    if (parameters.gravityOn) {
        // Counted downwards: positive gravity lowers z.
        particle.verticalSpeed += parameters.gravity * dt;
        step.z -= kUnitsPerSpeed * particle.verticalSpeed * dt;
    }
    SpriteRecord& sprite = sprites.GetSprite(particle.sprite);
    sprite.position = Vector3::Add(sprite.position, step);
    if (parameters.floorOn && sprite.position.z < parameters.floorHeight) {
        sprite.position.z = parameters.floorHeight + kFloorLift;
        particle.verticalSpeed = 0.0f;
        particle.speedFactor *= parameters.bounceFactor;
        // With a bounce factor of 0.5 and a minimum of 0.3, the first bounce leaves 0.5; the
        // second gives 0.25 and stops the particle.
        if (particle.speedFactor < parameters.minimumSpeedFactor) {
            particle.speedFactor = 0.0f;
            // Only ages the particle; the next Move kills it, so the sprite stays valid for the
            // writes below.
            if (parameters.stopKill) particle.age = particle.life + kDeathMargin;
        }
        // Built from the whole step, gravity included, with z turned upwards. Filling every key
        // with it keeps the old keys from steering the particle back.
        particle.direction = UnitLength(Vector3{step.x, step.y, std::fabs(step.z)});
        particle.directionKeys.fill(particle.direction);
    }
    // Colours and sizes come from the system's parameters, so changing those shows on live
    // particles too.
    const Color& a = parameters.colour[at.key];
    const Color& b = parameters.colour[at.next];
    sprite.colour = Color{g * a.r + at.f * b.r, g * a.g + at.f * b.g, g * a.b + at.f * b.b, g * a.a + at.f * b.a};
    sprite.size = at.Blend(parameters.size);
}

// Only for a live particle: a second call would list the slot twice and let two particles share
// it.
void ParticleEmitter::Kill(uint32_t slot, SpriteSlots& sprites) {
    Particle& particle = particles_[slot];
    sprites.FreeSprite(particle.sprite);
    freeParticles_.push_back(slot);
    particle.dead = true;
}

}  // namespace CorvaneEngine
