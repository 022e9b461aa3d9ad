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

int64_t FloorDiv(int64_t a, int64_t b) {  // b > 0
    return a >= 0 ? a / b : -((-a + b - 1) / b);
}

// Where one edge lets a row's pixels start or stop, stepped from row to row without dividing:
// the bound is kept as a quotient and remainder of the edge function by its x step.
class EdgeBound {
public:
    EdgeBound(const EdgeFunction& edge) : stepX_(edge.stepX) {
        if (stepX_ == 0) {
            rowValue_ = edge.base;
            rowStep_ = edge.stepY;
            return;
        }
        // Lower bound (stepX > 0): first = ceil(-value / stepX). Upper bound: last = floor(value / -stepX).
        divisor_ = stepX_ > 0 ? stepX_ : -stepX_;
        int64_t numerator = stepX_ > 0 ? -edge.base : edge.base;
        int64_t numeratorStep = stepX_ > 0 ? -edge.stepY : edge.stepY;
        quotient_ = FloorDiv(numerator, divisor_);
        remainder_ = numerator - quotient_ * divisor_;
        quotientStep_ = FloorDiv(numeratorStep, divisor_);
        remainderStep_ = numeratorStep - quotientStep_ * divisor_;
    }

    // Narrows [first, last] to the pixels of the current row inside this edge.
    void Clip(int64_t& first, int64_t& last) const {
        if (stepX_ > 0) {
            first = std::max(first, quotient_ + (remainder_ > 0 ? 1 : 0));
        } else if (stepX_ < 0) {
            last = std::min(last, quotient_);
        } else if (rowValue_ < 0) {
            last = first - 1;
        }
    }

    void NextRow() {
        if (stepX_ == 0) {
            rowValue_ += rowStep_;
            return;
        }
        quotient_ += quotientStep_;
        remainder_ += remainderStep_;
        if (remainder_ >= divisor_) {
            remainder_ -= divisor_;
            ++quotient_;
        }
    }

private:
    int64_t stepX_;
    int64_t rowValue_ = 0, rowStep_ = 0;
    int64_t divisor_ = 1, quotient_ = 0, remainder_ = 0, quotientStep_ = 0, remainderStep_ = 0;
};

int64_t Address(int64_t index, int64_t size, bool wrap) {
    return wrap ? (index & (size - 1)) : std::clamp<int64_t>(index, 0, size - 1);
}

// Runs a kernel over pixels [from, to) of a span job (texel pointers are the caller's).
void RunPart(SpanFunction kernel, const SpanJob& job, int from, int to) {
    if (from >= to) return;
    SpanJob part = job;
    part.target += from;
    if (part.depth) part.depth += from;
    part.count = to - from;
    auto advance = [from](int32_t value, int32_t step) {
        return static_cast<int32_t>(static_cast<uint32_t>(value) + static_cast<uint32_t>(step) * static_cast<uint32_t>(from));
    };
    part.z = advance(job.z, job.zStep);
    for (int k = 0; k < 4; ++k) part.channels[k] = advance(job.channels[k], job.channelSteps[k]);
    part.u = advance(job.u, job.uStep);
    part.v = advance(job.v, job.vStep);
    kernel(part);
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
    const SpanFunction shifted = stage ? pick(SpanSampler::Shifted, color, blend_) : nullptr;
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

    EdgeBound bounds[3] = {setup.edges[0], setup.edges[1], setup.edges[2]};
    for (int py = setup.minY; py <= setup.maxY; ++py) {
        const int dy = py - setup.minY;
        int64_t first = 0, last = boxWidth;
        for (EdgeBound& bound : bounds) {
            bound.Clip(first, last);
            bound.NextRow();
        }
        if (first > last) continue;
        const int dx = static_cast<int>(first);
        const size_t offset = static_cast<size_t>(py) * target.width + setup.minX + dx;
        job.target = target.color + offset;
        job.depth = state.depthTest ? target.depth + offset : nullptr;
        job.count = static_cast<int>(last - first + 1);
        job.z = static_cast<int32_t>(setup.depth.At(dx, dy));
        for (int k = 0; k < 4; ++k) job.channels[k] = static_cast<int32_t>(setup.color[k].At(dx, dy));
        if (!stage) {
            general(job);
            continue;
        }
        const DeviceTexture& texture = *stage->texture;
        const int64_t u = setup.u[0].At(dx, dy), v = setup.v[0].At(dx, dy);
        job.u = static_cast<int32_t>(u);
        job.v = static_cast<int32_t>(v);
        job.texels = texture.Texels(0);
        if (!oneToOne) {
            general(job);
            continue;
        }
        const int64_t su = linear ? PixelMath::BilinearTexelSteps(u) : PixelMath::PointTexelSteps(u);
        const int64_t sv = linear ? PixelMath::BilinearTexelSteps(v) : PixelMath::PointTexelSteps(v);
        const int64_t x = su >> 8, y = sv >> 8;
        const int64_t width = job.textureWidth, height = job.textureHeight;
        if (!linear || ((su & 255) == 0 && (sv & 255) == 0)) {
            // On texel centres: a straight copy where the run stays inside the texture.
            if (x >= 0 && x + job.count <= width && y >= 0 && y < height) {
                job.texels = texture.Texels(0) + y * width + x;
                copy(job);
            } else {
                general(job);
            }
            continue;
        }
        // Between texel centres: fixed weights; pixels whose two texels need addressing
        // (at the texture's sides) go to the general loop.
        const int64_t directFrom = std::clamp<int64_t>(-x, 0, job.count);
        const int64_t directTo = std::clamp<int64_t>(width - 1 - x, directFrom, job.count);
        SpanJob direct = job;
        direct.texels = texture.Texels(0) + Address(y, height, stage->wrapV) * width + x + directFrom;
        direct.texelsBelow = texture.Texels(0) + Address(y + 1, height, stage->wrapV) * width + x + directFrom;
        direct.fu = static_cast<int32_t>(su & 255);
        direct.fv = static_cast<int32_t>(sv & 255);
        RunPart(general, job, 0, static_cast<int>(directFrom));
        RunPart(shifted, direct, static_cast<int>(directFrom), static_cast<int>(directTo));
        RunPart(general, job, static_cast<int>(directTo), job.count);
    }
    return true;
}

}  // namespace Platform
