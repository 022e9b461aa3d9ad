/*
 * Simulates one layer of an emitter. Prepare first emits, then ages the whole list, so a newborn
 * gets its current speed, size and colour in the same step; Move must follow, since it works from
 * those values. Emit samples the layer curves once per step, CountBirths turns the rate into a
 * whole number, and GiveBirth and Fill set up each particle. Particles stand in a doubly linked
 * list, newest first, and own the sub-emitters they carry, which run on their own clocks. Time
 * comes in seconds, while curves and ages count in 1/50 s.
 */
#include "particles/CEmberParticleLayer.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "particles/CEmberEmissionShape.h"
#include "particles/CEmberParticleEmitter.h"
#include "particles/CEmberParticlePool.h"
#include "particles/CEmberParticleShape.h"
#include "particles/CEmberRandom.h"
#include "particles/EmberNoise.h"

namespace EmberParticles {

namespace {

// Layer curves.
enum LayerCurve {
    kLife = 0,
    kRate = 1,
    kOpacity = 2,
    kSpare = 3,
    kSpin = 4,
    kMeshSpin = 5,
    kSpeed = 6,
    kSize = 7,
    kHeight = 8,
    kWeight = 9,
    kTurbulence = 10,
    kForceWeight = 11,
    kElevationFrom = 12,
    kElevationTo = 13,
    kOrbit = 14,
    kPull = 15,
    kLifeVariation = 16,
    kSizeVariation = 17,
    kHeightVariation = 18,
    kRateVariation = 19,
    kSpeedVariation = 20,
    kSpareVariation = 21,
    kForceWeightVariation = 22,
    kOpacityVariation = 23,
    kTurbulenceVariation = 24,
    kOrbitVariation = 25,
    kPullVariation = 26,
    kWeightVariation = 27,
    kSpinVariation = 28,
    kMeshSpinVariation = 29,
    kSizeOverLife = 30,
    kHeightOverLife = 31,
    kSpeedOverLife = 32,
    kSpinOverLife = 33,
    kMeshSpinOverLife = 34,
    kTurbulenceOverLife = 35,
    kForceWeightOverLife = 36,
    kWeightOverLife = 37,
    kOpacityOverLife = 39,
    kOrbitOverLife = 40,
    kPullOverLife = 41,
    // Curves 0 to 29 are sampled at the emitter's time on emission, those from 30 on at a
    // particle's life fraction. This sizes the array in CBirthValues, so a birth curve must stay
    // below it.
    kBirthCurves = 30
};

// Emitter curves.
enum EmitterCurve {
    kLifeFactor = 0,
    kRateFactor = 1,
    kOpacityFactor = 2,
    kSpinFactor = 3,
    kMeshSpinFactor = 4,
    kSpeedFactor = 5,
    kWeightFactor = 6,
    kSpareFactor = 7,
    kZoom = 8,
    kTintAmount = 9,
    kSizeFactor = 10,
    kTurbulenceFactor = 11,
    kForceFactor = 17,
    kOrbitFactor = 18,
    kPullFactor = 19
};

// Layer value × emitter factor, applied once per emission.
constexpr std::pair<int, int> kFactors[] = {
    {kLife, kLifeFactor},     {kSpin, kSpinFactor},   {kMeshSpin, kMeshSpinFactor},     {kSize, kSizeFactor},
    {kHeight, kSizeFactor},   {kSpeed, kSpeedFactor}, {kTurbulence, kTurbulenceFactor}, {kOpacity, kOpacityFactor},
    {kWeight, kWeightFactor}, {kSpare, kSpareFactor}, {kForceWeight, kForceFactor},     {kOrbit, kOrbitFactor},
    {kPull, kPullFactor}};

constexpr float kCurveUnitsPerSecond = 50.0f;
constexpr float kNoisePhaseStep = 0.1432f;
constexpr float kGravityScale = 25.0f;

float Vary(float value, float variation) { return variation != 0.0f ? ApplyVariation(value, variation) : value; }

// The result must not be a or b, because it is filled while both are still being read.
void Multiply(const float a[3][3], const float b[3][3], float out[3][3]) {
    for (int row = 0; row < 3; ++row) {
        for (int column = 0; column < 3; ++column) {
            out[row][column] = a[row][0] * b[0][column] + a[row][1] * b[1][column] + a[row][2] * b[2][column];
        }
    }
}

void Copy(const float from[3][3], float to[3][3]) { std::copy(&from[0][0], &from[0][0] + 9, &to[0][0]); }

// Rotation about x, then y, then z, by the three angles (radians).
void RotationFromAngles(const float angles[3], float out[3][3]) {
    const float cx = std::cos(angles[0]), sx = std::sin(angles[0]);
    const float cy = std::cos(angles[1]), sy = std::sin(angles[1]);
    const float cz = std::cos(angles[2]), sz = std::sin(angles[2]);
    const float x[3][3] = {{1, 0, 0}, {0, cx, -sx}, {0, sx, cx}};
    const float y[3][3] = {{cy, 0, sy}, {0, 1, 0}, {-sy, 0, cy}};
    const float z[3][3] = {{cz, -sz, 0}, {sz, cz, 0}, {0, 0, 1}};
    float zy[3][3];
    Multiply(z, y, zy);
    Multiply(zy, x, out);
}

}  // namespace

// Layer curve values of one emission, with signs and emitter factors applied; the births of a step
// share them, and Fill adds the variation of each particle.
struct CEmberParticleLayer::CBirthValues {
    float curve[kBirthCurves] = {};
    float rate = 0.0f;
};

CEmberParticleLayer::CEmberParticleLayer(CEmberParticleLayerPrototype* layerRecord, CEmberParticleEmitter* owner)
    : record(layerRecord), emitter(owner) {
    hasOwnRotation = record->rotation[0] != 0.0f || record->rotation[1] != 0.0f || record->rotation[2] != 0.0f;
    for (int i = 0; i < 3; ++i) ownRotation[i][i] = orientation[i][i] = 1.0f;
}

CEmberParticleLayer::~CEmberParticleLayer() { Restart(); }

void CEmberParticleLayer::Restart() {
    while (first != nullptr) FreeParticle(first);
    burstDone = false;
    emissionCarry = 0.0f;
}

// Puts the new particle at the head of the list. Its previous link is not written here, so the
// pool has to hand out records in which it is null.
CEmberParticle* CEmberParticleLayer::AddParticle() {
    CEmberParticle* particle = CEmberParticlePool::Allocate();
    particle->layer = this;
    particle->next = first;
    if (first != nullptr) first->previous = particle;
    first = particle;
    if (last == nullptr) last = particle;
    ++particleCount;
    return particle;
}

// Deletes the carried emitters, and so their particles, before the record returns to the pool. At
// an end of the list the unlinking writes first or last, so freeing the only particle leaves both
// null.
void CEmberParticleLayer::FreeParticle(CEmberParticle* particle) {
    for (const CEmberParticle::CAttached& attached : particle->attached) delete attached.emitter;
    (particle->previous != nullptr ? particle->previous->next : first) = particle->next;
    (particle->next != nullptr ? particle->next->previous : last) = particle->previous;
    --particleCount;
    CEmberParticlePool::Free(particle);
}

void CEmberParticleLayer::SelectFrame(int frame) {
    const CEmberParticleShape* shape = record->shape;
    if (shape != nullptr && !shape->frames.empty()) {
        const int lastFrame = static_cast<int>(shape->frames.size()) - 1;
        const CEmberParticleShapeFrame& chosen = shape->frames[static_cast<size_t>(std::clamp(frame, 0, lastFrame))];
        frameRect[0] = chosen.left;
        frameRect[1] = chosen.top;
        frameRect[2] = chosen.right;
        frameRect[3] = chosen.bottom;
        frameWidth = chosen.baseWidth;
        frameHeight = chosen.baseHeight;
    } else {
        frameRect[0] = frameRect[1] = 0.0f;
        frameRect[2] = frameRect[3] = 1.0f;
        frameWidth = frameHeight = 64.0f;
    }
    if (record->flipHorizontally) std::swap(frameRect[0], frameRect[2]);
    // 3D swaps top and bottom by itself, and the record's flip cancels that: the edges change
    // places when exactly one of the two is set.
    if (emitter->Is3D() != record->flipVertically) std::swap(frameRect[1], frameRect[3]);
    framePivot[0] = record->pivot[0];
    framePivot[1] = record->pivot[1];
}

void CEmberParticleLayer::Prepare(float time, float dt, bool emit) {
    if (emitter->Is3D()) UpdateOrientation();
    // An emitter whose carrier has died gives no more births, but its particles still age below.
    if (emitter->IsEmitting() && !(record->singleBurst && burstDone)) Emit(time, dt, emit);
    for (CEmberParticle* particle = first; particle != nullptr;) {
        // Read ahead, because Age may free the particle.
        CEmberParticle* next = particle->next;
        Age(*particle, time, dt);
        particle = next;
    }
}

void CEmberParticleLayer::UpdateOrientation() {
    hasOwnRotation = record->rotation[0] != 0.0f || record->rotation[1] != 0.0f || record->rotation[2] != 0.0f;
    const int32_t mode = record->orientationMode;
    // Mode 1 follows the matrix given to SetRotation, mode 2 the direction basis; in other modes
    // the base is not used.
    const float(*base)[3] = mode == 1 ? emitter->GetRotation() : emitter->GetDirectionBasis();
    if (!hasOwnRotation) {
        if (mode == 1 || mode == 2) Copy(base, orientation);
        return;
    }
    RotationFromAngles(record->rotation, ownRotation);
    if (mode == 1 || mode == 2) {
        Multiply(ownRotation, base, orientation);
    } else {
        Copy(ownRotation, orientation);
    }
}

void CEmberParticleLayer::Emit(float time, float dt, bool emit) {
    const float curveTime = time * kCurveUnitsPerSecond;
    CBirthValues values;
    for (int curve = 0; curve < kBirthCurves; ++curve) values.curve[curve] = record->curves[curve].GetValue(curveTime);
    if (record->uniformSize) {
        // Copied before the factors are applied, so that width and height are each scaled by the
        // size factor once.
        values.curve[kHeight] = values.curve[kSize];
        values.curve[kHeightVariation] = values.curve[kSizeVariation];
    }
    CEmberRandom& random = CEmberRandom::Instance();
    // The sign is drawn once per emission, so the births of one step share it.
    if (record->randomSpinSign && values.curve[kSpin] != 0.0f && (random.NextInt() & 1) != 0) {
        values.curve[kSpin] = -values.curve[kSpin];
    }
    if (record->randomOrbitSign && values.curve[kOrbit] != 0.0f && (random.NextInt() & 1) != 0) {
        values.curve[kOrbit] = -values.curve[kOrbit];
    }
    // The rate is missing from the table because CountBirths applies its factor; variations are
    // left unscaled.
    for (const auto& [layerCurve, emitterCurve] : kFactors)
        values.curve[layerCurve] *= emitter->GetCurveValue(emitterCurve);

    // Counted before the emit flag is looked at: a step with emit off still advances the carry,
    // and uses up a single burst.
    const int64_t count = CountBirths(values, dt);
    if (!emit || (values.curve[kLife] == 0.0f && values.curve[kLifeVariation] == 0.0f)) return;
    // Each counted birth fills every emission point: a count of 3 with 8 points asks for 24
    // particles.
    const int64_t points = std::min(CEmberEmissionShape::CountPoints(*emitter->GetRecord()), kMaxBirthsPerStep);
    int64_t births = 0;
    for (int64_t i = 0; i < count; ++i) {
        for (int64_t point = 0; point < points; ++point) {
            // The layer's cap is tested first, so reaching it takes nothing from the budget shared
            // by the emitter tree.
            if (births++ == kMaxBirthsPerStep || !emitter->TakeBirth()) return;
            GiveBirth(values, time, point);
        }
    }
}

// Turns the rate into whole births and keeps the rest for the next step. A rate of 24 and a dt of
// 0.0625 s give 1.5: one birth now and 0.5 carried, then 2.0 and two births. Truncation goes
// toward zero, so a total of −1.5 gives no birth and carries −0.5.
int64_t CEmberParticleLayer::CountBirths(const CBirthValues& values, float dt) {
    if (record->singleBurst) {
        burstDone = true;
        return std::clamp<int64_t>(record->burstCount, 0, kMaxBirthsPerStep);
    }
    float rate = values.curve[kRate] * emitter->GetCurveValue(kRateFactor);
    if (values.curve[kRateVariation] != 0.0f) rate = ApplyVariation(rate, values.curve[kRateVariation]);
    if (!std::isfinite(emissionCarry)) emissionCarry = 0.0f;
    const float total = dt * rate + emissionCarry;
    // The count is taken in double: a float total beyond the int range must not wrap.
    const double whole = std::isnan(total) ? 0.0 : std::trunc(static_cast<double>(total));
    // Too large a total yields the cap and drops the surplus instead of carrying it into later
    // steps; NaN, taken as 0 above, and negative infinity yield nothing.
    if (whole > static_cast<double>(kMaxBirthsPerStep) || !std::isfinite(total)) {
        emissionCarry = 0.0f;
        return whole > 0.0 ? kMaxBirthsPerStep : 0;
    }
    emissionCarry = total - static_cast<float>(whole);
    return whole > 0.0 ? static_cast<int64_t>(whole) : 0;
}

void CEmberParticleLayer::GiveBirth(const CBirthValues& values, float time, int64_t point) {
    CEmberParticle* particle = AddParticle();
    CEmberEmissionShape::CContext context;
    context.record = emitter->GetRecord();
    context.curveValues = emitter->GetCurveValues();
    context.emitterPosition = emitter->GetPosition();
    context.is3D = emitter->Is3D();
    context.directionMode = record->directionMode;
    context.directionAngle = record->directionAngle;
    context.elevationFrom = values.curve[kElevationFrom];
    context.elevationTo = values.curve[kElevationTo];
    CEmberBirthRecord birth = CEmberEmissionShape::Point(context, point);
    // Called before Fill copies the birth record, so positions and directions changed by the
    // callback become the particle's own.
    emitter->CallEmitCallback(birth.values);
    Fill(*particle, values, birth, time);
}

void CEmberParticleLayer::Fill(CEmberParticle& particle, const CBirthValues& values, const CEmberBirthRecord& birth,
                               float time) {
    CEmberRandom& random = CEmberRandom::Instance();
    const float* v = birth.values;
    for (int axis = 0; axis < 3; ++axis) {
        particle.position[axis] = v[CEmberBirthRecord::kPosition + axis];
        particle.emitterPosition[axis] = v[CEmberBirthRecord::kEmitterPosition + axis];
        particle.offset[axis] = particle.position[axis] - particle.emitterPosition[axis];
        particle.direction[axis] = v[CEmberBirthRecord::kDirection + axis];
    }
    particle.angle = v[CEmberBirthRecord::kAngle];
    particle.zoom = emitter->GetCurveValue(kZoom);
    // Keeps 15 random bits, giving a phase from 0 to about 4692, so that particles read different
    // stretches of the noise.
    particle.noisePhase = static_cast<float>(random.NextInt() & 0x7FFF) * kNoisePhaseStep;
    std::copy(emitter->GetTint(), emitter->GetTint() + 4, particle.tintAtBirth);
    particle.tintAmount = emitter->GetCurveValue(kTintAmount);

    const float* c = values.curve;
    particle.baseLife = Vary(c[kLife], c[kLifeVariation]);
    particle.birthTime = time * kCurveUnitsPerSecond;
    particle.baseSpin = Vary(c[kSpin], c[kSpinVariation]);
    // Opacity 0.8 with variation 0.4 and a draw of 0.5 gives (1 − 0.2) × 0.8 = 0.64.
    particle.baseOpacity =
        c[kOpacityVariation] != 0.0f ? (1.0f - random.NextFloat() * c[kOpacityVariation]) * c[kOpacity] : c[kOpacity];
    particle.baseMeshSpin = Vary(c[kMeshSpin], c[kMeshSpinVariation]);
    particle.baseWidth = Vary(c[kSize], c[kSizeVariation]);
    // A second draw could make the sides differ, so uniform size reuses the varied width.
    particle.baseHeight = record->uniformSize ? particle.baseWidth : Vary(c[kHeight], c[kHeightVariation]);
    particle.baseSpeed = Vary(c[kSpeed], c[kSpeedVariation]);
    particle.baseTurbulence = Vary(c[kTurbulence], c[kTurbulenceVariation]);
    particle.baseWeight = Vary(c[kWeight], c[kWeightVariation]);
    particle.baseForceWeight = Vary(c[kForceWeight], c[kForceWeightVariation]);
    particle.baseOrbit = Vary(c[kOrbit], c[kOrbitVariation]);
    particle.basePull = Vary(c[kPull], c[kPullVariation]);
    particle.baseSpare = Vary(c[kSpare], c[kSpareVariation]);

    const CEmberParticleMeshList::CPick mesh = record->meshList.PickMesh();
    particle.meshInstance = mesh.instance;
    std::copy(mesh.axis, mesh.axis + 3, particle.meshAxis);
    particle.meshAngle = mesh.angle;
    particle.meshScale = mesh.scale;

    const CEmberParticleShape* shape = record->shape;
    if (shape != nullptr && shape->randomStart && !shape->frames.empty()) {
        particle.startFrame = static_cast<int>(random.NextInt() % shape->frames.size());
    }
    AttachSubEmitters(particle, 0, time);
}

// Creates the sub-emitters whose trigger matches. The particle owns them until FreeParticle, and
// the stored time becomes the zero of their clock.
void CEmberParticleLayer::AttachSubEmitters(CEmberParticle& particle, int32_t trigger, float time) {
    for (const auto& sub : record->subEmitters) {
        if (sub->subEmitterTrigger != trigger) continue;
        particle.attached.push_back({time, new CEmberParticleEmitter(sub.get(), emitter)});
    }
}

// Derives the current values from the base values and the life curves; false means the particle
// has been freed. Death takes two stages: on the first step past its life the particle is marked
// dead but stays, and on a later step it is freed once nothing it carries holds it.
bool CEmberParticleLayer::Age(CEmberParticle& particle, float time, float dt) {
    const float curveTime = time * kCurveUnitsPerSecond;
    const float age = curveTime - particle.birthTime;
    // Born at 2 s and seen at 3 s, a particle with a life of 200 units has age 50 and fraction
    // 0.25. Unlimited life keeps the fraction at 0, so the death branch is not reached.
    float fraction = record->unlimitedLife ? 0.0f : age / particle.baseLife;
    // Negated so that NaN, from age 0 over life 0, counts as the end of life too.
    if (!(fraction < 1.0f)) {
        if (particle.alive) {
            for (const CEmberParticle::CAttached& attached : particle.attached) {
                if (attached.emitter->GetRecord()->subEmitterTrigger == 0) attached.emitter->StopEmitting();
            }
            AttachSubEmitters(particle, 1, time);
            particle.alive = false;
        } else {
            // The hold time gives a fresh sub-emitter the chance to emit before an empty list
            // counts as finished. Freeing the carrier earlier would delete the sub-emitter's
            // particles with it.
            const bool held = std::any_of(particle.attached.begin(), particle.attached.end(), [&](const auto& a) {
                return time - a.attachTime < kAttachedHold || a.emitter->HasParticles();
            });
            if (!held) {
                FreeParticle(&particle);
                return false;
            }
        }
        if (std::isnan(fraction)) fraction = 1.0f;
    }

    const CEmberCurve* curves = record->curves;
    const float sizeOverLife = curves[kSizeOverLife].GetValue(fraction);
    const float heightOverLife = record->uniformSize ? sizeOverLife : curves[kHeightOverLife].GetValue(fraction);
    const CEmberColorCurve& gradient = record->colorCurve;
    float* color = particle.color;
    if (!gradient.IsRandom()) {
        // Read at the age itself, so the colour goes on changing under unlimited life, where the
        // fraction stays 0.
        gradient.GetColor(age / particle.baseLife, &color[0], &color[1], &color[2], &color[3]);
    } else if (!particle.colorChosen) {
        gradient.GetColor(CEmberRandom::Instance().NextFloat(), &color[0], &color[1], &color[2], &color[3]);
        particle.colorChosen = true;
    }
    particle.speed = particle.baseSpeed * curves[kSpeedOverLife].GetValue(fraction);
    particle.spin = particle.baseSpin * curves[kSpinOverLife].GetValue(fraction);
    particle.meshSpin = particle.baseMeshSpin * curves[kMeshSpinOverLife].GetValue(fraction);
    particle.width = particle.baseWidth * sizeOverLife * particle.zoom;
    particle.height = particle.baseHeight * heightOverLife * particle.zoom;
    particle.turbulence = particle.baseTurbulence * curves[kTurbulenceOverLife].GetValue(fraction);
    particle.forceWeight = particle.baseForceWeight * curves[kForceWeightOverLife].GetValue(fraction);
    particle.opacity = particle.baseOpacity * curves[kOpacityOverLife].GetValue(fraction);
    particle.orbit = particle.baseOrbit * curves[kOrbitOverLife].GetValue(fraction);
    particle.pull = particle.basePull * curves[kPullOverLife].GetValue(fraction);

    const CEmberParticleShape* shape = record->shape;
    particle.frame = shape != nullptr && shape->frames.size() > 1
                         ? shape->GetFrameIndex(age / kCurveUnitsPerSecond, particle.startFrame)
                         : 0;

    // Scaled to steps of 1/50 s: weight 0.01 with curve value 1 and dt 0.02 s gives 0.01 × 25 × 1
    // = 0.25. It adds up in the direction, so its effect on the position also grows with speed.
    const float gravity =
        particle.baseWeight * curves[kWeightOverLife].GetValue(fraction) * kGravityScale * (dt * kCurveUnitsPerSecond);
    if (emitter->Is3D()) {
        particle.direction[2] -= gravity;
    } else {
        particle.direction[1] += gravity;
    }
    for (const CEmberParticle::CAttached& attached : particle.attached) {
        // Sub-emitters get the position from before this step's Move. One attached at 2 s sees 0.5
        // at time 2.5; stopped ones still age their particles here, although emit is true.
        attached.emitter->Prepare(time - attached.attachTime, dt, particle.position[0], particle.position[1],
                                  particle.position[2], true);
    }
    return true;
}

void CEmberParticleLayer::Move(float time, float dt) {
    const float curveTime = time * kCurveUnitsPerSecond;
    const bool is3D = emitter->Is3D();
    const float* force = emitter->GetExternalForceVector();
    const bool collide = !emitter->GetColliders().empty();
    int index = 0;
    for (CEmberParticle* particle = first; particle != nullptr; particle = particle->next, ++index) {
        CEmberParticle& p = *particle;
        float velocity[3];
        for (int axis = 0; axis < 3; ++axis) velocity[axis] = p.speed * p.direction[axis] + p.forceWeight * force[axis];
        // On the collider branch turbulence is not applied.
        if (collide) {
            MoveWithColliders(p, velocity, time, dt, index);
        } else {
            float noise[3] = {};
            if (p.turbulence != 0.0f) {
                const float scale = p.turbulence * 0.01f;
                const float start = 0.05f * curveTime + p.noisePhase;
                const float span = 0.05f * kCurveUnitsPerSecond * dt;
                // The integrated noise lengthens or shortens the step per axis, so an axis without
                // velocity stays still. The shifts of 450 and 940 let y and z read other stretches
                // than x; a dt of 0.02 s spans 0.05.
                noise[0] = NoiseIntegral(start, start + span) * scale;
                noise[1] = NoiseIntegral(start + 450.0f, start + 450.0f + span) * scale;
                if (is3D) noise[2] = NoiseIntegral(start + 940.0f, start + 940.0f + span) * scale;
            }
            for (int axis = 0; axis < 3; ++axis) p.position[axis] += (dt + noise[axis]) * velocity[axis] * p.zoom;
        }
        // Orbit and pull work in the x-y plane about the emitter position stored at birth and
        // leave z alone; they act after any collision.
        if (p.orbit != 0.0f || p.pull != 0.0f) {
            float dx = p.position[0] - p.emitterPosition[0];
            float dy = p.position[1] - p.emitterPosition[1];
            if (p.orbit != 0.0f) {
                const float a = dt * p.orbit;
                const float turnedX = dx * std::cos(a) - dy * std::sin(a);
                dy = dy * std::cos(a) + dx * std::sin(a);
                dx = turnedX;
                if (record->orientationMode != 1) p.angle += a;
            }
            if (p.pull != 0.0f) {
                // A pull of 5 at dt 0.02 s leaves 0.9 of the distance: 10 becomes 9.
                dx *= 1.0f - dt * p.pull;
                dy *= 1.0f - dt * p.pull;
            }
            p.position[0] = p.emitterPosition[0] + dx;
            p.position[1] = p.emitterPosition[1] + dy;
        }
        p.angle += dt * p.spin;
        p.meshAngle += dt * p.meshSpin;
        for (const CEmberParticle::CAttached& attached : p.attached)
            attached.emitter->Move(time - attached.attachTime, dt);
    }
}

// Goes through the step from hit to hit: each pass finds the earliest collision in the remaining
// time, takes over the state that collider leaves, and continues with the rest. With dt 0.02 s and
// a hit at 0.005 s, 0.015 s remain. The velocity is local to the step, so a bounce lasts beyond it
// through the direction alone.
void CEmberParticleLayer::MoveWithColliders(CEmberParticle& particle, const float velocity[3], float time, float dt,
                                            int index) {
    float remaining = dt;
    float w[3];
    for (int axis = 0; axis < 3; ++axis) w[axis] = velocity[axis] * particle.zoom;
    const IEmberParticleCollider* lastHit = nullptr;
    for (int hits = 0; hits < kMaxCollisionsPerStep && remaining > 0.0f; ++hits) {
        IEmberParticleCollider* earliest = nullptr;
        float earliestTime = 0.0f;
        float state[3][3] = {};
        for (IEmberParticleCollider* collider : emitter->GetColliders()) {
            // The collider just hit is left out of the next search, or it could catch the particle
            // again on the spot.
            if (collider == lastHit) continue;
            float position[3], velocityCopy[3], direction[3];
            std::copy(particle.position, particle.position + 3, position);
            std::copy(w, w + 3, velocityCopy);
            std::copy(particle.direction, particle.direction + 3, direction);
            float hitTime = 0.0f;
            if (!collider->Collide(time, position, velocityCopy, direction, remaining, particle.width, 0, index,
                                   &hitTime, 0)) {
                continue;
            }
            // Keeps the remaining time from growing or falling below zero, whatever time is
            // reported.
            hitTime = std::isnan(hitTime) ? 0.0f : std::clamp(hitTime, 0.0f, remaining);
            // On equal times the collider added first wins.
            if (earliest != nullptr && hitTime >= earliestTime) continue;
            earliest = collider;
            earliestTime = hitTime;
            std::copy(position, position + 3, state[0]);
            std::copy(velocityCopy, velocityCopy + 3, state[1]);
            std::copy(direction, direction + 3, state[2]);
        }
        if (earliest == nullptr) break;
        std::copy(state[0], state[0] + 3, particle.position);
        std::copy(state[1], state[1] + 3, w);
        std::copy(state[2], state[2] + 3, particle.direction);
        time += earliestTime;
        remaining -= earliestTime;
        lastHit = earliest;
    }
    // Without a hit this is the whole step; after the last allowed hit the rest is flown without
    // further tests.
    if (remaining > 0.0f) {
        for (int axis = 0; axis < 3; ++axis) particle.position[axis] += remaining * w[axis];
    }
}

}  // namespace EmberParticles
