/*
 * Turns three screen vertices into what a rasterizer steps through: a pixel box, edge functions,
 * and planes for depth, colour and texture coordinates. Build and BuildAffinePlanes share the same
 * path: corners are snapped, culled and ordered, the box is cut to the target, and the gradients
 * are taken from the snapped positions. Every plane is based at the box's top left pixel, so the
 * box has to come first. Build covers all stages and perspective; BuildAffinePlanes makes only
 * depth and the first stage's coordinates, and carries texture steps from one call to the next in
 * the caller's KnownSteps.
 */
#include "platform/render/TriangleSetupBuilder.h"

#include "platform/render/DeviceTexture.h"
#include "platform/render/PixelMath.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace Platform {

namespace {

using PixelMath::ToFixed;

constexpr int64_t kSubpixel = int64_t{1} << TriangleSetupBuilder::kSubpixelBits;

// Division that rounds down for negative values too: -7 / 2 gives -4 where the plain operator
// gives -3.
int64_t FloorDiv(int64_t a, int64_t b) {
    int64_t q = a / b;
    return (a % b != 0 && ((a < 0) != (b < 0))) ? q - 1 : q;
}

// A corner in whole subpixel steps, kSubpixel to a pixel, so that area and edge functions are
// computed in integers without rounding.
struct Snapped {
    int64_t x, y;
};

// Gradients of one attribute over the triangle, from the snapped positions.
struct Gradient {
    // Corner 0 and the edge vectors from it to corners 1 and 2, in pixels. The area is their cross
    // product, twice the triangle's own; Steps divides by it, and OrderedCorners has already
    // turned away triangles where it is zero.
    double x0, y0, x10, y10, x20, y20, area;

