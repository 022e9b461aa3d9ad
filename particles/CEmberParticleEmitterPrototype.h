#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "particles/CEmberCurve.h"
#include "particles/CEmberParticleLayerPrototype.h"
#include "particles/CEmberReader.h"
#include "particles/CString.h"
#include "particles/IEmberParticleEmitter.h"
#include "particles/IEmberParticleEmitterPrototype.h"

namespace EmberParticles {

class CEmberFile;
class CEmberParticleLibrary;

// An emitter record of an effect file: a top-level emitter, or a sub-emitter held by a
// layer. As an IEmberParticleEmitter it answers with its record values and ignores the
// operations of live emitters.
class CEmberParticleEmitterPrototype : public IEmberParticleEmitterPrototype, public IEmberParticleEmitter {
public:
    static constexpr int kCurveCount = 20;
    static constexpr int kShapeWidthCurve = 15;
    static constexpr int kShapeHeightCurve = 16;
    static constexpr int32_t k3DFlag = 1;

    // A sub-emitter when `parentLayer` is set.
    CEmberParticleEmitterPrototype(CEmberFile* file, CEmberParticleLayerPrototype* parentLayer);
    ~CEmberParticleEmitterPrototype() override;
    CEmberParticleEmitterPrototype(const CEmberParticleEmitterPrototype&) = delete;
    CEmberParticleEmitterPrototype& operator=(const CEmberParticleEmitterPrototype&) = delete;

    // `depth` is 0 for a top-level record and grows by one per sub-emitter level.
    void Read(CEmberReader& reader, int depth);

    int GetNumLayers() const override { return static_cast<int>(layers.size()); }
    CEmberParticleLayerPrototype* GetLayer(int index) const override {
        return layers[static_cast<size_t>(index)].get();
    }

    // Inert operations of live emitters.
    void Restart() override {}
    int RenderParticles(int, bool) override { return 0; }
    int Render() override { return 0; }
    void Prepare(float, float, float, float, float, bool) override {}
    void PrepareInPlace(float, float) override {}
    void Move(float, float) override {}
    void SetRotation(const float*) override {}
    void SetTransform(const float*) override {}
    void SetColorFactor(float, float, float, float) override {}
    void GetColorFactor(float*, float*, float*, float*) override {}
    bool HasParticles() override { return false; }
    int GetNumParticles() override { return 0; }
    void AddCollider(IEmberParticleCollider*) override {}
    void SetOffset(float, float, float) override {}
    void GetOffset(float*, float*, float*) override {}
    void SetScale(float) override {}
    float GetScale() override { return 1.0f; }
    void SetEmitCallback(EmberEmitCallback, void*) override {}
    void GetOffsetVector(float[3]) override {}
    float GetFrameRate() override { return 50.0f; }

    // The record's own values.
    bool Is3D() override;  // the flag of the top-level record of the chain
    const char* GetName() override { return name.IsEmpty() ? nullptr : name.GetString(); }
    void SetExternalForce(float x, float y, float z) override;
    void GetExternalForce(float* x, float* y, float* z) override;
    void SetTintColor(float r, float g, float b, float a) override;
    void GetTintColor(float* r, float* g, float* b, float* a) override;
    void SetUserData(void* data) override { userData = data; }
    void* GetUserData() override { return userData; }
    float GetDuration() override { return duration; }
    bool IsInfinite() override;

    CEmberParticleLayerPrototype* parentLayer = nullptr;
    CEmberParticleEmitterPrototype* parentRecord = nullptr;
    CEmberFile* file = nullptr;
    float tint[4] = {0.5f, 0.5f, 0.5f, 1.0f};
    CEmberCurve curves[kCurveCount];
    Engine::CString name;
    bool reverseDirection = false;
    bool bothDirections = true;
    bool uniformEmission = false;
    int32_t pointCount1 = 1;
    int32_t pointCount2 = 1;
    float externalForce[3] = {};
    CEmberParticleLibrary* library = nullptr;
    std::vector<std::unique_ptr<CEmberParticleLayerPrototype>> layers;
    int32_t shapeType = 0;          // 0 point, 1 line, 2 circle, 3 disc, 4 rectangle
    int32_t subEmitterTrigger = 0;  // 0 at the particle's birth, 1 at its death
    float duration = 100.0f;
    bool is3D = false;
    void* userData = nullptr;

private:
    void ReadCurves(CEmberReader& reader);
    void ReadLayers(CEmberReader& reader, int depth);
};

}  // namespace EmberParticles
