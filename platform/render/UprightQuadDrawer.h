#pragma once

#include "platform/render/FastRasterizer.h"
#include "platform/render/RasterTypes.h"
#include "platform/render/TriangleSetupBuilder.h"

#include <cstdint>

namespace Platform {

// Quads that draw a texture one texel a pixel wherever they lie: two triangles splitting an
// upright rectangle at any sub-pixel position, one colour, one w, texel rows running down the
// page. Particles are drawn this way, a few thousand a frame. Such a quad needs only part of
// the triangle set-up (its box, depth and texture planes, worked out as the set-up works them
// out); its pixels follow from its corners by the fill rule, and it goes to the fast
// rasterizer's one-texel-a-pixel loops as a rectangle, as a full set-up of its two triangles
// would. Anything else is left to the general paths.
class UprightQuadDrawer {
public:
    // A quad found by Find, before it is drawn.
    struct Quad {
        FastRasterizer::OneToOneRectangle rectangle;  // its pixels, unclipped, and its planes
        FixedPlane depth[2];                          // each triangle's depth plane, on the box
    };

    // Per draw: `fast` is the fast rasterizer prepared for `state`, or null where the fast paths
    // are not used. Quads can take this path only with a texture on the first stage sampled by
    // one filter whatever the scale.
    void Prepare(const DrawState& state, FastRasterizer* fast);
    bool Usable() const { return usable_; }

    // Whether two projected triangles (in drawing order, the second sharing the first's last
    // two corners in reverse) make such a quad; `quad` is set when they do.
    bool Find(const ScreenVertex* const first[3], const ScreenVertex* const second[3], const RenderTarget& target,
              Quad& quad);
    // Draws a quad found by Find without a depth test and returns true, or returns false,
    // drawing nothing, where its rows need the general paths.
    bool Draw(const Quad& quad, const RenderTarget& target);

private:
    // False where the texture coordinates of two opposite corners show the quad is surely
    // scaled (a quick look, before any plane is worked out).
    bool MayBeOneTexelAPixel(const ScreenVertex& corner, const ScreenVertex& opposite) const;
    // The same w and colour as the lead corner.
    static bool AlikeCorners(const ScreenVertex& lead, const ScreenVertex& corner);
    // Whether the planes step one texel a pixel across and one texel row a pixel row down.
    static bool OneTexelAPixel(const TriangleSetupBuilder::AffinePlanes& planes);
    static bool SamePlane(const FixedPlane& a, const FixedPlane& b);
    // TriangleSetupBuilder::PackColor, remembered for the last colour asked.
    uint32_t PackedColor(const float color[4]);

    const DrawState* state_ = nullptr;  // the draw's states, as BuildAffinePlanes reads them
    FastRasterizer* fast_ = nullptr;
    double textureWidth_ = 0, textureHeight_ = 0;
    bool usable_ = false;
    bool linear_ = false;                             // sampled bilinearly
    bool fastPrepared_ = false;                       // FastRasterizer::PrepareOneToOne done for the draw
    TriangleSetupBuilder::KnownSteps knownSteps_[2];  // of each half of the last quad
    float lastColor_[4] = {255, 255, 255, 255};
    uint32_t lastPacked_ = 0xFFFFFFFFu;
};

}  // namespace Platform
