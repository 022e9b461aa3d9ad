/*
 * Draws a set-up triangle one pixel at a time, by the plainest route through the same integer
 * formulas as the fast span loops, so its output can stand as the measure for theirs. Each pixel
 * of the triangle's box passes the edge test and the depth test, gets its interpolated colour,
 * runs through the texture stages, and then faces the alpha test before blending and the writes. A
 * pixel that fails a test leaves both colour and depth as they were. No state is kept between
 * pixels except what lies in the target, so later triangles see the results of earlier ones.
 */
#include "platform/render/ReferenceRasterizer.h"

#include "platform/render/PixelMath.h"
#include "platform/render/TextureSampler.h"

#include <algorithm>
#include <cmath>

namespace Platform {

namespace {

using PixelMath::Channel;
using PixelMath::Mul8;

// Serves both the depth and the alpha test: the incoming value is on the left, the stored depth or
// the alpha reference on the right. Always falls to the default.
bool Compare(CompareFunction function, uint32_t value, uint32_t reference) {
    switch (function) {
        case CompareFunction::Never:
            return false;
        case CompareFunction::Less:
            return value < reference;
        case CompareFunction::Equal:
            return value == reference;
        case CompareFunction::LessEqual:
            return value <= reference;
        case CompareFunction::Greater:
            return value > reference;
        case CompareFunction::NotEqual:
            return value != reference;
        case CompareFunction::GreaterEqual:
            return value >= reference;
        default:
            return true;
    }
}

// The plane holds the attribute already multiplied by 1/w, which is linear on the screen; dividing
// by the interpolated 1/w gives the attribute back. A plane value of 50 at invW 0.5 is 100, or
// 6553600 with 16 fraction bits.
int64_t PerspectiveFixed(const FloatPlane& plane, double invW, int dx, int dy, int fractionBits) {
    double value = plane.At(dx, dy) / invW * static_cast<double>(int64_t{1} << fractionBits);
    // Written as a negated "less than" so that a NaN (0 / 0) is caught along with infinities and
    // values llround could not hold.
    if (!(std::fabs(value) < 4.0e18)) return 0;
    return std::llround(value);
}

uint32_t Operate(TextureOperation op, uint32_t a, uint32_t b) {
    switch (op) {
        case TextureOperation::SelectArgument1:
            return a;
        case TextureOperation::SelectArgument2:
            return b;
        case TextureOperation::Modulate:
            return Mul8(a, b);
        case TextureOperation::Modulate2x:
            // The product is rounded before it is doubled, which shows in the result: 100 and 101
            // give 40, then 80, though the unrounded product doubled would round to 79. A faster
            // version must round at the same point.
            return std::min(Mul8(a, b) * 2, 255u);
        case TextureOperation::Modulate4x:
            return std::min(Mul8(a, b) * 4, 255u);
        case TextureOperation::Add:
            return std::min(a + b, 255u);
        default:
            return a;
    }
}

uint32_t Argument(TextureArgument argument, uint32_t diffuse, uint32_t current, uint32_t texel) {
    switch (argument) {
        case TextureArgument::Diffuse:
            return diffuse;
        case TextureArgument::Texture:
            return texel;
        default:
            return current;
    }
}

uint32_t Combine(TextureOperation op, TextureArgument arg1, TextureArgument arg2, uint32_t diffuse, uint32_t current,
                 uint32_t texel, int shift) {
    return Operate(op, Channel(Argument(arg1, diffuse, current, texel), shift),
                   Channel(Argument(arg2, diffuse, current, texel), shift));
}

// Factors are 0..255 with 255 standing for one, ready for Mul8. The colour factors differ by
// channel, hence the shift.
uint32_t BlendFactorValue(BlendFactor factor, uint32_t source, uint32_t destination, int shift) {
    const uint32_t sourceAlpha = source >> 24;
    switch (factor) {
        case BlendFactor::Zero:
            return 0;
        case BlendFactor::One:
            return 255;
        case BlendFactor::SourceColor:
            return Channel(source, shift);
        case BlendFactor::InverseSourceColor:
            return 255 - Channel(source, shift);
        case BlendFactor::SourceAlpha:
            return sourceAlpha;
        case BlendFactor::InverseSourceAlpha:
            return 255 - sourceAlpha;
        case BlendFactor::DestinationAlpha:
            return 255;  // the target has no alpha: it reads as 1
        case BlendFactor::InverseDestinationAlpha:
            return 0;
        case BlendFactor::DestinationColor:
            return Channel(destination, shift);
        case BlendFactor::InverseDestinationColor:
            return 255 - Channel(destination, shift);
        case BlendFactor::SourceAlphaSaturated:
            return std::min(sourceAlpha, 0u);  // min(As, 1 - Ad)
        default:
            return 0;
    }
}

// With SourceAlpha and InverseSourceAlpha, a source channel of 200 at alpha 128 over 100 gives 100
// + 50 = 150. Min and Max compare the plain channels and ignore the factors.
uint32_t BlendPixels(const DrawState& state, uint32_t source, uint32_t destination) {
    uint32_t out = 0xFF000000u;
    for (int shift = 0; shift < 24; shift += 8) {
        uint32_t s = Channel(source, shift), d = Channel(destination, shift);
        uint32_t sf = Mul8(s, BlendFactorValue(state.sourceBlend, source, destination, shift));
        uint32_t df = Mul8(d, BlendFactorValue(state.destinationBlend, source, destination, shift));
        uint32_t value;
        switch (state.blendOp) {
            case BlendOperation::Subtract:
                value = sf > df ? sf - df : 0;
                break;
            case BlendOperation::ReverseSubtract:
                value = df > sf ? df - sf : 0;
                break;
            case BlendOperation::Min:
                value = std::min(s, d);
                break;
            case BlendOperation::Max:
                value = std::max(s, d);
                break;
            default:
                value = std::min(sf + df, 255u);
                break;
        }
        out |= value << shift;
    }
    return out;
}

}  // namespace

// The box must already lie within the target, since nothing is clipped here, and the target needs
// a depth buffer whenever depthTest or depthWrite is set.
void ReferenceRasterizer::Draw(const TriangleSetup& setup, const DrawState& state, const RenderTarget& target) {
    for (int py = setup.minY; py <= setup.maxY; ++py) {
        const int dy = py - setup.minY;
        for (int px = setup.minX; px <= setup.maxX; ++px) {
            const int dx = px - setup.minX;
            if (setup.edges[0].At(dx, dy) < 0 || setup.edges[1].At(dx, dy) < 0 || setup.edges[2].At(dx, dy) < 0) {
                continue;
            }
            const size_t index = static_cast<size_t>(py) * target.width + px;
            // Reduced to the stored 16 bits before the comparison, so that Equal and LessEqual can
            // match a depth written earlier from the same plane value.
            const uint32_t depth = PixelMath::DepthFromFixed(setup.depth.At(dx, dy));
            if (state.depthTest && !Compare(state.depthFunction, depth, target.depth[index])) continue;

            const double invW = setup.affine ? 1.0 : setup.invW.At(dx, dy);
            uint32_t channels[4];
            for (int k = 0; k < 4; ++k) {
                int64_t value = setup.affine ? setup.color[k].At(dx, dy)
                                             : PerspectiveFixed(setup.colorW[k], invW, dx, dy, kColorFractionBits);
                channels[k] = PixelMath::ColorFromFixed(value);
            }
            const uint32_t diffuse = PixelMath::Pack(channels[3], channels[0], channels[1], channels[2]);

            // The first stage reads the diffuse colour as Current, and with no stages it is the
            // final colour.
            uint32_t current = diffuse;
            for (int s = 0; s < state.stageCount; ++s) {
                const StageSetup& stage = state.stages[s];
                uint32_t texel = 0xFFFFFFFFu;
                if (stage.texture) {
                    int64_t u = setup.affine ? setup.u[s].At(dx, dy)
                                             : PerspectiveFixed(setup.uW[s], invW, dx, dy, kTexelFractionBits);
                    int64_t v = setup.affine ? setup.v[s].At(dx, dy)
                                             : PerspectiveFixed(setup.vW[s], invW, dx, dy, kTexelFractionBits);
                    texel = TextureSampler::Sample(stage, setup.filter[s], setup.lod[s], u, v);
                }
                uint32_t color = 0;
                for (int shift = 0; shift < 24; shift += 8) {
                    color |= Combine(stage.colorOp, stage.colorArg1, stage.colorArg2, diffuse, current, texel, shift)
                             << shift;
                }
                // A disabled alpha operation must keep the previous alpha; passed to Combine it
                // would yield the first argument instead. Colour and alpha both read the old
                // `current`, which is replaced only once both are done.
                uint32_t alpha =
                    stage.alphaOp == TextureOperation::Disable
                        ? current >> 24
                        : Combine(stage.alphaOp, stage.alphaArg1, stage.alphaArg2, diffuse, current, texel, 24);
                current = (alpha << 24) | color;
            }

            if (state.alphaTest && !Compare(state.alphaFunction, current >> 24, state.alphaReference)) continue;
            uint32_t& pixel = target.color[index];
            pixel = state.blend ? BlendPixels(state, current, pixel) : (current | 0xFF000000u);
            // Written only after the alpha test, so a rejected pixel does not hide what is drawn
            // behind it later.
            if (state.depthWrite) target.depth[index] = static_cast<uint16_t>(depth);
        }
    }
}

}  // namespace Platform
