#include "platform/render/UprightQuadDrawer.h"

#include "platform/render/DeviceTexture.h"
#include "platform/render/TriangleSetupBuilder.h"

#include <algorithm>
#include <cmath>

namespace Platform {

namespace {

constexpr int64_t kTexelOne = int64_t{1} << kTexelFractionBits;
constexpr int64_t kPixel = int64_t{1} << TriangleSetupBuilder::kSubpixelBits;
constexpr int64_t kFar = int64_t{1} << 30;

int64_t CeilDiv(int64_t value, int64_t divisor) {  // divisor > 0
    return value >= 0 ? (value + divisor - 1) / divisor : -(-value / divisor);
}

// First and last pixel whose centre lies in [from, to) (snapped positions), kept in int range.
void PixelsBetween(int64_t from, int64_t to, int& first, int& last) {
    first = static_cast<int>(std::clamp(CeilDiv(from, kPixel), -kFar, kFar));
    last = static_cast<int>(std::clamp(CeilDiv(to, kPixel) - 1, -kFar, kFar));
}

}  // namespace

void UprightQuadDrawer::Prepare(const DrawState& state, FastRasterizer* fast) {
    usable_ = false;
    fast_ = fast;
    if (!fast || state.stageCount == 0 || !state.stages[0].texture) return;
    const StageSetup& stage = state.stages[0];
    const TextureFilter magnified = TriangleSetupBuilder::EffectiveFilter(stage.magFilter);
    if (magnified != TriangleSetupBuilder::EffectiveFilter(stage.minFilter)) return;
    state_ = &state;
    textureWidth_ = stage.texture->Width();
    textureHeight_ = stage.texture->Height();
    linear_ = magnified == TextureFilter::Linear;
    fastPrepared_ = false;
    usable_ = true;
}

bool UprightQuadDrawer::Find(const ScreenVertex* const first[3], const ScreenVertex* const second[3],
                             const RenderTarget& target, Quad& quad) {
    if (second[0] != first[2] || second[1] != first[1]) return false;
    // a, b, c and d of the triangles (a, b, c) and (c, b, d); b and c at opposite corners, a and
    // d exactly at the other two.
    const ScreenVertex &a = *first[0], &b = *first[1], &c = *first[2], &d = *second[2];
    if (b.x == c.x || b.y == c.y) return false;
    const bool aUnderB = a.x == b.x && a.y == c.y && d.x == c.x && d.y == b.y;
    const bool aBesideB = a.x == c.x && a.y == b.y && d.x == b.x && d.y == c.y;
    if (!aUnderB && !aBesideB) return false;
    if (!AlikeCorners(a, b) || !AlikeCorners(a, c) || !AlikeCorners(a, d)) return false;
    if (!MayBeOneTexelAPixel(b, c)) return false;

    TriangleSetupBuilder::AffinePlanes planes[2];
    if (!TriangleSetupBuilder::BuildAffinePlanes(a, b, c, *state_, target, planes[0], knownSteps_[0]) ||
        !TriangleSetupBuilder::BuildAffinePlanes(c, b, d, *state_, target, planes[1], knownSteps_[1])) {
        return false;
    }
    // Both triangles span the rectangle, so share its box; one set of planes for both.
    const TriangleSetupBuilder::AffinePlanes& p = planes[0];
    const TriangleSetupBuilder::AffinePlanes& q = planes[1];
    if (p.minX != q.minX || p.minY != q.minY || p.maxX != q.maxX || p.maxY != q.maxY || !OneTexelAPixel(p) ||
        !SamePlane(p.u, q.u) || !SamePlane(p.v, q.v)) {
        return false;
    }
    FastRasterizer::OneToOneRectangle& rectangle = quad.rectangle;
    rectangle.minX = p.minX, rectangle.minY = p.minY, rectangle.maxX = p.maxX, rectangle.maxY = p.maxY;
    rectangle.u = p.u;
    rectangle.v = p.v;
    rectangle.color = PackedColor(a.clip->color);
    // The fill rule takes the pixels whose centres lie on the left and top sides, not those on
    // the right and bottom ones.
    const int64_t x0 = TriangleSetupBuilder::Snap(b.x), x1 = TriangleSetupBuilder::Snap(c.x);
    const int64_t y0 = TriangleSetupBuilder::Snap(b.y), y1 = TriangleSetupBuilder::Snap(c.y);
    PixelsBetween(std::min(x0, x1), std::max(x0, x1), rectangle.left, rectangle.right);
    PixelsBetween(std::min(y0, y1), std::max(y0, y1), rectangle.top, rectangle.bottom);
    quad.depth[0] = p.depth;
    quad.depth[1] = q.depth;
    return true;
}

bool UprightQuadDrawer::Draw(const Quad& quad, const RenderTarget& target) {
    if (!fastPrepared_) {  // on the draw's first such quad: most draws have none
        fast_->PrepareOneToOne(*state_, linear_);
        fastPrepared_ = true;
    }
    return fast_->DrawOneToOne(quad.rectangle, target);
}

bool UprightQuadDrawer::MayBeOneTexelAPixel(const ScreenVertex& corner, const ScreenVertex& opposite) const {
    // The set-up's planes step one texel a pixel (to 2^-17 texel) only where the texels between
    // the corners are the pixels between their snapped positions (each within 1/512 pixel of the
    // corner), give or take that much a pixel either way: the margins here are far wider, so that
    // only quads scaled for sure are left to the general paths at once.
    const double across = opposite.x - corner.x, down = opposite.y - corner.y;
    const double margin = 1.0 / 128 + (std::fabs(across) + std::fabs(down)) / 4096;
    const float* uvCorner = corner.clip->uv[0];
    const float* uvOpposite = opposite.clip->uv[0];
    const double texelsAcross = (static_cast<double>(uvOpposite[0]) - uvCorner[0]) * textureWidth_;
    const double texelsDown = (static_cast<double>(uvOpposite[1]) - uvCorner[1]) * textureHeight_;
    return std::fabs(texelsAcross - across) <= margin && std::fabs(texelsDown - down) <= margin;
}

bool UprightQuadDrawer::AlikeCorners(const ScreenVertex& lead, const ScreenVertex& corner) {
    const float* color = lead.clip->color;
    return corner.w == lead.w && std::equal(color, color + 4, corner.clip->color);
}

bool UprightQuadDrawer::OneTexelAPixel(const TriangleSetupBuilder::AffinePlanes& planes) {
    return planes.u.stepX == kTexelOne && planes.u.stepY == 0 && planes.v.stepX == 0 && planes.v.stepY == kTexelOne;
}

bool UprightQuadDrawer::SamePlane(const FixedPlane& a, const FixedPlane& b) {
    return a.base == b.base && a.stepX == b.stepX && a.stepY == b.stepY;
}

uint32_t UprightQuadDrawer::PackedColor(const float color[4]) {
    if (!std::equal(color, color + 4, lastColor_)) {
        lastPacked_ = TriangleSetupBuilder::PackColor(color);
        std::copy(color, color + 4, lastColor_);
    }
    return lastPacked_;
}

}  // namespace Platform
