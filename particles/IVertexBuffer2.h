#pragma once

#include "particles/IDeviceObject.h"

namespace EmberParticles::EmberGraphics {

// A vertex buffer filled by copies. The kit writes whole vertices and passes discard
// exactly when byteOffset is 0.
class IVertexBuffer2 : public IDeviceObject {
public:
    virtual int SetData(const void* source, int byteOffset, int byteCount, bool discard) = 0;
    virtual ~IVertexBuffer2() = default;
};

}  // namespace EmberParticles::EmberGraphics
