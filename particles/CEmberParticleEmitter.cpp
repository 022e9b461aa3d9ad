/*
 * Drives the layers of a live emitter: Prepare stores the position, samples the emitter curves and
 * lets each layer emit and age, Move then displaces the particles, and rendering draws layer after
 * layer. Particles can carry further emitters, so emitters form a tree; the layers prepare and
 * move the attached ones, while rotation and particle counts go down the tree from here. The root
 * holds the birth budget for the whole tree. Force, tint and rotation are stored values that the
 * layers read during their own steps.
 */
#include "particles/CEmberParticleEmitter.h"

#include <cstring>

#include "particles/CEmberParticleRenderer.h"
#include "particles/EmberFloats.h"

namespace EmberParticles {

namespace {

constexpr float kIdentity34[3][4] = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}};
constexpr float kIdentity33[3][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};

}  // namespace

// Tint and force are copied, so later changes to the record's values don't reach this emitter;
// record, library and file are only pointed to.
CEmberParticleEmitter::CEmberParticleEmitter(CEmberParticleEmitterPrototype* record, CEmberParticleEmitter* parent)
    : record_(record), library_(record->library), file_(record->file), parent_(parent) {
    std::memcpy(tint_, record->tint, sizeof(tint_));
    std::memcpy(externalForce_, record->externalForce, sizeof(externalForce_));
    std::memcpy(transform_, kIdentity34, sizeof(transform_));
    for (int i = 0; i < 3; ++i) rotation_[i][i] = directionBasis_[i][i] = 1.0f;
    colliders_.reserve(4);
    for (const auto& layer : record->layers)
        layers_.push_back(std::make_unique<CEmberParticleLayer>(layer.get(), this));
}

// Destroying the layers frees their particles, and with them the emitters these carry, level by
// level.
CEmberParticleEmitter::~CEmberParticleEmitter() = default;

// Visits the emitters carried by this emitter's own particles; deeper levels are reached when the
// visitor calls the same method on the attached emitter.
template <typename Visit>
void CEmberParticleEmitter::ForEachAttached(Visit visit) {
    for (const auto& layer : layers_) {
        for (CEmberParticle* particle = layer->first; particle != nullptr; particle = particle->next) {
            for (const CEmberParticle::CAttached& attached : particle->attached) visit(*attached.emitter);
        }
    }
}

void CEmberParticleEmitter::Restart() {
    for (const auto& layer : layers_) layer->Restart();
}

int CEmberParticleEmitter::RenderParticles(int maxParticles, bool randomSubset) {
    int drawn = 0;
    // Each layer gets the full limit; what one layer draws is not taken off the next one's.
    for (const auto& layer : layers_)
        drawn += CEmberParticleRenderer(*library_).Draw(*layer, maxParticles, randomSubset);
    return drawn;
}

int CEmberParticleEmitter::Render() {
    if (colorFactor_[3] == 0.0f) return 0;
    return RenderParticles(-1, false);
}

void CEmberParticleEmitter::Prepare(float time, float dt, float x, float y, float z, bool emit) {
    SetFloats(position_, x, y, z);
    emit_ = emit;
    // Only the root refills the budget; a refill by an attached emitter would undo the common
    // limit.
    if (parent_ == nullptr) birthBudget_ = kMaxBirthsPerEmitterStep;
    BuildDirectionBasis();
    const float curveTime = time * GetFrameRate();
    for (int curve = 0; curve < CEmberParticleEmitterPrototype::kCurveCount; ++curve) {
        // Sampled before the layers run, since their births read these values; 2 s is curve time
        // 100.
        curveValues_[curve] = record_->curves[curve].GetValue(curveTime);
    }
    for (const auto& layer : layers_) layer->Prepare(time, dt, emit);
}

// Rows: the emitter direction and two axes square to it. The emitter has no direction of
// its own, so the direction is always (1, 0, 0) and the basis the identity.
void CEmberParticleEmitter::BuildDirectionBasis() {
    std::memcpy(directionBasis_, kIdentity33, sizeof(directionBasis_));
}

bool CEmberParticleEmitter::TakeBirth() {
    if (parent_ != nullptr) return parent_->TakeBirth();
    if (birthBudget_ <= 0) return false;
    --birthBudget_;
    return true;
}

// Repeats Prepare with the position and emit flag of the last Prepare.
void CEmberParticleEmitter::PrepareInPlace(float time, float dt) {
    Prepare(time, dt, position_[0], position_[1], position_[2], emit_);
}

void CEmberParticleEmitter::Move(float time, float dt) {
    for (const auto& layer : layers_) layer->Move(time, dt);
}

void CEmberParticleEmitter::SetRotation(const float* matrix) {
    for (int row = 0; row < 3; ++row) {
        // Steps of 4 skip the translation of a 3 × 4 matrix: elements 0–2, 4–6 and 8–10 are taken.
        for (int column = 0; column < 3; ++column) rotation_[row][column] = matrix[row * 4 + column];
    }
    // Reaches the sub-emitters attached now; one born later starts with the identity until the
    // next call.
    ForEachAttached([matrix](CEmberParticleEmitter& attached) { attached.SetRotation(matrix); });
}

void CEmberParticleEmitter::SetTransform(const float* matrix) {
    std::memcpy(transform_, matrix, sizeof(transform_));
    // NOLINTNEXTLINE(bugprone-suspicious-memory-comparison): only the exact identity counts.
    transformIsIdentity_ = std::memcmp(transform_, kIdentity34, sizeof(transform_)) == 0;
}

void CEmberParticleEmitter::SetExternalForce(float x, float y, float z) { SetFloats(externalForce_, x, y, z); }

void CEmberParticleEmitter::GetExternalForce(float* x, float* y, float* z) { GetFloats(externalForce_, x, y, z); }

void CEmberParticleEmitter::SetTintColor(float r, float g, float b, float a) { SetFloats(tint_, r, g, b, a); }

void CEmberParticleEmitter::GetTintColor(float* r, float* g, float* b, float* a) { GetFloats(tint_, r, g, b, a); }

void CEmberParticleEmitter::SetColorFactor(float r, float g, float b, float a) { SetFloats(colorFactor_, r, g, b, a); }

void CEmberParticleEmitter::GetColorFactor(float* r, float* g, float* b, float* a) {
    GetFloats(colorFactor_, r, g, b, a);
}

// Own layers suffice: sub-emitters hang on particles of these lists, so without such particles
// there are none.
bool CEmberParticleEmitter::HasParticles() {
    for (const auto& layer : layers_) {
        if (layer->first != nullptr) return true;
    }
    return false;
}

int CEmberParticleEmitter::GetNumParticles() {
    int count = 0;
    for (const auto& layer : layers_) count += layer->particleCount;
    ForEachAttached([&count](CEmberParticleEmitter& attached) { count += attached.GetNumParticles(); });
    return count;
}

void CEmberParticleEmitter::SetOffset(float x, float y, float z) { SetFloats(offset_, x, y, z); }

void CEmberParticleEmitter::GetOffset(float* x, float* y, float* z) { GetFloats(offset_, x, y, z); }

void CEmberParticleEmitter::GetOffsetVector(float offset[3]) { std::memcpy(offset, offset_, sizeof(offset_)); }

void CEmberParticleEmitter::SetEmitCallback(EmberEmitCallback callback, void* user) {
    emitCallback_ = callback;
    callbackUser_ = user;
}

}  // namespace EmberParticles
