#pragma once

#include "engine/graphics/IndexBuffer.h"

namespace CorvaneEngine {

// Indices drawn straight from system memory; nothing to prepare on the device.
class IndexBuffer_D3D8 : public IndexBuffer {
public:
    IndexBuffer_D3D8(bool dynamic, uint32_t indexCount);
    // A copy of the source (format, sizes, first index, index range and indices).
    IndexBuffer_D3D8(bool dynamic, const IndexBuffer& source);

    void Use() override {}
};

}  // namespace CorvaneEngine
