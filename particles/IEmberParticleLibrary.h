/*
 * Gives the host one abstract interface to set up the kit, load effect files and shut it down.
 */
#pragma once

#include "particles/IDevice.h"
#include "particles/IEmberFile.h"
#include "particles/IEmberFileIO.h"
#include "particles/IEmberImageProvider.h"

namespace EmberParticles {

// The kit's entry point, one per host device (NewParticleLibrary).
class IEmberParticleLibrary {
public:
    virtual IEmberFile* LoadEmberFile(IEmberFileIO* stream) = 0;
    virtual IEmberFile* LoadEmberFile(const char* path) = 0;
    virtual void Init(EmberGraphics::IDevice* device, IEmberImageProvider* provider) = 0;
    // EmberLibrary calls it in its destructor, just before DeleteParticleLibrary.
    virtual void Done() = 0;
    virtual int GetBatchSize() = 0;
    virtual ~IEmberParticleLibrary() = default;
};

}  // namespace EmberParticles
