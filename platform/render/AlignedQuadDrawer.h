#pragma once

#include "platform/render/AlignedQuadCache.h"
#include "platform/render/RasterTypes.h"
#include "platform/render/SpanKernels.h"

#include <cstdint>
#include <vector>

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
        if (!Find(first, second, target, job_)) return false;
        if (job_.count > 0 && job_.rows > 0) {
            beforeDrawing(job_.count, job_.rows, job_.target);
            Copy(job_);
        }
        return true;
    }

    // The last quad Draw found, as a copy to run again; false when it had no pixel on the target.
    bool LastCopy(AlignedQuadCache::QuadCopy& copy) const;
    // Runs a copy made by LastCopy onto a target `targetPitch` pixels wide, with the copy loop
    // of the current Prepare (so blending as the current states ask). The copy must come from a
    // quad found under the same key (see AppendKey).
    void CopyAgain(const AlignedQuadCache::QuadCopy& copy, ptrdiff_t targetPitch);
    // Appends to `key` everything from Prepare that the quads found and their copies depend on.
    void AppendKey(std::vector<uint32_t>& key) const;

private:
    // The quad's pixels on the target and the texels they copy, as a job for the Copy loop
    // (count or rows 0 where no pixel lies on the target).
    bool Find(const ScreenVertex* const first[3], const ScreenVertex* const second[3], const RenderTarget& target,
              SpanJob& job);
    // The usual layout, triangles (a, b, c) and (c, b, d), looked at with fewer steps. Returns
    // false when the quad is not of that kind (the general search then decides); otherwise
    // `found` says whether it is such a quad, with the same job the general search finds.
    bool FindSharedDiagonal(const ScreenVertex* const first[3], const ScreenVertex* const second[3],
                            const RenderTarget& target, SpanJob& job, bool& found);
    struct Rectangle {
        int64_t left, top, right, bottom;  // right and bottom: one past the last pixel
    };
    // The job for a quad found on `rectangle`; false when its samples leave the texture.
    bool MakeJob(const Rectangle& rectangle, int64_t uOrigin, int64_t vOrigin, int vDirection, const float color[4],
                 const RenderTarget& target, SpanJob& job);
    // A position that the set-up snaps to a whole pixel (in range), as that pixel.
    static bool SnapsToWholePixel(double position, int64_t& pixel);
    // Whether a corner has the lead corner's w and colour, and a finite depth.
    static bool AlikeCorners(const ScreenVertex& lead, const ScreenVertex& corner);
    // Whether a triangle of this signed area (whole pixels) is drawn under the culling mode.
    bool KeptByCulling(int64_t area) const;
    // A vertex's texel coordinate on `axis` times 2^16, when that is a whole number in range.
    bool FixedTexel(const ScreenVertex& vertex, int axis, int64_t& fixed) const;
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

    // The job of the last quad found, kept between quads: only the fields that vary from quad to
    // quad are written (a whole job is large), the others never leave their defaults.
    SpanJob job_;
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
