#pragma once

// The fast span loops: one pixel run of one triangle, drawn several pixels at a time.
// Each loop computes exactly the reference rasterizer's integer formulas (PixelMath.h).

#include "platform/render/RenderTypes.h"

#include <cstddef>
#include <cstdint>

namespace Platform {

// Copy: one texel a pixel on texel centres. Shifted: one texel a pixel between texel centres
// (bilinear with fixed weights, no addressing needed). Point and Bilinear: any affine mapping.
enum class SpanSampler : uint32_t { None, Copy, Shifted, Point, Bilinear, Count };
enum class SpanColor : uint32_t { White, Constant, Gouraud, Count };
enum class SpanBlend : uint32_t {
    Opaque,         // no blending (or one, zero)
    Alpha,          // source alpha, inverse source alpha
    AlphaAdd,       // source alpha, one
    Add,            // one, one
    Premultiplied,  // one, inverse source alpha
    Multiply,       // destination colour, zero
    Count
};

struct SpanJob {
    uint32_t* target = nullptr;  // first pixel of the run
    uint16_t* depth = nullptr;   // first depth value, or null without a depth test
    int count = 0;
    bool depthWrite = false;
    int32_t z = 0, zStep = 0;  // depth plane (z * 65535 << 12) at the first pixel, per pixel
    uint32_t color = 0xFFFFFFFFu;  // SpanColor::Constant
    int32_t channels[4] = {};      // SpanColor::Gouraud: r, g, b, a << 16 at the first pixel
    int32_t channelSteps[4] = {};
    // SpanSampler::Copy and Shifted: the first texel of the run (Shifted: of the upper row).
    // Point and Bilinear: the level's texels.
    const uint32_t* texels = nullptr;
    const uint32_t* texelsBelow = nullptr;  // SpanSampler::Shifted: first texel of the lower row
    int32_t fu = 0, fv = 0;                 // SpanSampler::Shifted: bilinear weights, 0..255
    int32_t textureWidth = 0, textureHeight = 0;
    bool wrapU = false, wrapV = false;  // wrap needs power-of-two sides
    int32_t u = 0, v = 0, uStep = 0, vStep = 0;  // texels << 16 at the first pixel, per pixel
};

using SpanFunction = void (*)(const SpanJob& job);

// The span loops read whole blocks, up to this many elements past a run's last pixel or texel:
// the device allocates its target, depth buffer and texture levels this much longer.
inline constexpr size_t kSpanReadPadding = 16;

SpanFunction SpanKernelSse2(SpanSampler sampler, SpanColor color, SpanBlend blend);
SpanFunction SpanKernelAvx2(SpanSampler sampler, SpanColor color, SpanBlend blend);

}  // namespace Platform