    FloatPlane Plane(double a0, double a1, double a2, int originX, int originY) const {
        // Flat: what the general formula gives (for finite values), without dividing.
        if (IsFlat(a0, a1, a2)) return {a0, 0, 0};
        double dadx, dady;
        Steps(a0, a1, a2, dadx, dady);
        return Through(a0, dadx, dady, originX, originY);
    }
    // The finite test matters for infinities, which compare equal to each other although the
    // general formula would give NaN. NaN corners already fail the comparison.
    static bool IsFlat(double a0, double a1, double a2) { return a0 == a1 && a1 == a2 && std::isfinite(a0); }
    // The plane's steps along x and y: they depend on the corners' values and on the triangle's
    // shape, not on where it lies.
    void Steps(double a0, double a1, double a2, double& dadx, double& dady) const {
        // Solves for the two slopes that reproduce the differences along both edge vectors. With
        // corners (0,0), (4,0), (0,4) and values 0, 8, 4 the area is 16, dadx = 8 * 4 / 16 = 2 and
        // dady = 4 * 4 / 16 = 1.
        dadx = ((a1 - a0) * y20 - (a2 - a0) * y10) / area;
        dady = ((a2 - a0) * x10 - (a1 - a0) * x20) / area;
    }
    FloatPlane Through(double a0, double dadx, double dady, int originX, int originY) const {
        // Moves the base from corner 0 to the origin pixel: a value of 10 at x0 = 2.5 with a step
        // of 4 is 12 at originX = 3.
        return {a0 + dadx * (originX - x0) + dady * (originY - y0), dadx, dady};
    }
};

inline FixedPlane ToFixedPlane(const FloatPlane& plane, double scale) {
    auto step = [scale](double value) { return value == 0 ? 0 : ToFixed(value, scale); };  // most planes are flat
    return {ToFixed(plane.base, scale), step(plane.stepX), step(plane.stepY)};
}

// Snapped corners in drawing order, then ordered (second and third swapped) so that the area
// is positive; false for a corner off the finite range, a degenerate triangle or one culled.
bool OrderedCorners(const ScreenVertex& a, const ScreenVertex& b, const ScreenVertex& c, CullMode cull,
                    const ScreenVertex* v[3], Snapped p[3]) {
    v[0] = &a, v[1] = &b, v[2] = &c;
    for (int i = 0; i < 3; ++i) {
        // Checked before snapping, because NaN or infinity has no integer position.
        if (!std::isfinite(v[i]->x) || !std::isfinite(v[i]->y) || !std::isfinite(v[i]->z)) return false;
        p[i] = {TriangleSetupBuilder::Snap(v[i]->x), TriangleSetupBuilder::Snap(v[i]->y)};
    }
    // Taken from the snapped positions, so a sliver that collapses when snapped counts as
    // degenerate. With y pointing down, a positive area is clockwise on screen.
    int64_t area = (p[1].x - p[0].x) * (p[2].y - p[0].y) - (p[2].x - p[0].x) * (p[1].y - p[0].y);
    if (area == 0) return false;
    // Culling looks at the sign in the caller's order, so it must come before the swap below,
    // which makes every area positive.
    if (cull == CullMode::Clockwise && area > 0) return false;
    if (cull == CullMode::CounterClockwise && area < 0) return false;
    if (area < 0) {
        // Vertices and positions are swapped together, so that v[i] and p[i] stay the same corner.
        // Corner 0 never moves.
        std::swap(v[1], v[2]);
        std::swap(p[1], p[2]);
    }
    return true;
}

// The pixels whose centres may lie in the triangle, on the target; false when there are none.
bool BoxOnTarget(const Snapped p[3], const RenderTarget& target, int& left, int& top, int& right, int& bottom) {
    int64_t minX = std::min({p[0].x, p[1].x, p[2].x}), maxX = std::max({p[0].x, p[1].x, p[2].x});
    int64_t minY = std::min({p[0].y, p[1].y, p[2].y}), maxY = std::max({p[0].y, p[1].y, p[2].y});
    // Pixel centres lie at whole multiples of kSubpixel, so the low side rounds up and the high
    // side down. If a pixel had 16 steps, a span from 17 to 47 would cover column 2 alone.
    left = static_cast<int>(std::max<int64_t>(FloorDiv(minX + kSubpixel - 1, kSubpixel), 0));
    top = static_cast<int>(std::max<int64_t>(FloorDiv(minY + kSubpixel - 1, kSubpixel), 0));
    right = static_cast<int>(std::min<int64_t>(FloorDiv(maxX, kSubpixel), target.width - 1));
    bottom = static_cast<int>(std::min<int64_t>(FloorDiv(maxY, kSubpixel), target.height - 1));
    // Both ends are inclusive. The box is empty when the triangle lies off the target or slips
    // between pixel centres.
    return left <= right && top <= bottom;
}

Gradient GradientOf(const Snapped p[3]) {
    Gradient g;
    g.x0 = static_cast<double>(p[0].x) / kSubpixel;
    g.y0 = static_cast<double>(p[0].y) / kSubpixel;
    // Subtracted as integers first, so the edge vectors lose nothing to rounding at large
    // coordinates.
    g.x10 = static_cast<double>(p[1].x - p[0].x) / kSubpixel;
    g.y10 = static_cast<double>(p[1].y - p[0].y) / kSubpixel;
    g.x20 = static_cast<double>(p[2].x - p[0].x) / kSubpixel;
    g.y20 = static_cast<double>(p[2].y - p[0].y) / kSubpixel;
    g.area = g.x10 * g.y20 - g.x20 * g.y10;
    return g;
}

FixedPlane DepthPlane(const Gradient& g, const ScreenVertex* const v[3], int originX, int originY) {
    // A depth of 1 maps to 65535 with kDepthFractionBits of fraction below it. Depth is
    // interpolated directly on screen, without dividing by w, so perspective triangles use this
    // plane too.
    return ToFixedPlane(g.Plane(v[0]->z, v[1]->z, v[2]->z, originX, originY), 65535.0 * (1 << kDepthFractionBits));
}

// A stage's texture coordinates at the corners, in texels.
void TexelCoordinates(const ScreenVertex* const v[3], int stage, const DeviceTexture& texture, double us[3],
                      double vs[3]) {
    const double width = texture.Width(), height = texture.Height();
    for (int i = 0; i < 3; ++i) {
        us[i] = static_cast<double>(v[i]->clip->uv[stage][0]) * width;
        vs[i] = static_cast<double>(v[i]->clip->uv[stage][1]) * height;
    }
}

}  // namespace

