#include "engine/graphics/ParticleEmitter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "authoring/ParticleSystemWriter.h"
#include "engine/core/Random.h"
#include "engine/graphics/ParticleSystemFile.h"
#include "engine/graphics/SpriteSlots.h"
#include "tests/engine/graphics/PictureTestSupport.h"
#include "tests/support/TempDir.h"

namespace CorvaneEngine {
namespace {

// A system that only emits: particles live long, feel no gravity and never touch a floor.
ParticleSystemParameters Quiet() {
    ParticleSystemParameters p;
    p.gravityOn = false;
    p.floorOn = false;
    p.life.fill(100.0f);
    p.lifeSpread.fill(0.0f);
    return p;
}

// Particle-system files written in one version and read back, so every test also runs
// over the file format of both versions.
class ParticleEmitterTest : public testing::TestWithParam<uint32_t> {
protected:
    ParticleSystemParameters ThroughFile(const ParticleSystemParameters& parameters) {
        folder_.Write("data/fx/test.psf", Authoring::ParticleSystemWriter::Build(parameters, GetParam()));
        ParticleSystemParameters read;
        ParticleSystemFile::Read("data\\fx\\test.psf", read);
        return read;
    }

    bool logReady_ = (PictureTest::ClearLog(), true);
    TestSupport::TempDir folder_;
    PictureTest::InstallFolder install_{folder_.Path()};
};

struct EmitterRun {
    ParticleEmitter emitter;
    SpriteSlots sprites;

