/*
 * Describes a layer as stored data, which running layers point to through their record pointer.
 * The record owns its curves, mesh list and nested emitter records, while library, file, owner and
 * shape are plain pointers it never deletes. Nested emitters point back to their layer, which
 * makes a tree.
 */
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "particles/CEmberColorCurve.h"
#include "particles/CEmberCurve.h"
#include "particles/CEmberParticleMeshList.h"
#include "particles/CEmberReader.h"
#include "particles/CString.h"

namespace EmberParticles {

class CEmberFile;
class CEmberParticleEmitterPrototype;
class CEmberParticleLibrary;
class CEmberParticleShape;

// A particle layer of an emitter record, with the sub-emitters attached to its particles.
class CEmberParticleLayerPrototype {
public:
    // The index lists in Read and its helpers together fill each slot from 0 to 41 once; a new
    // slot needs a matching read or a default.
    static constexpr int kCurveCount = 42;

    // Layer flags of the file.
    static constexpr int32_t kSingleBurst = 1 << 0;
    static constexpr int32_t kUnlimitedLife = 1 << 1;
    static constexpr int32_t kRandomSpinSign = 1 << 2;
    static constexpr int32_t kRandomOrbitSign = 1 << 4;
    // Read inverted: a set bit clears uniformSize.
    static constexpr int32_t kSeparateHeight = 1 << 5;

    CEmberParticleLayerPrototype(CEmberFile* file, CEmberParticleEmitterPrototype* owner);
    ~CEmberParticleLayerPrototype();
    // Not copyable, since nested emitter records are owned uniquely and are constructed with this
    // object's address.
    CEmberParticleLayerPrototype(const CEmberParticleLayerPrototype&) = delete;
    CEmberParticleLayerPrototype& operator=(const CEmberParticleLayerPrototype&) = delete;

    // `depth` is the nesting of the owner record (0 at top level).
    void Read(CEmberReader& reader, int depth);

    CEmberParticleLibrary* library = nullptr;
    CEmberFile* file = nullptr;
    CEmberParticleEmitterPrototype* owner = nullptr;
    CEmberCurve curves[kCurveCount];
    bool additive = true;
    bool flipHorizontally = false;
    bool flipVertically = false;
    bool singleBurst = false;
    bool unlimitedLife = false;
    bool randomSpinSign = false;
    bool randomOrbitSign = false;
    bool uniformSize = true;
    bool newestFirst = false;
    float followEmitter = 0.0f;
    // Read appends here without clearing, so a record should be read only once.
    std::vector<std::unique_ptr<CEmberParticleEmitterPrototype>> subEmitters;
    Engine::CString name;
    int32_t orientationMode = 1;
    float rotation[3] = {};
    bool sourceAlpha = true;
    int32_t burstCount = 1;
    CEmberParticleMeshList meshList;
    float pivot[2] = {};
    int32_t directionMode = 0;
    int32_t directionAngle = 0;
    CEmberColorCurve colorCurve;
    // Null when the file names no shape for the layer, so test it before use.
    CEmberParticleShape* shape = nullptr;

private:
    void ReadFlags(int32_t flags);
    void ReadCurves(CEmberReader& reader);
    void ReadSubEmitters(CEmberReader& reader, int depth);
};

}  // namespace EmberParticles
