#pragma once

#include "platform/render/RasterTypes.h"
#include "platform/render/SpanKernels.h"

#include <vector>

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
    // `depthTest` false skips the state's depth test (the device knows every pixel passes).
    bool Draw(const TriangleSetup& setup, const DrawState& state, bool depthTest, const RenderTarget& target);
    // Two triangles of one quad: when their attribute planes are the same to the last bit, draws
    // them as one shape (one run per row) and returns true; otherwise draws nothing.
    bool DrawPair(const TriangleSetup& first, const TriangleSetup& second, const DrawState& state, bool depthTest,
                  const RenderTarget& target);

private:
    // What stays the same for every run of one draw.
    struct Row {
        SpanJob job;
        SpanFunction general = nullptr, copy = nullptr, shifted = nullptr;
        const StageSetup* stage = nullptr;
        bool linear = false, oneToOne = false;
    };

    static bool SamePlanes(const TriangleSetup& a, const TriangleSetup& b, const DrawState& state, bool depthTest);
    bool DrawShapes(const TriangleSetup* const* shapes, int count, const DrawState& state, bool depthTest,
                    const RenderTarget& target);
    void DrawRun(Row& row, const TriangleSetup& setup, const RenderTarget& target, int py, int px, int count,
                        bool depthTest);

    SimdLevel simd_;
    std::vector<uint32_t> edgeRows_;  // texel rows gathered for runs that reach past a side
    SpanBlend blend_ = SpanBlend::Opaque;
};

}  // namespace Platform
