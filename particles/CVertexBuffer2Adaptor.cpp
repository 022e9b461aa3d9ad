/*
 * Turns a copy request into lock, memcpy and unlock on the wrapped buffer.
 */
#include "particles/CVertexBuffer2Adaptor.h"

#include <cstring>

namespace EmberParticles::EmberGraphics {

CVertexBuffer2Adaptor::~CVertexBuffer2Adaptor() { delete buffer_; }

int CVertexBuffer2Adaptor::SetData(const void* source, int byteOffset, int byteCount, bool /*discard*/) {
    const int locked = buffer_->Lock();
    if (locked != 0) return locked;
    // A count of zero or less copies nothing but still reaches Unlock, so the lock taken above is
    // always paired.
    if (byteCount > 0) {
        std::memcpy(static_cast<unsigned char*>(buffer_->GetData()) + byteOffset, source,
                    static_cast<size_t>(byteCount));
    }
    return buffer_->Unlock();
}

}  // namespace EmberParticles::EmberGraphics
