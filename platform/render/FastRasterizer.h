#pragma once

#include "platform/render/RasterTypes.h"
#include "platform/render/SpanKernels.h"

namespace Platform {

// The fast paths: affine triangles with at most one texture, drawn a span at a time by SIMD
// loops specialised for the sampler (1:1 copy, point, bilinear), the diffuse colour (white,
// constant, Gouraud) and the common blend modes. They compute exactly what the reference
// rasterizer computes; anything they do not cover is left to it.
class FastRasterizer {
public:
    explicit FastRasterizer(SimdLevel simd);
    SimdLevel Simd() const { return simd_; }

    // Per draw: whether the state allows the fast loops at all.
    bool Prepare(const DrawState& state);
    // Per triangle: draws it and returns true, or returns false for the reference path.
    bool Draw(const TriangleSetup& setup, const DrawState& state, const RenderTarget& target);

private:
    SimdLevel simd_;
    SpanBlend blend_ = SpanBlend::Opaque;
};

}  // namespace Platform
