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
    // A screen position (pixels) snapped to 1/256 pixel, as the set-up snaps corners.
    static int64_t Snap(double position) { return PixelMath::ToFixed(position, int64_t{1} << kSubpixelBits); }
    // A vertex colour (r, g, b, a in 0..255) as a constant-coloured triangle's packedColor.
    static uint32_t PackColor(const float color[4]);

private:
    // One channel (0..255) as the colour planes give it.
    static uint32_t ChannelOf(float value);
};

}  // namespace Platform
