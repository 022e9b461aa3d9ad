#pragma once

#include "platform/render/RasterTypes.h"
#include "platform/render/SpanKernels.h"

#include <cstdint>

namespace Platform {

class FastRasterizer;

// Quads that copy a texture rectangle one texel to a pixel: two triangles splitting an
// axis-aligned rectangle with corners on whole pixels, one colour, and texel centres landing
// on pixel centres (rows may run up or down the texture). Text is drawn this way, glyph after
// glyph. Such a quad is found straight from its projected corners and copied row by row by the
// fast Copy loop, without a triangle set-up; it gives exactly what the set-up and the
// reference rasterizer give (nearest and bilinear sampling agree on texel centres). Anything
// else is left to the general paths.
class AlignedQuadDrawer {
public:
    // Per draw: `fast` is the fast rasterizer prepared for `state`, or null where the fast paths
    // are not used. Quads can take this path only with one texture, no depth test, and a
    // sampler and texture the fast paths cover.
    void Prepare(const DrawState& state, const FastRasterizer* fast);
    bool Usable() const { return usable_; }

    // Draws two projected triangles (in drawing order) and returns true when they make such a
    // quad; otherwise draws nothing and returns false. `beforeDrawing(count, rows, target)` runs
    // before the first pixel is written, with the pixels about to be drawn (the device fills a
    // pending clear there, unless they are the whole target drawn opaquely).
    template <class BeforeDrawing>
    bool Draw(const ScreenVertex* const first[3], const ScreenVertex* const second[3], const RenderTarget& target,
              BeforeDrawing beforeDrawing) {
        SpanJob job;
        if (!Find(first, second, target, job)) return false;
        if (job.count > 0 && job.rows > 0) {
            beforeDrawing(job.count, job.rows, job.target);
            Copy(job);
        }
        return true;
    }

private:
    // The quad's pixels on the target and the texels they copy, as a job for the Copy loop
    // (count or rows 0 where no pixel lies on the target).
    bool Find(const ScreenVertex* const first[3], const ScreenVertex* const second[3], const RenderTarget& target,
              SpanJob& job);
    // The vertices of the six corners (both triangles, in drawing order) on whole pixels, as
    // the set-up snaps them. A quad's triangles share two vertices: each is looked at once.
    struct Corners {
        int count = 0;  // different vertices
        const ScreenVertex* vertex[6];
        int64_t x[6], y[6];
        int of[6];  // each corner's vertex
    };
    static bool OnWholePixels(const ScreenVertex* const first[3], const ScreenVertex* const second[3],
                              Corners& corners);
    // The corners' rectangle, when the two triangles split it along a diagonal and neither is culled.
    bool FindRectangle(const Corners& corners, int64_t& left, int64_t& top, int64_t& right, int64_t& bottom) const;
    // Texel coordinate (texels << 16) at pixel 0 of the axis, and whether texels run with
    // the pixels (+1) or against them (-1); false when corners disagree or miss the grid.
    bool FindAxis(const Corners& corners, int axis, int64_t& origin, int& direction) const;
    // First texel of a run of `count` starting at fixed coordinate `at`, or -1 when the run's
    // samples are not the texels themselves or leave the texture.
    int64_t FirstTexel(int64_t at, int64_t count, int direction, int64_t size) const;
    // TriangleSetupBuilder::PackColor, remembered for the last colour asked.
    uint32_t PackedColor(const float color[4]);
    void Copy(const SpanJob& job) const { (job.color == 0xFFFFFFFFu ? copyWhite_ : copyConstant_)(job); }

    bool usable_ = false;
    bool linear_ = false;
    CullMode cull_ = CullMode::None;
    const uint32_t* texels_ = nullptr;
    int64_t textureWidth_ = 0, textureHeight_ = 0;
    SpanFunction copyWhite_ = nullptr, copyConstant_ = nullptr;
    float lastColor_[4] = {255, 255, 255, 255};
    uint32_t lastPacked_ = 0xFFFFFFFFu;
};

}  // namespace Platform
