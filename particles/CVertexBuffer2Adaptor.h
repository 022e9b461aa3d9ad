#pragma once

#include "particles/IVertexBuffer.h"
#include "particles/IVertexBuffer2.h"

namespace EmberParticles::EmberGraphics {

// Lets a host that makes only lockable buffers serve copies: SetData locks the wrapped
// buffer, copies and unlocks. Owns the wrapped buffer.
class CVertexBuffer2Adaptor : public IVertexBuffer2 {
public:
    explicit CVertexBuffer2Adaptor(IVertexBuffer* buffer) : buffer_(buffer) {}
    ~CVertexBuffer2Adaptor() override;
    CVertexBuffer2Adaptor(const CVertexBuffer2Adaptor&) = delete;
    CVertexBuffer2Adaptor& operator=(const CVertexBuffer2Adaptor&) = delete;

    int OnDeviceLost() override { return 0; }
    int OnDeviceReset() override { return 0; }
    // Lock (a non-zero result is returned at once), copy to GetData() + byteOffset, and
    // the result of Unlock. discard is ignored.
    int SetData(const void* source, int byteOffset, int byteCount, bool discard) override;

    IVertexBuffer* GetBuffer() const { return buffer_; }

private:
    IVertexBuffer* buffer_;
};

}  // namespace EmberParticles::EmberGraphics
