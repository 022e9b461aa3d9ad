#pragma once

// The fast span loops: one pixel run of one triangle, drawn several pixels at a time.
// Each loop computes exactly the reference rasterizer's integer formulas (PixelMath.h).

#include "platform/render/RenderTypes.h"

#include <cstddef>
#include <cstdint>

namespace Platform {

// Copy: one texel a pixel on texel centres. Shifted: one texel a pixel between texel centres
// (bilinear with fixed weights, no addressing needed). Point and Bilinear: any affine mapping.
// Rows: two rows already filtered across (RowFilterFunction), blended down with a fixed weight.
enum class SpanSampler : uint32_t { None, Copy, Shifted, Point, Bilinear, Rows, Count };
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
    int32_t z = 0, zStep = 0;      // depth plane (z * 65535 << 12) at the first pixel, per pixel
    uint32_t color = 0xFFFFFFFFu;  // SpanColor::Constant
    int32_t channels[4] = {};      // SpanColor::Gouraud: r, g, b, a << 16 at the first pixel
    int32_t channelSteps[4] = {};
    // SpanSampler::Copy, Shifted and Rows: the first texel of the run (of the upper row).
    // Point and Bilinear: the level's texels.
    const uint32_t* texels = nullptr;
    const uint32_t* texelsBelow = nullptr;  // Shifted and Rows: first texel of the lower row
    int32_t fu = 0, fv = 0;                 // Shifted: bilinear weights, 0..255; Rows: fv
    int32_t textureWidth = 0, textureHeight = 0;
    bool wrapU = false, wrapV = false;           // wrap needs power-of-two sides
    int32_t u = 0, v = 0, uStep = 0, vStep = 0;  // texels << 16 at the first pixel, per pixel
    // SpanSampler::Bilinear: when not 0, `texels` is texel (0, 0) of a copy of the level with a
    // one-texel border all round, addressed as the level is, rows this many texels apart: each
    // pixel's two texels of a row then lie side by side whatever the addressing.
    int32_t borderedPitch = 0;
    // Runs of several rows, one below the other, all `count` pixels long: only for samplers None,
    // Copy, Shifted and Rows with colours White and Constant (nothing else varies along a column).
    int rows = 1;
    ptrdiff_t targetPitch = 0;  // pixels from one row to the next (target and depth)
    ptrdiff_t texelPitch = 0;   // texels from one row to the next (texels and texelsBelow)
    int32_t zRowStep = 0;       // depth plane from one row to the next
    // Rows of a shape, one below the other, each with its own pixels: when `spans` is set, row r
    // covers `spans[2r + 1]` pixels from `spans[2r]` pixels right of the first row's `target`,
    // and every plane moves by its row step. Only for samplers None, Point and Bilinear.
    const int32_t* spans = nullptr;
    int32_t uRowStep = 0, vRowStep = 0;
    // Two shapes side by side on each row of `spans` (samplers Point and Bilinear, colours White
    // and Constant, no depth test): when `splits` is set, row r's first `splits[r]` pixels take the
    // texture planes above and the rest the `right` planes, each evaluated at the first row's
    // `target` as those above are.
    const int32_t* splits = nullptr;
    struct TexturePlanes {
        int32_t u = 0, v = 0, uStep = 0, vStep = 0, uRowStep = 0, vRowStep = 0;
    } right;
    int32_t channelRowSteps[4] = {};
    // SpanSampler::Rows over several rows: when set, row r reads rowTexels[2r] and rowTexels[2r + 1]
    // (upper and lower) blended down by rowWeights[r], in place of texels, texelsBelow and fv.
    const uint32_t* const* rowTexels = nullptr;
    const int32_t* rowWeights = nullptr;
};

using SpanFunction = void (*)(const SpanJob& job);
// A texture row filtered across for a scaled span: out[k] = lerp(row[columns0[k]], row[columns1[k]],
// weights[k]) for k < count. The three tables are read in whole blocks: they hold valid columns
// up to kSpanReadPadding entries past `count`. windows[b], for the block of pixels b x lanes ..,
// is the first of 2 x lanes texels that hold all the block reads, or -1 where none do.
using RowFilterFunction = void (*)(const uint32_t* row, const int32_t* columns0, const int32_t* columns1,
                                   const int32_t* weights, const int32_t* windows, uint32_t* out, int count);

// The span loops read whole blocks, up to this many elements past a run's last pixel or texel:
// the device allocates its target, depth buffer and texture levels this much longer.
inline constexpr size_t kSpanReadPadding = 32;

SpanFunction SpanKernelSse2(SpanSampler sampler, SpanColor color, SpanBlend blend);
SpanFunction SpanKernelAvx2(SpanSampler sampler, SpanColor color, SpanBlend blend);
RowFilterFunction RowFilterSse2();
RowFilterFunction RowFilterAvx2();
SpanFunction SpanKernelAvx512(SpanSampler sampler, SpanColor color, SpanBlend blend);
RowFilterFunction RowFilterAvx512();

}  // namespace Platform
