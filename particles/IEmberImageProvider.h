#pragma once

#include "particles/IEmberFrameSource.h"

namespace EmberParticles {

// The host's optional supplier of shape frames. Empty names are passed as null.
class IEmberImageProvider {
public:
    virtual IEmberFrameSource* OpenSource(const char* sourceName, const char* shapeName) = 0;
    // Called when the file that opened the source is destroyed.
    virtual void CloseSource(IEmberFrameSource* source) = 0;

protected:
    ~IEmberImageProvider() = default;
};

}  // namespace EmberParticles
