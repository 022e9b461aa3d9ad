/*
 * Supplies fallback behaviour for hosts: the plain buffer calls fail, and the "2" variants are
 * built on them, so a host that overrides CreateVertexBuffer and RenderQuads gets both pairs
 * working.
 */
#include "particles/IDevice.h"

#include <new>

#include "particles/CVertexBuffer2Adaptor.h"

namespace EmberParticles::EmberGraphics {

int IDevice::CreateVertexBuffer(IVertexBuffer** /*out*/, int /*vertexCount*/, int /*vertexSize*/, int /*formatCode*/,
                                int /*flags*/) {
    return -1;
}

int IDevice::CreateVertexBuffer2(IVertexBuffer2** out, int vertexCount, int vertexSize, int formatCode, int flags) {
    IVertexBuffer* buffer = nullptr;
    const int result = CreateVertexBuffer(&buffer, vertexCount, vertexSize, formatCode, flags);
    // On failure *out is left as it was.
    if (result < 0) return result;
    *out = new (std::nothrow) CVertexBuffer2Adaptor(buffer);
    // No adaptor exists to hold the buffer, so it is freed here; callers must check *out as well
    // as the result.
    if (*out == nullptr) delete buffer;
    return result;
}

int IDevice::Reserved() { return -1; }

int IDevice::RenderQuads(IVertexBuffer* /*buffer*/, int /*firstQuad*/, int /*quadCount*/, int /*flags*/) { return -1; }

int IDevice::RenderQuads2(IVertexBuffer2* buffer, int firstQuad, int quadCount, int flags) {
    auto* adaptor = dynamic_cast<CVertexBuffer2Adaptor*>(buffer);
    // A null buffer ends here too, as dynamic_cast passes null through.
    if (adaptor == nullptr) return -1;
    return RenderQuads(adaptor->GetBuffer(), firstQuad, quadCount, flags);
}

}  // namespace EmberParticles::EmberGraphics
