#pragma once

#include "platform/render/PixelMath.h"
#include "platform/render/RasterTypes.h"

namespace Platform {

// Turns three projected vertices into the fixed-point triangle setup both rasterizers use:
// positions snapped to 1/256 pixel, edge functions with the top-left rule, and attribute planes
// computed from the snapped positions (so a 1:1 quad maps texel centres exactly).
class TriangleSetupBuilder {
public:
    static constexpr int kSubpixelBits = 8;

    // False when the triangle is culled, degenerate, or covers no pixel of the target.
    // Vertices come in drawing order; the winding decides culling.
    static bool Build(const ScreenVertex& a, const ScreenVertex& b, const ScreenVertex& c, const DrawState& state,
                      const RenderTarget& target, TriangleSetup& setup);
    // What Build gives a triangle whose corners share one w, in part: its box, and its depth and
    // first stage's texture planes (with their origin at the box's top left). False where Build
    // gives no set-up, or the draw has no texture.
    struct AffinePlanes {
        int minX = 0, minY = 0, maxX = -1, maxY = -1;
        FixedPlane depth, u, v;
    };
    // A triangle's shape (snapped corners from the first) and texel coordinates, with the
    // texture planes' steps worked out from them. Kept by the caller from one triangle to the
    // next: triangles of one shape and texture coordinates (particles) are spared the dividing.
    struct KnownSteps {
        bool valid = false;
        int64_t x10 = 0, y10 = 0, x20 = 0, y20 = 0;
        double us[3] = {}, vs[3] = {};
        double dudx = 0, dudy = 0, dvdx = 0, dvdy = 0;
    };
    static bool BuildAffinePlanes(const ScreenVertex& a, const ScreenVertex& b, const ScreenVertex& c,
                                  const DrawState& state, const RenderTarget& target, AffinePlanes& planes,
                                  KnownSteps& known);
    // The filter a stage's filter setting samples with.
    static TextureFilter EffectiveFilter(TextureFilter filter) {
        return filter == TextureFilter::Anisotropic ? TextureFilter::Linear
                                                    : (filter == TextureFilter::None ? TextureFilter::Point : filter);
    }
    // A screen position (pixels) snapped to 1/256 pixel, as the set-up snaps corners.
    static int64_t Snap(double position) { return PixelMath::ToFixed(position, int64_t{1} << kSubpixelBits); }
    // A vertex colour (r, g, b, a in 0..255) as a constant-coloured triangle's packedColor.
    static uint32_t PackColor(const float color[4]);

private:
    // One channel (0..255) as the colour planes give it.
    static uint32_t ChannelOf(float value);
};

}  // namespace Platform
