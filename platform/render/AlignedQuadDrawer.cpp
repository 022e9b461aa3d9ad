#include "platform/render/AlignedQuadDrawer.h"

#include "platform/render/DeviceTexture.h"
#include "platform/render/FastRasterizer.h"
#include "platform/render/PixelMath.h"
#include "platform/render/TriangleSetupBuilder.h"

#include <algorithm>
#include <cmath>

namespace Platform {

namespace {

constexpr int64_t kTexelOne = int64_t{1} << kTexelFractionBits;
// Corners and texel coordinates are kept small enough that every sum and product the triangle
// set-up forms from them is exact in double precision, so it finds exactly these planes.
constexpr double kMaxPosition = 1 << 24;          // pixels
constexpr double kMaxFixedTexel = 68719476736.0;  // 2^36: texel coordinates below 2^20 texels

// Within the limit (which is below 2^63), the conversion to an integer keeps exactly the whole part.
bool IsWhole(double value, double limit) {
    return std::fabs(value) < limit && static_cast<double>(static_cast<int64_t>(value)) == value;
}

}  // namespace

void AlignedQuadDrawer::Prepare(const DrawState& state, const FastRasterizer* fast) {
    usable_ = false;
    if (!fast || state.depthTest || state.stageCount == 0 || !state.stages[0].texture) return;
    const StageSetup& stage = state.stages[0];
    // One texel a pixel is neither magnified nor minified: the set-up picks the magnification
    // filter (the fast paths take no mipmapped draws).
    linear_ = stage.magFilter == TextureFilter::Linear || stage.magFilter == TextureFilter::Anisotropic;
    cull_ = state.cull;
    texels_ = stage.texture->Texels(0);
    textureWidth_ = stage.texture->Width();
    textureHeight_ = stage.texture->Height();
    copyWhite_ = fast->CopyKernel(SpanColor::White);
    copyConstant_ = fast->CopyKernel(SpanColor::Constant);
    usable_ = true;
}

bool AlignedQuadDrawer::Find(const ScreenVertex* const first[3], const ScreenVertex* const second[3],
                             const RenderTarget& target, SpanJob& job) {
    bool found = false;
    if (FindSharedDiagonal(first, second, target, job, found)) return found;
    Corners corners;
    if (!OnWholePixels(first, second, corners)) return false;
    const ScreenVertex& lead = *corners.vertex[0];
    const float* color = lead.clip->color;
    for (int i = 0; i < corners.count; ++i) {
        if (!AlikeCorners(lead, *corners.vertex[i])) return false;
    }
    int64_t left, top, right, bottom;
    if (!FindRectangle(corners, left, top, right, bottom)) return false;
    int64_t uOrigin, vOrigin;
    int uDirection, vDirection;
    if (!FindAxis(corners, 0, uOrigin, uDirection) || uDirection != 1 || !FindAxis(corners, 1, vOrigin, vDirection)) {
        return false;
    }
    return MakeJob({left, top, right, bottom}, uOrigin, vOrigin, vDirection, color, target, job);
}

bool AlignedQuadDrawer::FindSharedDiagonal(const ScreenVertex* const first[3], const ScreenVertex* const second[3],
                                           const RenderTarget& target, SpanJob& job, bool& found) {
    if (second[0] != first[2] || second[1] != first[1]) return false;
    // a, b, c and d of the triangles (a, b, c) and (c, b, d); b and c at opposite corners.
    const ScreenVertex &a = *first[0], &b = *first[1], &c = *first[2], &d = *second[2];
    int64_t x[2], y[2];  // b's and c's
    found = false;
    // A corner off the pixel grid: not such a quad, whatever its layout.
    if (!SnapsToWholePixel(b.x, x[0]) || !SnapsToWholePixel(b.y, y[0]) || !SnapsToWholePixel(c.x, x[1]) ||
        !SnapsToWholePixel(c.y, y[1])) {
        return true;
    }
    if (x[0] == x[1] || y[0] == y[1]) return false;
    // a and d at the other two corners, exactly (so they snap there too), with the texel
    // coordinates of the corners they share a column and a row with.
    const float* const uvA = a.clip->uv[0];
    const float* const uvB = b.clip->uv[0];
    const float* const uvC = c.clip->uv[0];
    const float* const uvD = d.clip->uv[0];
    const bool aUnderB = a.x == b.x && a.y == c.y && d.x == c.x && d.y == b.y && uvA[0] == uvB[0] && uvA[1] == uvC[1] &&
                         uvD[0] == uvC[0] && uvD[1] == uvB[1];
    const bool aBesideB = a.x == c.x && a.y == b.y && d.x == b.x && d.y == c.y && uvA[0] == uvC[0] &&
                          uvA[1] == uvB[1] && uvD[0] == uvB[0] && uvD[1] == uvC[1];
    if (!aUnderB && !aBesideB) return false;
    // The corners in drawing order, as the general search weighs each triangle's winding.
    const int64_t cornerX[4] = {aUnderB ? x[0] : x[1], x[0], x[1], aUnderB ? x[1] : x[0]};
    const int64_t cornerY[4] = {aUnderB ? y[1] : y[0], y[0], y[1], aUnderB ? y[0] : y[1]};
    auto area = [&](int p, int q, int r) {
        return (cornerX[q] - cornerX[p]) * (cornerY[r] - cornerY[p]) -
               (cornerX[r] - cornerX[p]) * (cornerY[q] - cornerY[p]);
    };
    if (!KeptByCulling(area(0, 1, 2)) || !KeptByCulling(area(2, 1, 3))) return true;
    if (!AlikeCorners(a, a) || !AlikeCorners(a, b) || !AlikeCorners(a, c) || !AlikeCorners(a, d)) return true;
    int64_t u[2], v[2];
    if (!FixedTexel(b, 0, u[0]) || !FixedTexel(b, 1, v[0]) || !FixedTexel(c, 0, u[1]) || !FixedTexel(c, 1, v[1])) {
        return true;
    }
    // Texels run with the pixels across; down the page or up it.
    const int64_t uOrigin = u[0] - x[0] * kTexelOne;
    if (u[1] - x[1] * kTexelOne != uOrigin) return true;
    const int vDirection = (v[1] - v[0] > 0) == (y[1] - y[0] > 0) ? 1 : -1;
    const int64_t vOrigin = v[0] - vDirection * y[0] * kTexelOne;
    if (v[1] - vDirection * y[1] * kTexelOne != vOrigin) return true;
    const Rectangle rectangle{std::min(x[0], x[1]), std::min(y[0], y[1]), std::max(x[0], x[1]), std::max(y[0], y[1])};
    found = MakeJob(rectangle, uOrigin, vOrigin, vDirection, a.clip->color, target, job);
    return true;
}

bool AlignedQuadDrawer::SnapsToWholePixel(double position, int64_t& pixel) {
    constexpr int64_t kPixel = int64_t{1} << TriangleSetupBuilder::kSubpixelBits;
    if (!(std::fabs(position) < kMaxPosition)) return false;
    const int64_t snapped = TriangleSetupBuilder::Snap(position);
    pixel = snapped / kPixel;
    return snapped % kPixel == 0;
}

bool AlignedQuadDrawer::AlikeCorners(const ScreenVertex& lead, const ScreenVertex& corner) {
    // One w (no perspective) and one colour over the whole quad.
    const float* color = lead.clip->color;
    return corner.w == lead.w && std::isfinite(corner.z) && std::equal(color, color + 4, corner.clip->color);
}

bool AlignedQuadDrawer::KeptByCulling(int64_t area) const {
    // The sign the set-up's culling sees (its snapped positions are these times 256).
    return area != 0 && !(cull_ == CullMode::Clockwise && area > 0) &&
           !(cull_ == CullMode::CounterClockwise && area < 0);
}

bool AlignedQuadDrawer::FixedTexel(const ScreenVertex& vertex, int axis, int64_t& fixed) const {
    // As the set-up reads it: the coordinate in texels, here times 2^16, a whole number.
    const double size = static_cast<double>(axis == 0 ? textureWidth_ : textureHeight_);
    const double texel = static_cast<double>(vertex.clip->uv[0][axis]) * size * static_cast<double>(kTexelOne);
    if (!IsWhole(texel, kMaxFixedTexel)) return false;
    fixed = static_cast<int64_t>(texel);
    return true;
}

bool AlignedQuadDrawer::MakeJob(const Rectangle& rectangle, int64_t uOrigin, int64_t vOrigin, int vDirection,
                                const float color[4], const RenderTarget& target, SpanJob& job) {
    // The fill rule takes the left and top sides and leaves the right and bottom ones.
    const int64_t x0 = std::max<int64_t>(rectangle.left, 0),
                  x1 = std::min<int64_t>(rectangle.right - 1, target.width - 1);
    const int64_t y0 = std::max<int64_t>(rectangle.top, 0),
                  y1 = std::min<int64_t>(rectangle.bottom - 1, target.height - 1);
    // Only the fields a copy reads are set: the others keep their defaults (see job_).
    job.color = PackedColor(color);
    if (x0 > x1 || y0 > y1) {  // nothing on the target
        job.count = job.rows = 0;
        return true;
    }
    const int64_t count = x1 - x0 + 1, rows = y1 - y0 + 1;
    const int64_t column = FirstTexel(uOrigin + x0 * kTexelOne, count, 1, textureWidth_);
    const int64_t row = FirstTexel(vOrigin + vDirection * y0 * kTexelOne, rows, vDirection, textureHeight_);
    if (column < 0 || row < 0) return false;
    job.target = target.color + y0 * target.width + x0;
    job.targetPitch = target.width;
    job.count = static_cast<int>(count);
    job.rows = static_cast<int>(rows);
    job.texels = texels_ + row * textureWidth_ + column;
    job.texelPitch = vDirection * textureWidth_;
    return true;
}

bool AlignedQuadDrawer::OnWholePixels(const ScreenVertex* const first[3], const ScreenVertex* const second[3],
                                      Corners& corners) {
    corners.count = 0;
    for (int c = 0; c < 6; ++c) {
        const ScreenVertex* vertex = c < 3 ? first[c] : second[c - 3];
        int i = 0;
        while (i < corners.count && corners.vertex[i] != vertex) ++i;
        corners.of[c] = i;
        if (i < corners.count) continue;
        if (!SnapsToWholePixel(vertex->x, corners.x[i]) || !SnapsToWholePixel(vertex->y, corners.y[i])) return false;
        corners.vertex[i] = vertex;
        ++corners.count;
    }
    return true;
}

bool AlignedQuadDrawer::FindRectangle(const Corners& corners, int64_t& left, int64_t& top, int64_t& right,
                                      int64_t& bottom) const {
    const auto [minX, maxX] = std::minmax_element(corners.x, corners.x + corners.count);
    const auto [minY, maxY] = std::minmax_element(corners.y, corners.y + corners.count);
    if (*minX == *maxX || *minY == *maxY) return false;
    int missing[2];
    for (int t = 0; t < 2; ++t) {
        const int* of = corners.of + 3 * t;
        const int64_t x[3] = {corners.x[of[0]], corners.x[of[1]], corners.x[of[2]]};
        const int64_t y[3] = {corners.y[of[0]], corners.y[of[1]], corners.y[of[2]]};
        unsigned used = 0;
        for (int k = 0; k < 3; ++k) {
            const bool atLeft = x[k] == *minX, atTop = y[k] == *minY;
            if ((!atLeft && x[k] != *maxX) || (!atTop && y[k] != *maxY)) return false;  // not a corner
            used |= 1u << ((atLeft ? 0 : 1) | (atTop ? 0 : 2));
        }
        if (!KeptByCulling((x[1] - x[0]) * (y[2] - y[0]) - (x[2] - x[0]) * (y[1] - y[0]))) return false;
        missing[t] = __builtin_ctz(~used & 15u);
    }
    // Each triangle leaves out the corner opposite the other's: they share a diagonal.
    if ((missing[0] ^ missing[1]) != 3) return false;
    left = *minX, right = *maxX, top = *minY, bottom = *maxY;
    return true;
}

bool AlignedQuadDrawer::FindAxis(const Corners& corners, int axis, int64_t& origin, int& direction) const {
    const int64_t* position = axis == 0 ? corners.x : corners.y;
    int64_t fixed[6] = {};
    for (int i = 0; i < corners.count; ++i) {
        if (!FixedTexel(*corners.vertex[i], axis, fixed[i])) return false;
    }
    for (int candidate : {1, -1}) {
        const int64_t at = fixed[0] - candidate * position[0] * kTexelOne;
        bool all = true;
        for (int i = 1; i < corners.count && all; ++i) all = fixed[i] - candidate * position[i] * kTexelOne == at;
        if (all) {
            origin = at;
            direction = candidate;
            return true;
        }
    }
    return false;
}

uint32_t AlignedQuadDrawer::PackedColor(const float color[4]) {
    if (!std::equal(color, color + 4, lastColor_)) {
        lastPacked_ = TriangleSetupBuilder::PackColor(color);
        std::copy(color, color + 4, lastColor_);
    }
    return lastPacked_;
}

int64_t AlignedQuadDrawer::FirstTexel(int64_t at, int64_t count, int direction, int64_t size) const {
    int64_t texel;
    if (linear_) {
        // Bilinear weights are 0 only on texel centres; then the filter gives the texel itself.
        const int64_t steps = PixelMath::BilinearTexelSteps(at);
        if ((steps & 255) != 0) return -1;
        texel = steps >> 8;
    } else {
        texel = PixelMath::PointTexelSteps(at) >> 8;
    }
    const int64_t last = texel + direction * (count - 1);
    return std::min(texel, last) >= 0 && std::max(texel, last) < size ? texel : -1;
}

bool AlignedQuadDrawer::LastCopy(AlignedQuadCache::QuadCopy& copy) const {
    if (job_.count <= 0 || job_.rows <= 0) return false;
    copy = {job_.target, job_.texels, job_.texelPitch, job_.count, job_.rows, job_.color};
    return true;
}

void AlignedQuadDrawer::CopyAgain(const AlignedQuadCache::QuadCopy& copy, ptrdiff_t targetPitch) {
    job_.target = copy.target;
    job_.targetPitch = targetPitch;
    job_.texels = copy.texels;
    job_.texelPitch = copy.texelPitch;
    job_.count = copy.count;
    job_.rows = copy.rows;
    job_.color = copy.color;
    Copy(job_);
}

void AlignedQuadDrawer::AppendKey(std::vector<uint32_t>& key) const {
    key.push_back(usable_ ? 1u : 0u);
    key.push_back(linear_ ? 1u : 0u);
    key.push_back(static_cast<uint32_t>(cull_));
    AlignedQuadCache::AppendBits(key, texels_);
    AlignedQuadCache::AppendBits(key, textureWidth_);
    AlignedQuadCache::AppendBits(key, textureHeight_);
}

}  // namespace Platform