// Does not look at w, so the result is right only for corners that share one. It returns false
// when there is no first texture or nothing to draw; the box may already have been written by
// then. The caller keeps `known` between calls, and its valid flag must be false before the first.
bool TriangleSetupBuilder::BuildAffinePlanes(const ScreenVertex& a, const ScreenVertex& b, const ScreenVertex& c,
                                             const DrawState& state, const RenderTarget& target, AffinePlanes& planes,
                                             KnownSteps& known) {
    const ScreenVertex* v[3];
    Snapped p[3];
    if (state.stageCount == 0 || !state.stages[0].texture || !OrderedCorners(a, b, c, state.cull, v, p)) return false;
    if (!BoxOnTarget(p, target, planes.minX, planes.minY, planes.maxX, planes.maxY)) return false;
    const Gradient g = GradientOf(p);
    planes.depth = DepthPlane(g, v, planes.minX, planes.minY);
    KnownSteps shape;
    shape.x10 = p[1].x - p[0].x, shape.y10 = p[1].y - p[0].y, shape.x20 = p[2].x - p[0].x, shape.y20 = p[2].y - p[0].y;
    TexelCoordinates(v, 0, *state.stages[0].texture, shape.us, shape.vs);
    // The steps depend on nothing else (compared bit for bit): the last triangle's hold if these match.
    // NOLINTBEGIN(bugprone-suspicious-memory-comparison): compared bit for bit on purpose.
    const bool same = known.valid && shape.x10 == known.x10 && shape.y10 == known.y10 && shape.x20 == known.x20 &&
                      shape.y20 == known.y20 && std::memcmp(shape.us, known.us, sizeof shape.us) == 0 &&
                      std::memcmp(shape.vs, known.vs, sizeof shape.vs) == 0;
    // NOLINTEND(bugprone-suspicious-memory-comparison)
    if (!same) {
        // This also overwrites the old steps, so both pairs must be computed again right after it.
        known = shape;
        known.valid = true;
        g.Steps(known.us[0], known.us[1], known.us[2], known.dudx, known.dudy);
        g.Steps(known.vs[0], known.vs[1], known.vs[2], known.dvdx, known.dvdy);
    }
    // Only the steps can be reused. The base depends on where the triangle and its box lie, so it
    // is worked out for each triangle.
    auto plane = [&](const double values[3], double dadx, double dady) {
        const FloatPlane floating = Gradient::IsFlat(values[0], values[1], values[2])
                                        ? FloatPlane{values[0], 0, 0}
                                        : g.Through(values[0], dadx, dady, planes.minX, planes.minY);
        return ToFixedPlane(floating, 1 << kTexelFractionBits);
    };
    planes.u = plane(known.us, known.dudx, known.dudy);
    planes.v = plane(known.vs, known.dvdx, known.dvdy);
    return true;
}

uint32_t TriangleSetupBuilder::PackColor(const float color[4]) {
    uint32_t ch[4];
    for (int k = 0; k < 4; ++k) ch[k] = ChannelOf(color[k]);
    // Element 3 goes first, ahead of elements 0, 1 and 2.
    return PixelMath::Pack(ch[3], ch[0], ch[1], ch[2]);
}

uint32_t TriangleSetupBuilder::ChannelOf(float value) {
    // Vertex colours are mostly whole channels: those are themselves, without the fixed-point round trip.
    if (value >= 0.0f && value <= 255.0f) {
        // The range test above keeps this conversion defined. 200.0 survives it and returns 200 at
        // once; 200.5 becomes 200, differs, and takes the fixed-point path, as do NaN and values
        // out of range.
        const auto whole = static_cast<uint32_t>(value);
        if (static_cast<float>(whole) == value) return whole;
    }
    return PixelMath::ColorFromFixed(ToFixed(value, 1 << kColorFractionBits));
}

