#pragma once

#include "platform/render/RasterTypes.h"

namespace Platform {

// The plain rasterizer: tests every pixel of the triangle's box against the edge functions and
// shades each covered pixel through the full fixed-function pipeline (depth, texture stages,
// alpha test, blending). It handles every state the device accepts and is the measure the
// fast paths are checked against.
class ReferenceRasterizer {
public:
    static void Draw(const TriangleSetup& setup, const DrawState& state, const RenderTarget& target);
};

}  // namespace Platform