    explicit EmitterRun(const ParticleSystemParameters& parameters)
        : emitter(parameters), sprites(parameters.maximumParticles) {
        emitter.emitting = true;
    }
    void Frames(int count, float dt) {
        for (int i = 0; i < count; ++i) emitter.Advance(dt, sprites);
    }
};

TEST_P(ParticleEmitterTest, SteppedKeysEmitABurstWhenTheCycleStartsAndAgainAfterEachWrap) {
    ParticleSystemParameters p = Quiet();
    p.smoothKeys = false;
    p.emission = {10, 0, 0, 0, 0, 0};
    p.lifetime = 1.0f;
    EmitterRun looping(ThroughFile(p));
    looping.emitter.looping = true;
    looping.Frames(1, 0.05f);
    EXPECT_EQ(looping.emitter.GetLiveCount(), 10u);
    looping.Frames(18, 0.05f);  // up to 0.95 s: keys 1 to 4 add nothing
    EXPECT_EQ(looping.emitter.GetLiveCount(), 10u);
    looping.Frames(2, 0.05f);  // wraps into key 0
    EXPECT_EQ(looping.emitter.GetLiveCount(), 20u);
    EXPECT_TRUE(looping.emitter.emitting);

    // A single cycle of 2 s ends with time 0, no last key and emission off; its particles
    // live on.
    p.lifetime = 2.0f;
    EmitterRun once(ThroughFile(p));
    once.Frames(40, 0.05f);
    EXPECT_TRUE(once.emitter.emitting);
    once.Frames(1, 0.05f);
    EXPECT_FALSE(once.emitter.emitting);
    EXPECT_EQ(once.emitter.time, 0.0f);
    EXPECT_EQ(once.emitter.lastKey, -1);
    EXPECT_EQ(once.emitter.GetLiveCount(), 10u);
}

TEST_P(ParticleEmitterTest, SmoothKeysEmitThirtyASecondCarryingFractionsOver) {
    ParticleSystemParameters p = Quiet();
    p.emission.fill(30.0f);
    p.lifetime = 1.0f;
    EmitterRun run(ThroughFile(p));
    run.emitter.looping = true;
    run.Frames(120, 1.0f / 60.0f);  // 2 s at half a particle per frame
    EXPECT_GE(run.emitter.GetLiveCount(), 59u);
    EXPECT_LE(run.emitter.GetLiveCount(), 60u);
    EXPECT_LT(run.emitter.accumulator, 1.0f);
    EXPECT_GE(run.emitter.accumulator, 0.0f);
}

TEST_P(ParticleEmitterTest, MoreParticlesThanSlotsAreDroppedUntilOneDies) {
    ParticleSystemParameters p = Quiet();
    p.maximumParticles = 3;
    p.smoothKeys = false;
    p.emission = {10, 10, 10, 10, 10, 10};
    p.life.fill(0.3f);
    p.lifetime = 1.25f;  // a key every 0.25 s; frames of 0.125 s
    EmitterRun run(ThroughFile(p));
    run.emitter.looping = true;
    run.Frames(1, 0.125f);
    EXPECT_EQ(run.emitter.GetLiveCount(), 3u);
    EXPECT_EQ(run.emitter.accumulator, 0.0f);  // the surplus is not owed later
    run.Frames(1, 0.125f);                     // key 1 comes, but no slot is free
    EXPECT_EQ(run.emitter.GetLiveCount(), 3u);
    run.Frames(1, 0.125f);  // the first three die; key 1's burst is gone
    EXPECT_EQ(run.emitter.GetLiveCount(), 0u);
    run.Frames(1, 0.125f);  // key 2 fills the slots again
    EXPECT_EQ(run.emitter.GetLiveCount(), 3u);
    EXPECT_EQ(run.sprites.GetFreeCount(), 0u);
}

TEST_P(ParticleEmitterTest, AParticleBouncesOnTheFloorAndStopsWhenTooSlow) {
    ParticleSystemParameters p = Quiet();
    p.smoothKeys = false;
    p.emission = {1, 0, 0, 0, 0, 0};
    p.direction.fill(Vector3{0, 0, -1});
    p.directionSpread.fill(Vector3{0, 0, 0});
    p.speed.fill(1.0f);
    p.floorOn = true;
    p.floorHeight = -1.0f;
    p.bounceFactor = 0.5f;
    p.minimumSpeedFactor = 0.4f;
    p.stopKill = true;
    p.gravityOn = true;
    p.gravity = 1.0f;
    p.lifetime = 100.0f;
    EmitterRun run(ThroughFile(p));
    run.Frames(1, 0.004f);
    const Particle* particle = nullptr;
    for (const Particle& candidate : run.emitter.GetParticles()) {
        if (!candidate.dead) particle = &candidate;
    }
    ASSERT_NE(particle, nullptr);
    const SpriteRecord& sprite = run.sprites.GetSprite(particle->sprite);

    // Falls 0.4 a frame (and a little more from gravity) until it crosses the floor.
    run.Frames(2, 0.004f);
    EXPECT_FLOAT_EQ(sprite.position.z, -1.0f + 0.001f);
    EXPECT_EQ(particle->speedFactor, 0.5f);
    EXPECT_EQ(particle->verticalSpeed, 0.0f);
    EXPECT_EQ(particle->direction.z, 1.0f);
    for (const Vector3& key : particle->directionKeys) EXPECT_EQ(key.z, 1.0f);

    // Gravity brings it down again; the second bounce leaves 0.25, below the minimum: it
    // stops and dies on the next update.
    int frames = 0;
    while (particle->speedFactor > 0.0f && frames < 10000) {
        run.Frames(1, 0.004f);
        ++frames;
    }
    EXPECT_EQ(particle->speedFactor, 0.0f);
    EXPECT_FALSE(particle->dead);
    run.Frames(1, 0.004f);
    EXPECT_TRUE(particle->dead);
    EXPECT_EQ(run.emitter.GetLiveCount(), 0u);
    EXPECT_EQ(run.sprites.GetFreeCount(), 100u);
}

TEST_P(ParticleEmitterTest, PositionsRepeatUnderTheSameSeed) {
    ParticleSystemParameters p;  // spreads in life, direction and speed, gravity and floor
    p.emissionMode = ParticleSystemParameters::kInBox;
    p.speedSpread.fill(0.5f);
    p.lifetime = 0.5f;
    auto positions = [&](uint32_t seed) {
        SetRandomSeed(seed);
        EmitterRun run(ThroughFile(p));
        run.emitter.looping = true;
        run.emitter.emitterPosition = Vector3{2, 3, 4};
        run.Frames(90, 1.0f / 30.0f);
        std::vector<float> out;
        for (const Particle& particle : run.emitter.GetParticles()) {
            if (particle.dead) continue;
            const Vector3& at = run.sprites.GetSprite(particle.sprite).position;
            out.insert(out.end(), {at.x, at.y, at.z});
        }
        return out;
    };
    const std::vector<float> first = positions(kEngineRandomSeed);
    EXPECT_GT(first.size(), 5u * 3);  // about ten particles live at a time
    EXPECT_EQ(positions(kEngineRandomSeed), first);
    EXPECT_NE(positions(kEngineRandomSeed + 1), first);
}

INSTANTIATE_TEST_SUITE_P(BothVersions, ParticleEmitterTest, testing::Values(203u, 204u));

TEST(ParticleEmitterRules, ALoopingSystemWithoutLifetimeStopsEmitting) {
    for (float lifetime : {0.0f, -1.0f, NAN, INFINITY}) {
        SCOPED_TRACE(lifetime);
        ParticleSystemParameters p = Quiet();
        p.lifetime = lifetime;
        EmitterRun run(p);
        run.emitter.looping = true;
        run.Frames(3, 0.05f);
        EXPECT_FALSE(run.emitter.emitting);
        EXPECT_EQ(run.emitter.time, 0.0f);
        EXPECT_EQ(run.emitter.lastKey, -1);
    }
    // A lifetime far shorter than a frame still wraps in one step.
    ParticleSystemParameters tiny = Quiet();
    tiny.lifetime = 1e-30f;
    EmitterRun run(tiny);
    run.emitter.looping = true;
    run.Frames(2, 0.05f);
    EXPECT_TRUE(run.emitter.emitting);
    EXPECT_LT(run.emitter.time, 1e-30f);
}

TEST(ParticleEmitterRules, ShortDirectionKeysRepeatThePreviousOneAndNoDirectionMeansOnlyGravity) {
    ParticleSystemParameters p;
    p.floorOn = false;
    p.smoothKeys = false;
    p.emission = {1, 0, 0, 0, 0, 0};
    p.life.fill(10.0f);
    p.directionSpread.fill(Vector3{0, 0, 0});
    p.direction.fill(Vector3{0.04f, 0, 0});  // shorter than 0.05: a copy of the key before
    p.direction[0] = Vector3{0, 2, 0};
    EmitterRun turning(p);
    turning.Frames(1, 0.1f);
    const Particle& first = turning.emitter.GetParticles()[0];
    ASSERT_FALSE(first.dead);
    for (const Vector3& key : first.directionKeys) {
        EXPECT_EQ(key.x, 0.0f);
        EXPECT_EQ(key.y, 1.0f);
    }

    p.direction.fill(Vector3{0, 0, 0});
    EmitterRun falling(p);
    falling.Frames(5, 0.1f);
    const Particle& second = falling.emitter.GetParticles()[0];
    ASSERT_FALSE(second.dead);
    const Vector3& at = falling.sprites.GetSprite(second.sprite).position;
    EXPECT_EQ(at.x, 0.0f);
    EXPECT_EQ(at.y, 0.0f);
    EXPECT_LT(at.z, -1.0f);
}

}  // namespace
}  // namespace CorvaneEngine
