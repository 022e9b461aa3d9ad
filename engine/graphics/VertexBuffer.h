#pragma once

#include "engine/core/Color.h"
#include "engine/graphics/Vertex.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace CorvaneEngine {

// Vertices in system memory: 36-byte coloured vertices or 32-byte plain ones (Vertex.h).
// Made by the render system's factories and owned by whoever asked for them. Locking is
// bookkeeping only; the data may be read and written at any time.
class VertexBuffer {
public:
    VertexBuffer(bool dynamic, bool coloured, uint32_t vertexCount);
    virtual ~VertexBuffer() = default;
    VertexBuffer(const VertexBuffer&) = delete;
    VertexBuffer& operator=(const VertexBuffer&) = delete;

    virtual void Unlock();
    // Tells the device the vertex format before a draw.
    virtual void Use() = 0;
    // Packed 0xAARRGGBB to r, g, b, a in [0, 1] and back.
    virtual void ColorToFloats(float out[4], uint32_t color) const = 0;
    virtual uint32_t FloatsToColor(float r, float g, float b, float a) const = 0;
    // The colour with its alpha byte replaced.
    virtual uint32_t SetColorAlpha(uint32_t color, float alpha) const = 0;
    // The bytes of vertex `first`; null when the range lies outside the buffer.
    virtual uint8_t* Lock(uint32_t first, uint32_t count);

    // Coloured buffers only: every vertex colour, or every vertex alpha.
    void SetDiffuse(const Color& color);
    void SetAlpha(float alpha);

    bool IsDynamic() const { return dynamic_; }
    bool IsColoured() const { return coloured_; }
    uint16_t GetStride() const { return stride_; }
    uint32_t GetVertexCount() const { return vertexCount_; }
    bool IsLocked() const { return locked_; }
    const uint8_t* GetData() const { return data_.data(); }
    // The vertices as records; only for the matching layout.
    ColoredVertex* ColoredVertices() { return reinterpret_cast<ColoredVertex*>(data_.data()); }
    PlainVertex* PlainVertices() { return reinterpret_cast<PlainVertex*>(data_.data()); }

private:
    bool dynamic_;
    bool coloured_;
    uint16_t stride_;
    uint32_t vertexCount_;
    std::vector<uint8_t> data_;
    bool locked_ = false;
    uint32_t lockFirst_ = 0;
    uint32_t lockCount_ = 0;
};

}  // namespace CorvaneEngine
