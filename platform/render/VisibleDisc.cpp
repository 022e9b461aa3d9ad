#include "platform/render/VisibleDisc.h"

#include <algorithm>
#include <cmath>
#include <iterator>

namespace Platform {

namespace {

// More than sqrt(2), the farthest a texel a pixel reads lies from the pixel's point: what is
// left over covers the rounding of the arithmetic below many times.
constexpr double kReach = 1.5;
constexpr double kTexelUnit = 65536.0;
// Planes of a quad's two halves further apart than this over the quad are not cut together.
constexpr double kMostApart = 0.25;
// A pixel's point in texel steps from its plane value: the bilinear loops read the texels
// floor(p) and floor(p) + 1 on each axis, the nearest loops floor(p + 1/2).
constexpr int64_t kPointOffset = 32768 - 128;

double PointOf(int64_t base, int64_t step, int64_t rowStep, int64_t x, int64_t row) {
    return static_cast<double>(base + row * rowStep + x * step - kPointOffset) / kTexelUnit;
}

}  // namespace

void VisibleDisc::Find(const uint32_t* texels, int width, int height) {
    width_ = width, height_ = height;
    centerX_ = (width - 1) / 2.0, centerY_ = (height - 1) / 2.0;
    // Squared, of the texels with alpha above a; -1 where there are none.
    double farthest[kMostFaintAlpha + 1];
    std::fill(std::begin(farthest), std::end(farthest), -1.0);
    for (int y = 0; y < height; ++y) {
        const uint32_t* row = texels + static_cast<int64_t>(y) * width;
        const double dy = y - centerY_;
        for (int x = 0; x < width; ++x) {
            const int alpha = static_cast<int>(row[x] >> 24);
            const double dx = x - centerX_;
            for (int a = 0; a < std::min(alpha, kMostFaintAlpha + 1); ++a) {
                farthest[a] = std::max(farthest[a], dx * dx + dy * dy);
            }
        }
    }
    for (int a = 0; a <= kMostFaintAlpha; ++a) fainter_[a] = farthest[a] < 0 ? 0 : std::sqrt(farthest[a]) + kReach;
    radius_ = farthest[0] < 0 ? kReach : fainter_[0];
    useful_ = 2 * radius_ < std::min(width, height);
}

// A pixel whose point p lies farther than radius_ from the centre reads no visible texel when:
//  - clamped: always. A texel read in the picture's box lies within sqrt(2) of p, so farther than
//    the farthest visible texel from the centre; one read past a side is moved onto the box's
//    sides, which lie farther from the centre than any visible texel (useful_).
//  - wrapped: where p lies nearer the centre than its copies a picture's side away, on each axis.
VisibleDisc::Limits VisibleDisc::SkippableLimits(bool wrap, double radius) const {
    if (wrap) {
        const double reachX = width_ - radius, reachY = height_ - radius;
        return {centerX_ - reachX, centerX_ + reachX, centerY_ - reachY, centerY_ + reachY};
    }
    constexpr double kAnywhere = 1e300;
    return {-kAnywhere, kAnywhere, -kAnywhere, kAnywhere};
}

bool VisibleDisc::CutRuns(const Planes& planes, const Planes* right, int boxWidth, int rows, bool wrap, int32_t* spans,
                          int32_t* splits, int faintAlpha) const {
    if (!useful_ || rows <= 0 || boxWidth <= 0 || (planes.uStep == 0 && planes.vStep == 0)) return false;
    // A faint draw's circle: of the texels that still show (never wider than the whole one's).
    const double visibleRadius = faintAlpha > 0 ? fainter_[std::min(faintAlpha, kMostFaintAlpha)] : radius_;
    if (visibleRadius == 0) {  // no texel shows: every run is cut away
        for (int row = 0; row < rows; ++row) spans[2 * row] = 0, spans[2 * row + 1] = 0;
        if (splits) std::fill(splits, splits + rows, 0);
        return true;
    }
    // The right planes' points lie within `apart` of the left ones': runs are cut to a circle
    // that much wider, worked out once for both.
    const double apart = right ? Apart(planes, *right, boxWidth, rows) : 0;
    if (apart > kMostApart) return false;
    if (wrap) {
        const Limits limits = SkippableLimits(wrap, visibleRadius);
        if (!BoxWithin(planes, limits, boxWidth, rows) || (right && !BoxWithin(*right, limits, boxWidth, rows))) {
            return false;
        }
    }
    // Column x of row r of the box has its point at q + r e + x d from the centre, and lies in
    // the circle for x between the roots of a x^2 + 2 b x + c.
    const double dx = planes.uStep / kTexelUnit, dy = planes.vStep / kTexelUnit;
    const double ex = planes.uRowStep / kTexelUnit, ey = planes.vRowStep / kTexelUnit;
    const double qx = PointOf(planes.u, 0, 0, 0, 0) - centerX_, qy = PointOf(planes.v, 0, 0, 0, 0) - centerY_;
    const double a = dx * dx + dy * dy, inverseA = 1 / a, radius = visibleRadius + apart;
    const double radiusSquared = radius * radius;
    for (int row = 0; row < rows; ++row) {
        int32_t* span = spans + 2 * row;
        const int32_t count = span[1];
        if (count <= 0) continue;
        const double px = qx + row * ex, py = qy + row * ey;
        const double b = px * dx + py * dy, c = px * px + py * py - radiusSquared;
        const double discriminant = b * b - a * c;
        int32_t first = count, last = -1;  // none
        if (discriminant >= 0) {
            const double root = std::sqrt(discriminant);
            // The roots as pixels of the run; every pixel from the one at or before the first to
            // the one at or after the second is kept.
            const double low = (-b - root) * inverseA - span[0], high = (-b + root) * inverseA - span[0];
            first = low <= 0 ? 0 : (low >= count ? count : static_cast<int32_t>(low));
            if (high >= count - 1) {
                last = count - 1;
            } else if (high >= 0) {
                last = static_cast<int32_t>(high);
                if (last < high) ++last;
            }
        }
        if (first > last) {
            span[0] = 0, span[1] = 0;
            if (splits) splits[row] = 0;
            continue;
        }
        const int32_t kept = last - first + 1;
        span[0] += first, span[1] = kept;
        if (splits) splits[row] = std::clamp(splits[row] - first, 0, kept);
    }
    return true;
}

// The farthest apart two sets of planes put the same pixel of the box, in texels: at a corner,
// their difference being affine.
double VisibleDisc::Apart(const Planes& planes, const Planes& other, int boxWidth, int rows) {
    double farthest = 0;
    for (int64_t row : {int64_t{0}, int64_t{rows - 1}}) {
        for (int64_t x : {int64_t{0}, int64_t{boxWidth - 1}}) {
            const double du =
                PointOf(other.u - planes.u, other.uStep - planes.uStep, other.uRowStep - planes.uRowStep, x, row) +
                kPointOffset / kTexelUnit;
            const double dv =
                PointOf(other.v - planes.v, other.vStep - planes.vStep, other.vRowStep - planes.vRowStep, x, row) +
                kPointOffset / kTexelUnit;
            farthest = std::max(farthest, std::sqrt(du * du + dv * dv));
        }
    }
    return farthest;
}

// The box's points lie within its four corners' (the planes are affine).
bool VisibleDisc::BoxWithin(const Planes& planes, const Limits& limits, int boxWidth, int rows) const {
    for (int64_t row : {int64_t{0}, int64_t{rows - 1}}) {
        for (int64_t x : {int64_t{0}, int64_t{boxWidth - 1}}) {
            const double px = PointOf(planes.u, planes.uStep, planes.uRowStep, x, row);
            const double py = PointOf(planes.v, planes.vStep, planes.vRowStep, x, row);
            if (px < limits.lowX || px > limits.highX || py < limits.lowY || py > limits.highY) return false;
        }
    }
    return true;
}

}  // namespace Platform
