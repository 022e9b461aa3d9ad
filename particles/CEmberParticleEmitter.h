#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "particles/CEmberParticleEmitterPrototype.h"
#include "particles/CEmberParticleLayer.h"
#include "particles/IEmberParticleCollider.h"
#include "particles/IEmberParticleEmitter.h"

namespace EmberParticles {

class CEmberFile;
class CEmberParticleLibrary;

// A live emitter made from one emitter record; owns the particles of its layers. It must
// be deleted before its file.
class CEmberParticleEmitter : public IEmberParticleEmitter {
public:
    // Births one Prepare of a root emitter may cause, sub-emitters at every depth
    // included: each layer step is capped, but sub-emitters born in the same step would
    // otherwise multiply the caps.
    static constexpr int64_t kMaxBirthsPerEmitterStep = 16384;

    // `parent` is the emitter whose particle carries this one (null at top level).
    CEmberParticleEmitter(CEmberParticleEmitterPrototype* record, CEmberParticleEmitter* parent);
    ~CEmberParticleEmitter() override;
    CEmberParticleEmitter(const CEmberParticleEmitter&) = delete;
    CEmberParticleEmitter& operator=(const CEmberParticleEmitter&) = delete;

    void Restart() override;
    int RenderParticles(int maxParticles, bool randomSubset) override;
    int Render() override;
    void Prepare(float time, float dt, float x, float y, float z, bool emit) override;
    void PrepareInPlace(float time, float dt) override;
    void Move(float time, float dt) override;
    bool Is3D() override { return record_->Is3D(); }
    const char* GetName() override { return record_->GetName(); }
    void SetRotation(const float* matrix) override;
    void SetTransform(const float* matrix) override;
    void SetExternalForce(float x, float y, float z) override;
    void GetExternalForce(float* x, float* y, float* z) override;
    void SetTintColor(float r, float g, float b, float a) override;
    void GetTintColor(float* r, float* g, float* b, float* a) override;
    void SetColorFactor(float r, float g, float b, float a) override;
    void GetColorFactor(float* r, float* g, float* b, float* a) override;
    bool HasParticles() override;
    int GetNumParticles() override;
    void AddCollider(IEmberParticleCollider* collider) override { colliders_.push_back(collider); }
    void SetOffset(float x, float y, float z) override;
    void GetOffset(float* x, float* y, float* z) override;
    void SetScale(float scale) override { scale_ = scale; }
    float GetScale() override { return scale_; }
    void SetEmitCallback(EmberEmitCallback callback, void* user) override;
    void SetUserData(void* data) override { userData_ = data; }
    void* GetUserData() override { return userData_; }
    float GetDuration() override { return record_->duration; }
    bool IsInfinite() override { return record_->IsInfinite(); }
    void GetOffsetVector(float offset[3]) override;
    float GetFrameRate() override { return 50.0f; }

    CEmberParticleEmitterPrototype* GetRecord() const { return record_; }
    CEmberParticleLibrary* GetLibrary() const { return library_; }
    CEmberFile* GetFile() const { return file_; }
    // The emitter curve's value at the last Prepare.
    float GetCurveValue(int curve) const { return curveValues_[curve]; }
    const float* GetCurveValues() const { return curveValues_; }
    // False once the particle that carries this sub-emitter has died.
    bool IsEmitting() const { return emitting_; }
    CEmberParticleEmitter* GetParent() const { return parent_; }
    int GetNumLayers() const { return static_cast<int>(layers_.size()); }
    CEmberParticleLayer* GetLayer(int index) const { return layers_[static_cast<size_t>(index)].get(); }
    const float (*GetRotation() const)[3] { return rotation_; }
    const float (*GetTransform() const)[4] { return transform_; }
    bool IsTransformIdentity() const { return transformIsIdentity_; }
    // The top of the chain of emitters carried by particles.
    const CEmberParticleEmitter& GetRoot() const { return parent_ == nullptr ? *this : parent_->GetRoot(); }
    const float* GetPosition() const { return position_; }
    const float (*GetDirectionBasis() const)[3] { return directionBasis_; }
    const float* GetExternalForceVector() const { return externalForce_; }
    const float* GetTint() const { return tint_; }
    const float* GetColorFactorVector() const { return colorFactor_; }
    const float* GetDrawOffset() const { return offset_; }
    const std::vector<IEmberParticleCollider*>& GetColliders() const { return colliders_; }
    // Hands a new particle's ten floats to the emit callback, when one is set.
    void CallEmitCallback(float* particle) const {
        if (emitCallback_ != nullptr) emitCallback_(particle, callbackUser_);
    }
    // The particle carrying this emitter has died.
    void StopEmitting() { emitting_ = false; }
    // Takes one birth from the budget that the root emitter's Prepare shares with every
    // emitter attached below it; false when the budget is spent.
    bool TakeBirth();

private:
    template <typename Visit>
    void ForEachAttached(Visit visit);
    void BuildDirectionBasis();

    CEmberParticleEmitterPrototype* record_;
    float tint_[4];
    float colorFactor_[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    float scale_ = 1.0f;
    float offset_[3] = {};
    float curveValues_[CEmberParticleEmitterPrototype::kCurveCount] = {};
    float directionBasis_[3][3] = {};
    float position_[3] = {};
    bool emit_ = true;
    int64_t birthBudget_ = kMaxBirthsPerEmitterStep;
    float externalForce_[3];
    bool emitting_ = true;
    float rotation_[3][3] = {};
    CEmberParticleLibrary* library_;
    CEmberFile* file_;
    std::vector<IEmberParticleCollider*> colliders_;
    CEmberParticleEmitter* parent_;
    EmberEmitCallback emitCallback_ = nullptr;
    void* callbackUser_ = nullptr;
    void* userData_ = nullptr;
    float transform_[3][4] = {};
    bool transformIsIdentity_ = true;
    std::vector<std::unique_ptr<CEmberParticleLayer>> layers_;
};

}  // namespace EmberParticles
