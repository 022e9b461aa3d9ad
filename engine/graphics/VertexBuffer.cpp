/*
 * Holds the vertex bytes, checks and records locked ranges, and recolours whole buffers. Packing a
 * colour is left to the derived class.
 */
#include "engine/graphics/VertexBuffer.h"

namespace CorvaneEngine {

// data_ is sized from stride_, so stride_ must stay declared before it. 100 coloured vertices take
// 3600 bytes.
VertexBuffer::VertexBuffer(bool dynamic, bool coloured, uint32_t vertexCount)
    : dynamic_(dynamic),
      coloured_(coloured),
      stride_(coloured ? sizeof(ColoredVertex) : sizeof(PlainVertex)),
      vertexCount_(vertexCount),
      data_(static_cast<size_t>(vertexCount) * stride_) {}

void VertexBuffer::Unlock() { locked_ = false; }

uint8_t* VertexBuffer::Lock(uint32_t first, uint32_t count) {
    // Written as a subtraction because first + count could wrap. Of 10 vertices, first 8 with
    // count 3 fails, as only 2 remain.
    if (first > vertexCount_ || count > vertexCount_ - first) return nullptr;
    lockFirst_ = first;
    lockCount_ = count;
    locked_ = true;
    return data_.data() + static_cast<size_t>(first) * stride_;
}

void VertexBuffer::SetDiffuse(const Color& color) {
    if (!coloured_) return;
    // This is pure virtual here, so only a derived constructor may call SetDiffuse.
    uint32_t packed = FloatsToColor(color.r, color.g, color.b, color.a);
    Lock(0, vertexCount_);
    ColoredVertex* vertices = ColoredVertices();
    for (uint32_t i = 0; i < vertexCount_; ++i) vertices[i].color = packed;
    Unlock();
}

void VertexBuffer::SetAlpha(float alpha) {
    if (!coloured_) return;
    Lock(0, vertexCount_);
    ColoredVertex* vertices = ColoredVertices();
    for (uint32_t i = 0; i < vertexCount_; ++i) vertices[i].color = SetColorAlpha(vertices[i].color, alpha);
    Unlock();
}

}  // namespace CorvaneEngine
