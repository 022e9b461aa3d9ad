#pragma once

#include "particles/IEmberEmitterList.h"
#include "particles/IEmberParticleEmitter.h"

namespace EmberParticles {

// A loaded effect file.
class IEmberFile {
public:
    virtual void CreateTextures() = 0;
    virtual void DestroyTextures() = 0;
    // A new live emitter from the named record, owned by the caller; throws CEmberException
    // "Unable to find Ember emitter '%s'" for a name the file lacks.
    virtual IEmberParticleEmitter* CreateEmitter(const char* name) = 0;
    virtual int GetNumEmitters() = 0;
    // The record of that exact name, or null (also for a null name).
    virtual IEmberParticleEmitter* FindEmitter(const char* name) = 0;
    // The record at 0 <= index < GetNumEmitters().
    virtual IEmberParticleEmitter* GetEmitter(int index) = 0;
    virtual void RestoreTextures() = 0;
    virtual void RenderEmitters(IEmberEmitterList* list) = 0;
    virtual ~IEmberFile() = default;
    virtual void GetTextureMemory(int* a, int* b) = 0;
    virtual void SetUserData(void* data) = 0;
    virtual void* GetUserData() = 0;
};

}  // namespace EmberParticles