// Which planes are filled depends on setup.affine: color, u and v when it is set, otherwise invW,
// colorW, uW and vW. The others are left as they were, as are the entries of a stage without a
// texture. On false, the box may already have been written.
bool TriangleSetupBuilder::Build(const ScreenVertex& a, const ScreenVertex& b, const ScreenVertex& c,
                                 const DrawState& state, const RenderTarget& target, TriangleSetup& setup) {
    const ScreenVertex* v[3];
    Snapped p[3];
    if (!OrderedCorners(a, b, c, state.cull, v, p)) return false;
    // Flat shading takes the colour of the first vertex the caller passed.
    const float* flatColor = a.clip->color;
    if (!BoxOnTarget(p, target, setup.minX, setup.minY, setup.maxX, setup.maxY)) return false;
    const int ox = setup.minX, oy = setup.minY;

    for (int e = 0; e < 3; ++e) {
        const Snapped& from = p[e];
        const Snapped& to = p[(e + 1) % 3];
        int64_t dx = to.x - from.x, dy = to.y - from.y;
        // With y down and a positive area, an edge going up is a left edge and a level one going
        // right is a top edge. Two triangles sharing an edge run along it in opposite directions,
        // so it is top or left for just one of them.
        bool topLeft = dy < 0 || (dy == 0 && dx > 0);
        EdgeFunction& edge = setup.edges[e];
        // Positive inside, and on the edge itself 0 for a top or left edge and -1 for others, so a
        // test for >= 0 gives a shared pixel to one triangle only. At 16 steps a pixel, the edge
        // from (64,0) to (0,64) has base 4095 and stepX -1024 from pixel (0,0), which makes -1 at
        // pixel (4,0), exactly on the edge.
        edge.base = dx * (oy * kSubpixel - from.y) - dy * (ox * kSubpixel - from.x) - (topLeft ? 0 : 1);
        edge.stepX = -dy * kSubpixel;
        edge.stepY = dx * kSubpixel;
    }

    const Gradient g = GradientOf(p);
    setup.depth = DepthPlane(g, v, ox, oy);
    // With one w for all corners, attributes are linear on screen and need no division per pixel.
    setup.affine = v[0]->w == v[1]->w && v[1]->w == v[2]->w;

    float colors[3][4];
    for (int i = 0; i < 3; ++i) {
        const float* source = state.flatShading ? flatColor : v[i]->clip->color;
        std::copy(source, source + 4, colors[i]);
    }
    setup.constantColor =
        std::equal(colors[0], colors[0] + 4, colors[1]) && std::equal(colors[0], colors[0] + 4, colors[2]);
    // packedColor is written only in this case, so constantColor has to be checked before it is
    // read.
    if (setup.constantColor) setup.packedColor = PackColor(colors[0]);

    if (setup.affine) {
        for (int k = 0; k < 4; ++k) {
            setup.color[k] =
                ToFixedPlane(g.Plane(colors[0][k], colors[1][k], colors[2][k], ox, oy), 1 << kColorFractionBits);
        }
    } else {
        double iw[3] = {v[0]->invW, v[1]->invW, v[2]->invW};
        // Under perspective, 1/w and each attribute divided by w are linear on screen, so these
        // get the planes; dividing one by the other recovers the attribute at a pixel.
        setup.invW = g.Plane(iw[0], iw[1], iw[2], ox, oy);
        for (int k = 0; k < 4; ++k) {
            setup.colorW[k] = g.Plane(colors[0][k] * iw[0], colors[1][k] * iw[1], colors[2][k] * iw[2], ox, oy);
        }
    }

    for (int s = 0; s < state.stageCount; ++s) {
        const StageSetup& stage = state.stages[s];
        if (!stage.texture) continue;
        double us[3], vs[3];
        TexelCoordinates(v, s, *stage.texture, us, vs);
        double dudx, dudy, dvdx, dvdy;
        if (setup.affine) {
            FloatPlane up = g.Plane(us[0], us[1], us[2], ox, oy), vp = g.Plane(vs[0], vs[1], vs[2], ox, oy);
            setup.u[s] = ToFixedPlane(up, 1 << kTexelFractionBits);
            setup.v[s] = ToFixedPlane(vp, 1 << kTexelFractionBits);
            dudx = up.stepX, dudy = up.stepY, dvdx = vp.stepX, dvdy = vp.stepY;
        } else {
            setup.uW[s] = g.Plane(us[0] * v[0]->invW, us[1] * v[1]->invW, us[2] * v[2]->invW, ox, oy);
            setup.vW[s] = g.Plane(vs[0] * v[0]->invW, vs[1] * v[1]->invW, vs[2] * v[2]->invW, ox, oy);
            // Derivatives of u = (u/w) / (1/w) at the centroid.
            double cx = g.x0 + (g.x10 + g.x20) / 3 - ox, cy = g.y0 + (g.y10 + g.y20) / 3 - oy;
            // cx and cy are relative to the box's corner, like the planes. q is 1/w at the
            // centroid, and dividing by it gives the texel coordinates there.
            double q = setup.invW.base + setup.invW.stepX * cx + setup.invW.stepY * cy;
            double uc = (setup.uW[s].base + setup.uW[s].stepX * cx + setup.uW[s].stepY * cy) / q;
            double vc = (setup.vW[s].base + setup.vW[s].stepX * cx + setup.vW[s].stepY * cy) / q;
            // The quotient rule: with a uW step of 2, an invW step of 0.1, uc = 5 and q = 0.5, u
            // changes by (2 - 0.5) / 0.5 = 3 texels a pixel.
            dudx = (setup.uW[s].stepX - uc * setup.invW.stepX) / q;
            dudy = (setup.uW[s].stepY - uc * setup.invW.stepY) / q;
            dvdx = (setup.vW[s].stepX - vc * setup.invW.stepX) / q;
            dvdy = (setup.vW[s].stepY - vc * setup.invW.stepY) / q;
        }
        // The level of detail only matters where a mip filter chooses between several levels, and
        // the footprint only where it does or where magnification and minification filter apart.
        const bool mipmapped = stage.mipFilter != TextureFilter::None && stage.texture->LevelCount() > 1;
        const TextureFilter magnified = EffectiveFilter(stage.magFilter), minified = EffectiveFilter(stage.minFilter);
        if (!mipmapped && magnified == minified) {
            // Any value not above zero makes TextureSampler::Sample read level 0.
            setup.lod[s] = -64.0f;
            setup.filter[s] = magnified;
            continue;
        }
        // The longer of the texel distances covered by one pixel step along x and along y. One
        // value serves the whole triangle.
        double rho = std::max(std::hypot(dudx, dvdx), std::hypot(dudy, dvdy));
        // A rho of 4 gives level 2. Zero is kept away from the logarithm, which would return minus
        // infinity.
        setup.lod[s] = mipmapped && rho > 0 ? static_cast<float>(std::log2(rho)) : -64.0f;
        // Up to one texel a pixel counts as magnification.
        setup.filter[s] = rho <= 1.0 ? magnified : minified;
    }
    return true;
}

}  // namespace Platform
