#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "particles/CEmberAse.h"
#include "particles/CEmberParticleEmitterPrototype.h"
#include "particles/CEmberParticleShape.h"
#include "particles/IEmberFile.h"
#include "particles/files/CAbstractFile.h"

namespace EmberParticles {

class CEmberParticleLibrary;

// A loaded effect file: its embedded scene, shapes and emitter records.
class CEmberFile : public IEmberFile {
public:
    static constexpr int32_t kMagic = 0x52424D45;  // "EMBR"

    explicit CEmberFile(CEmberParticleLibrary* library);
    ~CEmberFile() override;
    CEmberFile(const CEmberFile&) = delete;
    CEmberFile& operator=(const CEmberFile&) = delete;

    // Reads the whole file from the stream's position. Throws CEmberException for a wrong
    // magic or version, Engine::CException for data that ends early or claims more bytes
    // than are left, and CEmberReader::CCorrupt for impossible values. Does not test that
    // the stream ends after the trailer (the library does).
    void Load(Engine::CAbstractFile& stream);

    void CreateTextures() override;
    void DestroyTextures() override;
    IEmberParticleEmitter* CreateEmitter(const char* name) override;
    int GetNumEmitters() override { return static_cast<int>(emitters_.size()); }
    IEmberParticleEmitter* FindEmitter(const char* name) override;
    IEmberParticleEmitter* GetEmitter(int index) override { return emitters_[static_cast<size_t>(index)].get(); }
    void RestoreTextures() override;
    void RenderEmitters(IEmberEmitterList* list) override;
    void GetTextureMemory(int* a, int* b) override;
    void SetUserData(void* data) override { userData_ = data; }
    void* GetUserData() override { return userData_; }

    CEmberParticleLibrary* GetLibrary() const { return library_; }
    int32_t GetVersion() const { return version_; }
    CEmberAse& GetScene() { return scene_; }
    int GetNumShapes() const { return static_cast<int>(shapes_.size()); }
    CEmberParticleShape* GetShape(int index) const { return shapes_[static_cast<size_t>(index)].get(); }
    // The first shape with the id, or null.
    CEmberParticleShape* FindShape(int32_t id) const;
    CEmberParticleEmitterPrototype* GetEmitterRecord(int index) const {
        return emitters_[static_cast<size_t>(index)].get();
    }

private:
    void ReadHeader(CEmberReader& reader);
    void FreeUnusedShapeFrames();
    template <typename Visit>
    void ForEachFrameTexture(Visit visit);

    CEmberParticleLibrary* library_;
    int32_t version_ = 0;
    CEmberAse scene_;
    std::vector<std::unique_ptr<CEmberParticleShape>> shapes_;
    std::vector<std::unique_ptr<CEmberParticleEmitterPrototype>> emitters_;
    void* userData_ = nullptr;
};

}  // namespace EmberParticles
