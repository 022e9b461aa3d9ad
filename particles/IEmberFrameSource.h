#pragma once

#include "particles/ITexture.h"

namespace EmberParticles {

// Frames of a shape supplied by the host's image provider.
class IEmberFrameSource {
public:
    virtual ~IEmberFrameSource() = default;
    virtual int GetFrameCount(const char* shapeName) = 0;
    // A texture of the frame; fills the picture size and the frame's texture rectangle.
    virtual EmberGraphics::ITexture* CreateFrameTexture(const char* shapeName, int frame, int* width, int* height,
                                                        float* uMin, float* vMin, float* uMax, float* vMax) = 0;
};

}  // namespace EmberParticles
