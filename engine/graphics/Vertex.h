#pragma once

#include <cstdint>

namespace CorvaneEngine {

// The two vertex layouts of every drawable, as vertex buffers hold them.
// Coloured: 36 bytes, the diffuse colour packed as 0xAARRGGBB.
struct ColoredVertex {
    float x, y, z;
    float nx, ny, nz;
    uint32_t color;
    float u, v;
};
static_assert(sizeof(ColoredVertex) == 36);

// Uncoloured: 32 bytes.
struct PlainVertex {
    float x, y, z;
    float nx, ny, nz;
    float u, v;
};
static_assert(sizeof(PlainVertex) == 32);

}  // namespace CorvaneEngine
