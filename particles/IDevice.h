#pragma once

#include "particles/CBitmap.h"
#include "particles/ITexture.h"
#include "particles/IVertexBuffer.h"
#include "particles/IVertexBuffer2.h"

namespace EmberParticles::EmberGraphics {

// The host's rendering device. Operations that return a result return 0 or more for
// success and a negative number for failure.
class IDevice {
public:
    // The kit calls it as (0, 1) before drawing each layer.
    virtual void SetState(int state, int value) = 0;
    // Blend factors in the kit's codes: 1 one, 4 source alpha, 5 one minus source alpha.
    virtual void SetBlendFunc(int source, int destination) = 0;
    // -1 unless the host makes lockable buffers.
    virtual int CreateVertexBuffer(IVertexBuffer** out, int vertexCount, int vertexSize, int formatCode, int flags);
    // Calls CreateVertexBuffer and wraps its buffer in a CVertexBuffer2Adaptor (null when
    // the adaptor cannot be allocated, the result still 0); a failure is returned unchanged.
    virtual int CreateVertexBuffer2(IVertexBuffer2** out, int vertexCount, int vertexSize, int formatCode, int flags);
    // Never called by the kit.
    virtual int Reserved();
    virtual int CreateTexture(ITexture** out, CBitmap* bitmap, int flags) = 0;
    // isFile 0: data is RGBA pixels, a the width, b the height, and the bitmap takes the
    // pixels on success. isFile 1: data is a whole image file of a bytes.
    virtual int CreateBitmap(CBitmap** out, const void* data, int a, int b, int isFile) = 0;
    virtual void SetTransform(const float* matrix) = 0;
    virtual void SetTexture(int stage, ITexture* texture) = 0;
    // -1 unless the host draws lockable buffers.
    virtual int RenderQuads(IVertexBuffer* buffer, int firstQuad, int quadCount, int flags);
    // Forwards to RenderQuads with the buffer the adaptor wraps; -1 for any other buffer.
    virtual int RenderQuads2(IVertexBuffer2* buffer, int firstQuad, int quadCount, int flags);
    virtual bool UsesRGBAVertexColor() = 0;
    virtual ~IDevice() = default;
};

}  // namespace EmberParticles::EmberGraphics
