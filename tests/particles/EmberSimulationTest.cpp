// Live emitters stepped in slices with a seeded random generator: emission, birth,
// ageing, death, sub-emitters, movement and what the kit does with impossible curves.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <vector>

#include "particles/IEmberParticleCollider.h"
#include "tests/particles/EmberSimulationSupport.h"

namespace {

using namespace EmberTest;

// The NaN and infinities are written into rate and life curves below. NaN compares unequal even to
// itself, so the tests check particle counts and std::isfinite instead of comparing against it.
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInfinity = std::numeric_limits<float>::infinity();

// Counts the particles born in each slice through the emit callback.
struct BirthCounter {
    // Ignores the birth record and only counts calls. The counter travels through the untyped user
    // pointer, so it has to stay alive while slices are stepped with this callback set.
    static void Count(float*, void* user) { ++static_cast<BirthCounter*>(user)->births; }
    int births = 0;
};

// Sorted by x, then y, because the layer list runs newest first; the comparison then doesn't
// depend on the order in which the points were visited.
std::vector<std::pair<float, float>> Positions(const CEmberParticleLayer& layer) {
    std::vector<std::pair<float, float>> positions;
    for (const CEmberParticle* p : Particles(layer)) positions.emplace_back(p->position[0], p->position[1]);
    std::sort(positions.begin(), positions.end());
    return positions;
}

// The burst applies to each emission point, so a grid gives burstCount × points1 × points2 births;
// with the burst of 1 set here, a 3 by 2 rectangle gives 6. Callers raise burstCount afterwards
// when they need more.
EmberDocument UniformShape(int shapeType, int points1, int points2) {
    EmberDocument document = Burst(1);
    EmberEmitter& emitter = document.emitters[0];
    emitter.shapeType = shapeType;
    emitter.uniformEmission = true;
    emitter.pointCount1 = points1;
    emitter.pointCount2 = points2;
    return document;
}

// The document is turned into a fresh Effect before run is called, so run steps an emitter that
// has not yet seen a slice.
struct SimulationCase {
    const char* name;
    EmberDocument document;
    std::function<void(Effect&)> run;
};

// Each document is copied into the list by push_back, so it has to be fully set up before that
// call; later changes to the local variable would not reach the case.
std::vector<SimulationCase> SimulationCases() {
    std::vector<SimulationCase> cases;

    EmberDocument rate = OneLayer();
    // Ten per second over a 0.02 s slice is 0.2 of a particle, so births depend on the fraction
    // carried from slice to slice.
    rate.emitters[0].layers[0].curves[1] = Constant(10.0f);
    cases.push_back({"rate 10 per second emits every fifth 0.02 s slice", rate, [](Effect& effect) {
                         BirthCounter counter;
                         effect.emitter->SetEmitCallback(BirthCounter::Count, &counter);
                         std::vector<int> slicesWithBirths;
                         float time = 0.0f;
                         // Twenty slices add up to 4 particles on paper, but the rounding delay
                         // puts each birth one slice late, so only three fall inside the loop.
                         for (int slice = 0; slice < 20; ++slice) {
                             const int before = counter.births;
                             time = effect.Step(time, 0.02f);
                             if (counter.births != before) slicesWithBirths.push_back(slice);
                             EXPECT_LE(counter.births - before, 1);
                         }
                         // In floats 0.02 × 10 falls just short of 0.2, so the first
                         // whole particle comes with the sixth slice.
                         EXPECT_EQ(slicesWithBirths, (std::vector<int>{5, 10, 15}));
                     }});

    // Two points in one row with a burst of 3 each make 6 particles. The second step checks that
    // the burst does not repeat, and Restart must both clear the living and arm the burst again,
    // with time starting over at 0.
    EmberDocument burst = UniformShape(4, 2, 1);
    burst.emitters[0].layers[0].burstCount = 3;
    cases.push_back({"a burst is burst count per point, once, and again after Restart", burst, [](Effect& effect) {
                         float time = effect.Step(0.0f, 0.02f);
                         EXPECT_EQ(effect.emitter->GetNumParticles(), 6);
                         time = effect.Step(time, 0.02f);
                         EXPECT_EQ(effect.emitter->GetNumParticles(), 6);
                         effect.emitter->Restart();
                         EXPECT_FALSE(effect.emitter->HasParticles());
                         effect.Step(0.0f, 0.02f);
                         EXPECT_EQ(effect.emitter->GetNumParticles(), 6);
                     }});

    EmberDocument quiet = OneLayer(10.0f);
    // A rate of 100 over 0.02 s gives 2 births per slice, so 10 after five slices. The life of 10
    // curve units lasts 0.2 s, so the 15 silent slices, 0.3 s in all, outlast even the youngest
    // particle.
    quiet.emitters[0].layers[0].curves[1] = Constant(100.0f);
    cases.push_back({"with emit false nothing is born and the living age out", quiet, [](Effect& effect) {
                         float time = 0.0f;
                         for (int slice = 0; slice < 5; ++slice) time = effect.Step(time, 0.02f);
                         EXPECT_EQ(effect.emitter->GetNumParticles(), 10);
                         BirthCounter counter;
                         effect.emitter->SetEmitCallback(BirthCounter::Count, &counter);
                         for (int slice = 0; slice < 15; ++slice) time = effect.Step(time, 0.02f, false);
                         EXPECT_EQ(counter.births, 0);
                         EXPECT_FALSE(effect.emitter->HasParticles());
                     }});

    EmberDocument lifeless = OneLayer(0.0f);
    // This rate would give 20 births per slice, so any emission with a life of 0 would show up in
    // the very first step.
    lifeless.emitters[0].layers[0].curves[1] = Constant(1000.0f);
    cases.push_back({"life 0 never emits", lifeless, [](Effect& effect) {
                         BirthCounter counter;
                         effect.emitter->SetEmitCallback(BirthCounter::Count, &counter);
                         float time = 0.0f;
                         for (int slice = 0; slice < 10; ++slice) time = effect.Step(time, 0.02f);
                         EXPECT_EQ(counter.births, 0);
                     }});

    // The rectangle is 30 wide and 20 high, centred on the emitter at (100, 50). Three columns
    // fall at x = 85, 100 and 115 and two rows at y = 40 and 60, with the outer points exactly on
    // the edges.
    EmberDocument rectangle = UniformShape(4, 3, 2);
    rectangle.emitters[0].curves[15] = Constant(30.0f);
    rectangle.emitters[0].curves[16] = Constant(20.0f);
    cases.push_back({"uniform 3 x 2 rectangle: corners and edge midpoints", rectangle, [](Effect& effect) {
                         effect.Step(0.0f, 0.02f, true, 100.0f, 50.0f);
                         const std::vector<std::pair<float, float>> expected = {{85, 40},  {85, 60},  {100, 40},
                                                                                {100, 60}, {115, 40}, {115, 60}};
                         EXPECT_EQ(Positions(effect.Layer()), expected);
                     }});

    // A line of length 40 turned by 0.5 radians is centred on the emitter, so its start lies 20
    // units back along it, at about (-7.55, 10.41). A single point has no neighbour to be spaced
    // from, which is why this count needs its own case.
    EmberDocument line = UniformShape(1, 1, 1);
    line.emitters[0].curves[15] = Constant(40.0f);
    line.emitters[0].curves[14] = Constant(0.5f);
    cases.push_back({"uniform line of one point emits at its start", line, [](Effect& effect) {
                         effect.Step(0.0f, 0.02f, true, 10.0f, 20.0f);
                         ASSERT_EQ(effect.emitter->GetNumParticles(), 1);
                         const CEmberParticle& p = *effect.Layer().first;
                         EXPECT_NEAR(p.position[0], 10.0f - 20.0f * std::cos(0.5f), 1e-4);
                         EXPECT_NEAR(p.position[1], 20.0f - 20.0f * std::sin(0.5f), 1e-4);
                     }});

    EmberDocument unlimited = Burst(1, 10.0f);
    {
        EmberLayer& layer = unlimited.emitters[0].layers[0];
        layer.flags |= 2;
        // The width curve rises from 1 to 3, so a width that stays at 1 shows that the life
        // fraction did not advance, while the red to blue gradient shows that age did.
        layer.curves[30] = EmberCurve{{{0.0f, 1.0f}, {1.0f, 3.0f}}, false};
        layer.gradient.keys = {{0.0f, 1, 0, 0, 1}, {1.0f, 0, 0, 1, 1}};
    }
    cases.push_back({"unlimited life keeps fraction 0 but colours by age", unlimited, [](Effect& effect) {
                         float time = 0.0f;
                         // The first slice gives birth in Prepare, after its Move has already run,
                         // so six slices age the particle by five moves. That is 0.1 s of a 0.2 s
                         // life, halfway between the red and blue keys.
                         for (int slice = 0; slice < 6; ++slice) time = effect.Step(time, 0.02f);
                         const CEmberParticle& p = *effect.Layer().first;
                         EXPECT_FLOAT_EQ(p.width, 1.0f);
                         EXPECT_NEAR(p.color[0], 0.5f, 1e-4);
                         EXPECT_NEAR(p.color[2], 0.5f, 1e-4);
                         // Twenty more moves bring the age to 0.5 s, well past the nominal life.
                         // The particle must stay alive, and its colour must hold at the last key
                         // instead of running beyond it or starting over.
                         for (int slice = 0; slice < 20; ++slice) time = effect.Step(time, 0.02f);
                         EXPECT_TRUE(p.alive);
                         EXPECT_FLOAT_EQ(p.color[2], 1.0f);
                         EXPECT_TRUE(effect.emitter->IsInfinite());
                     }});

    EmberDocument held = Burst(1, 2.0f);
    {
        EmberEmitter sub;
        sub.subEmitterTrigger = 1;
        // With life 0 the sub-emitter bears no particles of its own, so the counts below are the
        // parent's alone and the wait cannot come from living children.
        sub.layers.push_back(OneLayer(0.0f).emitters[0].layers[0]);
        held.emitters[0].layers[0].subEmitters.push_back(sub);
    }
    cases.push_back({"a dead particle waits at least 0.1 s for its death sub-emitter", held, [](Effect& effect) {
                         float time = effect.Step(0.0f, 0.02f);
                         // This reference is valid only while the particle stays in the layer's
                         // list. It is read after death because the particle is still held there,
                         // but not after HasParticles turns false.
                         const CEmberParticle& p = *effect.Layer().first;
                         EXPECT_EQ(effect.emitter->RenderParticles(-1, false), 1);
                         while (p.alive) time = effect.Step(time, 0.02f);
                         // Death attaches the sub-emitter. The particle is then still held by the
                         // layer, but it is no longer among those drawn.
                         EXPECT_EQ(p.attached.size(), 1u);
                         EXPECT_EQ(effect.emitter->RenderParticles(-1, false), 0);
                         // Step returns the time after the slice, so taking off one dt gives the
                         // time at which the slice that killed the particle started. The release
                         // time below is measured the same way.
                         const float death = time - 0.02f;
                         while (effect.emitter->HasParticles()) time = effect.Step(time, 0.02f);
                         const float freedAt = time - 0.02f;
                         // Release can happen only when a slice is stepped, so the wait may
                         // overrun 0.1 s by up to one slice of 0.02 s. The small tolerance absorbs
                         // the rounding of repeated additions.
                         EXPECT_GE(freedAt - death, 0.1f - 1e-5f);
                         EXPECT_LE(freedAt - death, 0.12f + 1e-5f);
                     }});

    EmberDocument pull = Burst(1);
    pull.emitters[0].layers[0].curves[15] = Constant(1.0f);
    pull.emitters[0].layers[0].curves[6] = Constant(10.0f);
    // Without the pull, a speed of 10 would carry the particle 10 units away from (5, 7) in this
    // one second. Prepare is called before Move, the reverse of Step, so that the particle exists
    // when the single long move runs.
    cases.push_back({"pull 1 over dt 1 lands on the birth emitter position", pull, [](Effect& effect) {
                         effect.emitter->Prepare(0.0f, 1.0f, 5.0f, 7.0f, 0.0f, true);
                         effect.emitter->Move(1.0f, 1.0f);
                         const CEmberParticle& p = *effect.Layer().first;
                         EXPECT_FLOAT_EQ(p.position[0], 5.0f);
                         EXPECT_FLOAT_EQ(p.position[1], 7.0f);
                     }});
    return cases;
}

TEST(EmberSimulation, EdgeCases) {
    for (SimulationCase& c : SimulationCases()) {
        SCOPED_TRACE(c.name);
        // A new Effect per case also reseeds the shared random generator, so no case depends on
        // the ones run before it.
        Effect effect(c.document);
        c.run(effect);
    }
}

// The callback gets ten floats: position in 0 to 2, direction from 3, angle in radians in 6 and
// the emitter position in 7 to 9. The test checks what the kit put there and then that the
// particle takes over what the callback wrote.
TEST(EmberSimulation, EmitCallbackSeesAndRewritesTheBirthRecord) {
    EmberDocument document = Burst(1);
    document.emitters[0].layers[0].directionMode = 2;
    document.emitters[0].layers[0].directionAngle = 90;
    Effect effect(document);
    struct Seen {
        std::vector<float> values;
    } seen;
    effect.emitter->SetEmitCallback(
        [](float* particle, void* user) {
            // The copy is made before the record is overwritten, so seen holds the kit's own
            // values. The lambda captures nothing and reaches seen through the user pointer.
            static_cast<Seen*>(user)->values.assign(particle, particle + 10);
            particle[0] = 7.0f, particle[1] = 8.0f, particle[2] = 9.0f;
            particle[3] = 1.0f, particle[4] = 0.0f;
            particle[6] = 0.25f;
        },
        &seen);
    // Only Prepare is called, so the particle is examined as it was born, before any movement.
    effect.emitter->Prepare(0.0f, 0.02f, 3.0f, 4.0f, 5.0f, true);
    ASSERT_EQ(seen.values.size(), 10u);
    EXPECT_EQ((std::vector<float>(seen.values.begin(), seen.values.begin() + 3)), (std::vector<float>{3, 4, 5}));
    EXPECT_NEAR(seen.values[3], 0.0f, 1e-4);
    EXPECT_NEAR(seen.values[4], 1.0f, 1e-4);
    EXPECT_NEAR(seen.values[6], 90.0f * 0.0174533f, 1e-5);
    EXPECT_EQ((std::vector<float>(seen.values.begin() + 7, seen.values.end())), (std::vector<float>{3, 4, 5}));

    const CEmberParticle& p = *effect.Layer().first;
    EXPECT_EQ((std::vector<float>(p.position, p.position + 3)), (std::vector<float>{7, 8, 9}));
    // The offset is the rewritten position less the emitter position, (7, 8, 9) - (3, 4, 5), so it
    // has to be worked out after the callback returns.
    EXPECT_EQ((std::vector<float>(p.offset, p.offset + 3)), (std::vector<float>{4, 4, 4}));
    EXPECT_EQ(p.direction[0], 1.0f);
    EXPECT_EQ(p.angle, 0.25f);
}

// A floor at y = 0 that reflects particles falling onto it.
class Floor : public IEmberParticleCollider {
public:
    // Called with the state at the start of the remaining time. On a hit it moves the particle to
    // the point of contact, reports through hitTime how much of that time was used and returns
    // true; on a miss it changes none of its arguments.
    bool Collide(float, float position[3], float velocity[3], float direction[3], float remaining, float, int reserved,
                 int, float* hitTime, int) override {
        ++calls;
        EXPECT_EQ(reserved, 0);
        // Upward or level motion is turned away first, so the division below has a negative
        // divisor. From y = 10 at -100 per second with 0.2 s left, the end would be y = -10, so
        // the hit comes after 0.1 s.
        if (velocity[1] >= 0.0f || position[1] + velocity[1] * remaining > 0.0f) return false;
        *hitTime = -position[1] / velocity[1];
        position[0] += velocity[0] * *hitTime;
        position[1] = 0.0f;
        velocity[1] = -velocity[1];
        direction[1] = -direction[1];
        return true;
    }
    int calls = 0;
};

// The particle starts at y = 10 and travels 100 × 0.2 = 20 units: 10 down to the floor in 0.1 s,
// then 10 back up in the time that is left. It ends where it began, but heading upward.
TEST(EmberSimulation, ReflectingColliderBouncesTheParticle) {
    EmberDocument document = Burst(1);
    EmberLayer& layer = document.emitters[0].layers[0];
    layer.directionMode = 2;
    layer.directionAngle = -90;
    layer.curves[6] = Constant(100.0f);
    Effect effect(document);
    Floor floor;
    effect.emitter->AddCollider(&floor);
    effect.emitter->Prepare(0.0f, 0.2f, 0.0f, 10.0f, 0.0f, true);
    effect.emitter->Move(0.2f, 0.2f);
    const CEmberParticle& p = *effect.Layer().first;
    EXPECT_NEAR(p.position[1], 10.0f, 1e-3);
    EXPECT_NEAR(p.direction[1], 1.0f, 1e-5);
    EXPECT_EQ(floor.calls, 1);  // the collider just hit is not asked again

    // Another 0.2 s adds 20 units to y = 10, which shows that the bounce lasts beyond the slice in
    // which it happened.
    effect.emitter->Move(0.4f, 0.2f);
    EXPECT_NEAR(p.position[1], 30.0f, 1e-3);
}

// Every float of every particle, in list order.
std::vector<float> State(const CEmberParticleEmitter& emitter) {
    std::vector<float> state;
    for (int i = 0; i < emitter.GetNumLayers(); ++i) {
        for (const CEmberParticle* p : Particles(*emitter.GetLayer(i))) {
            const float fields[] = {p->position[0],
                                    p->position[1],
                                    p->position[2],
                                    p->direction[0],
                                    p->direction[1],
                                    p->angle,
                                    p->speed,
                                    p->width,
                                    p->height,
                                    p->opacity,
                                    p->color[0],
                                    p->color[1],
                                    p->color[2],
                                    p->color[3],
                                    p->noisePhase,
                                    float(p->frame),
                                    float(p->attached.size())};
            state.insert(state.end(), std::begin(fields), std::end(fields));
            // Attached emitters are walked recursively right after their owner. The owner's
            // attached count is among its own 17 values, so a difference in nesting shows up as
            // well as a difference in motion.
            for (const CEmberParticle::CAttached& attached : p->attached) {
                const std::vector<float> inner = State(*attached.emitter);
                state.insert(state.end(), inner.begin(), inner.end());
            }
        }
    }
    return state;
}

// Many curves, a colour gradient and a sub-emitter are switched on together, and the emitter moves
// 2 units per slice, so that a difference in any of these paths would show in the final state.
TEST(EmberSimulation, SameFileSeedAndSlicesGiveBitIdenticalStates) {
    EmberDocument document = OneLayer(60.0f);
    EmberEmitter& emitter = document.emitters[0];
    emitter.shapeType = 3;
    emitter.curves[15] = Constant(50.0f);
    emitter.curves[16] = Constant(30.0f);
    emitter.curves[13] = Constant(1.0f);
    EmberLayer& layer = emitter.layers[0];
    layer.flags = 4 | 16;
    layer.curves[1] = Constant(80.0f);
    layer.curves[4] = Constant(2.0f);
    layer.curves[6] = Constant(40.0f);
    layer.curves[10] = Constant(300.0f);
    layer.curves[14] = Constant(1.0f);
    layer.curves[16] = Constant(0.5f);
    layer.curves[20] = Constant(0.3f);
    layer.curves[9] = Constant(0.05f);
    layer.gradient.random = true;
    layer.gradient.keys = {{0.0f, 1, 0, 0, 1}, {1.0f, 0, 1, 0, 0.5f}};
    EmberEmitter sub;
    sub.layers.push_back(OneLayer(5.0f).emitters[0].layers[0]);
    sub.layers[0].curves[1] = Constant(20.0f);
    layer.subEmitters.push_back(sub);

    std::vector<float> runs[2];
    for (std::vector<float>& state : runs) {
        // The Effect constructor resets the generator to the same seed, which makes the two runs
        // comparable; it has to be created anew inside the loop.
        Effect effect(document);
        float time = 0.0f;
        for (int slice = 0; slice < 60; ++slice) time = effect.Step(time, 1.0f / 60.0f, true, slice * 2.0f, 0.0f);
        state = State(*effect.emitter);
    }
    // Two empty states would compare as equal. With 17 floats per particle, more than 100 values
    // means at least six particle records.
    ASSERT_GT(runs[0].size(), 100u);
    ASSERT_EQ(runs[0].size(), runs[1].size());
    // Comparing bytes is stricter than comparing floats: 0 and -0 count as different, and NaNs
    // match only when their bits do.
    EXPECT_EQ(std::memcmp(runs[0].data(), runs[1].data(), runs[0].size() * sizeof(float)), 0);
}

// Each case checks the exact number of births after one slice: none for a NaN or negative infinite
// rate, and the per-step cap for anything too large.
TEST(EmberSimulation, ImpossibleCurvesNeitherHangNorFloodTheLayer) {
    struct Case {
        const char* name;
        float rate;
        int burst;  // 0: emit by rate
        int points;
        int64_t births;  // in the first slice
    };
    const int64_t cap = CEmberParticleLayer::kMaxBirthsPerStep;
    const Case cases[] = {
        {"NaN rate", kNaN, 0, 1, 0},
        {"infinite rate", kInfinity, 0, 1, cap},
        {"negative infinite rate", -kInfinity, 0, 1, 0},
        {"huge rate", 1e30f, 0, 1, cap},
        {"huge burst on a huge grid", 0.0f, 0x7FFFFFFF, 0x7FFFFFFF, cap},
        {"burst times points past the cap", 0.0f, 40, 40, cap},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Burst cases use points on both sides of the grid, so the total is burst × points ×
        // points. For 0x7FFFFFFF that is about 2^93, too large even for 64 bits, while 40 × 40 ×
        // 40 = 64000 fits an int and tests the cap alone.
        EmberDocument document = c.burst != 0 ? UniformShape(4, c.points, c.points) : OneLayer();
        if (c.burst != 0) document.emitters[0].layers[0].burstCount = c.burst;
        if (c.burst == 0) document.emitters[0].layers[0].curves[1] = Constant(c.rate);
        Effect effect(document);
        effect.Step(0.0f, 0.02f);
        EXPECT_EQ(effect.emitter->GetNumParticles(), c.births);
        // Taking the births off an infinite carry would leave it infinite, and NaN would stay NaN,
        // so one bad slice would spoil all later ones.
        EXPECT_TRUE(std::isfinite(effect.Layer().emissionCarry));
    }
}

// Each of the 1024 parents brings a sub-emitter with its own burst of 1024, over a million births
// if every layer had a separate allowance. The total includes the particles of sub-emitters and
// must stop exactly at the root's limit.
TEST(EmberSimulation, SubEmittersShareTheRootStepBudget) {
    EmberDocument document = Burst(1024);
    document.emitters[0].layers[0].subEmitters.push_back(Burst(1024).emitters[0]);
    Effect effect(document);
    effect.Step(0.0f, 0.02f);
    EXPECT_EQ(effect.emitter->GetNumParticles(), CEmberParticleEmitter::kMaxBirthsPerEmitterStep);
    effect.emitter->Restart();
    EXPECT_FALSE(effect.emitter->HasParticles());
}

TEST(EmberSimulation, NonFiniteCarryIsResetAndNaNLifeEndsTheParticle) {
    EmberDocument document = OneLayer();
    document.emitters[0].layers[0].curves[1] = Constant(50.0f);
    Effect effect(document);
    // Planted before the first step. The rate then adds 50 × 0.02 = 1, so exactly one birth shows
    // that the bad carry was replaced by zero and not passed on.
    effect.Layer().emissionCarry = kNaN;
    effect.Step(0.0f, 0.02f);
    EXPECT_EQ(effect.emitter->GetNumParticles(), 1);
    EXPECT_TRUE(std::isfinite(effect.Layer().emissionCarry));

    Effect nanLife(Burst(1, kNaN));
    nanLife.Step(0.0f, 0.02f);
    // A NaN life does not prevent the birth, but the particle is dead by the end of the slice. It
    // is still counted until the next step removes it, and its width must be finite meanwhile. The
    // assertion guards the reads through first below.
    ASSERT_EQ(nanLife.emitter->GetNumParticles(), 1);
    EXPECT_FALSE(nanLife.Layer().first->alive);
    EXPECT_TRUE(std::isfinite(nanLife.Layer().first->width));
    nanLife.Step(0.02f, 0.02f);
    EXPECT_FALSE(nanLife.emitter->HasParticles());
}

}  // namespace
