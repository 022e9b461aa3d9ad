#pragma once

#include "particles/IEmberParticleEmitter.h"

namespace EmberParticles {

// Live emitters of one file that the host draws together (IEmberFile::RenderEmitters).
class IEmberEmitterList {
public:
    virtual int GetCount() = 0;
    virtual IEmberParticleEmitter* Get(int index) = 0;

protected:
    ~IEmberEmitterList() = default;
};

}  // namespace EmberParticles
