#pragma once

#include "particles/IDeviceObject.h"

namespace EmberParticles::EmberGraphics {

// A texture made by the host device.
class ITexture : public IDeviceObject {
public:
    virtual ~ITexture() = default;
    // Two counters of the host's choice; the kit zeroes them before asking.
    virtual void GetMemoryUsage(int* a, int* b) = 0;
};

}  // namespace EmberParticles::EmberGraphics
