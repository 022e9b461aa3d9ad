#include "platform/render/FastRasterizer.h"

#include "platform/render/DeviceTexture.h"
#include "platform/render/PixelMath.h"

#include <algorithm>
#include <cstdlib>

namespace Platform {

namespace {

constexpr int64_t kSafeRange = int64_t{1} << 30;

bool IsPowerOfTwo(uint32_t value) {
    return value != 0 && (value & (value - 1)) == 0;
}

bool IsOneOf(TextureArgument argument, TextureArgument a, TextureArgument b) {
    return argument == a || argument == b;
}

// Stage 0 as the game sets it: colour and alpha both texture x diffuse.
bool ModulatesTextureAndDiffuse(TextureOperation op, TextureArgument arg1, TextureArgument arg2) {
    auto diffuse = [](TextureArgument a) { return IsOneOf(a, TextureArgument::Diffuse, TextureArgument::Current); };
    return op == TextureOperation::Modulate && ((arg1 == TextureArgument::Texture && diffuse(arg2)) ||
                                                (arg2 == TextureArgument::Texture && diffuse(arg1)));
}

// A later stage with no texture that modulates by its (white) texture changes nothing.
bool IsNeutralStage(const StageSetup& stage) {
    auto plain = [](TextureArgument a) { return IsOneOf(a, TextureArgument::Texture, TextureArgument::Current); };
    if (stage.texture || stage.colorOp != TextureOperation::Modulate || !plain(stage.colorArg1) ||
        !plain(stage.colorArg2)) {
        return false;
    }
    return stage.alphaOp == TextureOperation::Disable ||
           (stage.alphaOp == TextureOperation::Modulate && plain(stage.alphaArg1) && plain(stage.alphaArg2));
}

bool BlendMode(const DrawState& state, SpanBlend& mode) {
    if (!state.blend) {
        mode = SpanBlend::Opaque;
        return true;
    }
    if (state.blendOp != BlendOperation::Add) return false;
    struct Pair {
        BlendFactor source, destination;
        SpanBlend mode;
    };
    static constexpr Pair kPairs[] = {
        {BlendFactor::SourceAlpha, BlendFactor::InverseSourceAlpha, SpanBlend::Alpha},
        {BlendFactor::SourceAlpha, BlendFactor::One, SpanBlend::AlphaAdd},
        {BlendFactor::One, BlendFactor::One, SpanBlend::Add},
        {BlendFactor::One, BlendFactor::InverseSourceAlpha, SpanBlend::Premultiplied},
        {BlendFactor::DestinationColor, BlendFactor::Zero, SpanBlend::Multiply},
        {BlendFactor::One, BlendFactor::Zero, SpanBlend::Opaque},
    };
    for (const Pair& pair : kPairs) {
        if (pair.source == state.sourceBlend && pair.destination == state.destinationBlend) {
            mode = pair.mode;
            return true;
        }
    }
    return false;
}

// Whether a plane stays inside the 32-bit range over the triangle's box (with a block's run-on).
bool FitsIn32Bits(const FixedPlane& plane, int width, int height) {
    for (int dy : {0, height}) {
        for (int dx : {0, width + 8}) {
            if (std::llabs(plane.At(dx, dy)) >= kSafeRange) return false;
        }
    }
    return std::llabs(plane.stepX) * 8 < kSafeRange && std::llabs(plane.stepY) < kSafeRange;
}

int64_t CeilDiv(int64_t a, int64_t b) {  // b > 0
    return a >= 0 ? (a + b - 1) / b : -((-a) / b);
}

int64_t FloorDiv(int64_t a, int64_t b) {  // b > 0
    return a >= 0 ? a / b : -((-a + b - 1) / b);
}

}  // namespace

FastRasterizer::FastRasterizer(SimdLevel simd) : simd_(simd) {}

bool FastRasterizer::Prepare(const DrawState& state) {
    if (state.alphaTest || (state.depthTest && state.depthFunction != CompareFunction::LessEqual)) return false;
    if (!BlendMode(state, blend_)) return false;
    for (int s = 1; s < state.stageCount; ++s) {
        if (!IsNeutralStage(state.stages[s])) return false;
    }
    if (state.stageCount == 0) return true;
    const StageSetup& stage = state.stages[0];
    if (!ModulatesTextureAndDiffuse(stage.colorOp, stage.colorArg1, stage.colorArg2) ||
        !ModulatesTextureAndDiffuse(stage.alphaOp, stage.alphaArg1, stage.alphaArg2)) {
        return false;
    }
    if (!stage.texture) return true;
    const DeviceTexture& texture = *stage.texture;
    if (stage.mipFilter != TextureFilter::None && texture.LevelCount() > 1) return false;
    if ((stage.wrapU && !IsPowerOfTwo(texture.Width())) || (stage.wrapV && !IsPowerOfTwo(texture.Height()))) {
        return false;
    }
    return true;
}

bool FastRasterizer::Draw(const TriangleSetup& setup, const DrawState& state, const RenderTarget& target) {
    if (!setup.affine) return false;
    const int boxWidth = setup.maxX - setup.minX, boxHeight = setup.maxY - setup.minY;
    const StageSetup* stage = state.stageCount > 0 && state.stages[0].texture ? &state.stages[0] : nullptr;
    const bool gouraud = !setup.constantColor;
    if (gouraud) {
        for (const FixedPlane& plane : setup.color) {
            if (!FitsIn32Bits(plane, boxWidth, boxHeight)) return false;
        }
    }
    if (state.depthTest && !FitsIn32Bits(setup.depth, boxWidth, boxHeight)) return false;
    if (stage && (!FitsIn32Bits(setup.u[0], boxWidth, boxHeight) || !FitsIn32Bits(setup.v[0], boxWidth, boxHeight))) {
        return false;
    }

    const SpanColor color = gouraud ? SpanColor::Gouraud
                                    : (setup.packedColor == 0xFFFFFFFFu ? SpanColor::White : SpanColor::Constant);
    const bool linear = stage && setup.filter[0] == TextureFilter::Linear;
    const SpanSampler sampler = !stage ? SpanSampler::None : (linear ? SpanSampler::Bilinear : SpanSampler::Point);
    auto pick = simd_ == SimdLevel::Avx2 ? &SpanKernelAvx2 : &SpanKernelSse2;
    const SpanFunction general = pick(sampler, color, blend_);
    const SpanFunction copy = stage ? pick(SpanSampler::Copy, color, blend_) : nullptr;
    // One texel a pixel along the rows, texel rows fixed along them: runs can be straight copies.
    const bool oneToOne = stage && setup.u[0].stepX == (int64_t{1} << kTexelFractionBits) && setup.v[0].stepX == 0;

    SpanJob job;
    job.depthWrite = state.depthWrite;
    job.color = setup.packedColor;
    if (stage) {
        const DeviceTexture& texture = *stage->texture;
        job.textureWidth = static_cast<int32_t>(texture.Width());
        job.textureHeight = static_cast<int32_t>(texture.Height());
        job.wrapU = stage->wrapU;
        job.wrapV = stage->wrapV;
        job.uStep = static_cast<int32_t>(setup.u[0].stepX);
        job.vStep = static_cast<int32_t>(setup.v[0].stepX);
    }
    for (int k = 0; k < 4; ++k) job.channelSteps[k] = static_cast<int32_t>(setup.color[k].stepX);
    job.zStep = static_cast<int32_t>(setup.depth.stepX);

    for (int py = setup.minY; py <= setup.maxY; ++py) {
        const int dy = py - setup.minY;
        int64_t first = 0, last = boxWidth;
        for (const EdgeFunction& edge : setup.edges) {
            const int64_t rowBase = edge.base + edge.stepY * dy;
            if (edge.stepX > 0) {
                first = std::max(first, CeilDiv(-rowBase, edge.stepX));
            } else if (edge.stepX < 0) {
                last = std::min(last, FloorDiv(rowBase, -edge.stepX));
            } else if (rowBase < 0) {
                last = -1;
            }
        }
        if (first > last) continue;
        const int dx = static_cast<int>(first);
        const size_t offset = static_cast<size_t>(py) * target.width + setup.minX + dx;
        job.target = target.color + offset;
        job.depth = state.depthTest ? target.depth + offset : nullptr;
        job.count = static_cast<int>(last - first + 1);
        job.z = static_cast<int32_t>(setup.depth.At(dx, dy));
        for (int k = 0; k < 4; ++k) job.channels[k] = static_cast<int32_t>(setup.color[k].At(dx, dy));

        SpanFunction kernel = general;
        if (stage) {
            const DeviceTexture& texture = *stage->texture;
            const int64_t u = setup.u[0].At(dx, dy), v = setup.v[0].At(dx, dy);
            job.u = static_cast<int32_t>(u);
            job.v = static_cast<int32_t>(v);
            job.texels = texture.Texels(0);
            if (oneToOne) {
                int64_t su = linear ? PixelMath::BilinearTexelSteps(u) : PixelMath::PointTexelSteps(u);
                int64_t sv = linear ? PixelMath::BilinearTexelSteps(v) : PixelMath::PointTexelSteps(v);
                const bool onCentres = !linear || ((su & 255) == 0 && (sv & 255) == 0);
                const int64_t x = su >> 8, y = sv >> 8;
                if (onCentres && x >= 0 && x + job.count <= job.textureWidth && y >= 0 && y < job.textureHeight) {
                    kernel = copy;
                    job.texels = texture.Texels(0) + y * job.textureWidth + x;
                }
            }
        }
        kernel(job);
    }
    return true;
}

}  // namespace Platform
