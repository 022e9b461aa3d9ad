#pragma once

#include "particles/IDeviceObject.h"

namespace EmberParticles::EmberGraphics {

// A lockable vertex buffer of the host device.
class IVertexBuffer : public IDeviceObject {
public:
    virtual int Lock() = 0;
    virtual int Unlock() = 0;
    // The locked vertices.
    virtual void* GetData() = 0;
    virtual ~IVertexBuffer() = default;
};

}  // namespace EmberParticles::EmberGraphics
