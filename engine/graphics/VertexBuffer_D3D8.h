#pragma once

#include "engine/graphics/VertexBuffer.h"

namespace CorvaneEngine {

class GraphicsDevice;

// Vertices drawn straight from system memory; Use tells the device the vertex format.
class VertexBuffer_D3D8 : public VertexBuffer {
public:
    // The device is the render system's and is not owned. A coloured buffer starts white.
    VertexBuffer_D3D8(bool dynamic, bool coloured, uint32_t vertexCount, GraphicsDevice* device);
    // The source's vertices in the requested layout: the colour dropped, or added as white.
    VertexBuffer_D3D8(bool dynamic, bool coloured, const VertexBuffer& source, GraphicsDevice* device);

    void Use() override;
    void ColorToFloats(float out[4], uint32_t color) const override;
    uint32_t FloatsToColor(float r, float g, float b, float a) const override;
    uint32_t SetColorAlpha(uint32_t color, float alpha) const override;

    // A float colour component as a byte: 255 from 1 up, 0 from 0 down, else rounded.
    static uint8_t ComponentToByte(float component);

private:
    GraphicsDevice* device_;
};

}  // namespace CorvaneEngine
