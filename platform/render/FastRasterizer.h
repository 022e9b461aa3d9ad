#pragma once

#include "platform/render/FilteredRowCache.h"
#include "platform/render/RasterTypes.h"
#include "platform/render/SpanKernels.h"
#include "platform/render/VisibleDisc.h"

#include <cstdint>
#include <unordered_map>

#include <vector>

namespace Platform {

// The fast paths: affine triangles with at most one texture, drawn a span at a time by SIMD
// loops specialised for the sampler (1:1 copy, point, bilinear), the diffuse colour (white,
// constant, Gouraud) and the common blend modes. They compute exactly what the reference
// rasterizer computes; anything they do not cover is left to it.
class FastRasterizer {
public:
    explicit FastRasterizer(SimdLevel simd);
    SimdLevel Simd() const { return simd_; }

    // Per draw: whether the state allows the fast loops at all.
    bool Prepare(const DrawState& state);
    // Per triangle: draws it and returns true, or returns false for the reference path.
    // `depthTest` false skips the state's depth test (the device knows every pixel passes).
    bool Draw(const TriangleSetup& setup, const DrawState& state, bool depthTest, const RenderTarget& target);
    // Two triangles of one quad: when their attribute planes are the same to the last bit, draws
    // them as one shape (one run per row) and returns true. A turned or scaled quad whose halves'
    // texture planes differ is drawn one run per row too, each pixel from its own half's planes.
    // Otherwise draws nothing and returns false.
    bool DrawPair(const TriangleSetup& first, const TriangleSetup& second, const DrawState& state, bool depthTest,
                  const RenderTarget& target);

    // An upright rectangle drawn one texel a pixel (rows down the texture), with one colour and
    // no depth test: what DrawPair draws for its two triangles. `u` and `v` are the triangles'
    // texture planes (the same for both), with their origin at the top left of the triangles'
    // box (minX .. maxY, on the target); the pixels are columns left .. right of rows
    // top .. bottom, inside the box or not.
    struct OneToOneRectangle {
        int minX = 0, minY = 0, maxX = -1, maxY = -1;
        int left = 0, top = 0, right = -1, bottom = -1;
        FixedPlane u, v;
        uint32_t color = 0xFFFFFFFFu;
    };
    // Per draw, after Prepare, before DrawOneToOne: the draw's first stage sampled bilinearly
    // (`linear`) or not.
    void PrepareOneToOne(const DrawState& state, bool linear);
    // Draws the rectangle as DrawPair would and returns true, or returns false, drawing nothing,
    // where DrawPair would take another way (planes too large for the span loops).
    bool DrawOneToOne(const OneToOneRectangle& rectangle, const RenderTarget& target);

    // The Copy loop (one texel a pixel, on texel centres) for the prepared draw's blend mode.
    SpanFunction CopyKernel(SpanColor color) const { return pick_(SpanSampler::Copy, color, blend_); }

    // Whether two triangles split an axis-aligned rectangle that covers every pixel of `target`.
    static bool CoversTarget(const TriangleSetup& first, const TriangleSetup& second, const RenderTarget& target);

private:
    // What stays the same for every run of one draw.
    struct Row {
        SpanJob job;
        SpanFunction general = nullptr, copy = nullptr, shifted = nullptr, rows = nullptr;
        const StageSetup* stage = nullptr;
        bool linear = false, oneToOne = false;
        bool filteredRows = false;           // scaled along the axes: rows filtered across once, then blended down
        bool wholeRows = false;              // a rectangle's rows can go to the span loops in one call
        bool gouraud = false;                // the diffuse colour varies over the shape
        const uint32_t* bordered = nullptr;  // BorderedTexels for the bilinear loop, when worth making
    };

    // The pixels of two triangles that make an axis-aligned rectangle: rows top..bottom, each
    // from column left to right (inclusive; empty when left > right or top > bottom).
    struct Rectangle {
        int left = 0, top = 0, right = -1, bottom = -1;
    };
    static bool RectangleOf(const TriangleSetup& a, const TriangleSetup& b, Rectangle& rectangle);
    void DrawRectangle(Row& row, const TriangleSetup& setup, const RenderTarget& target, const Rectangle& rectangle,
                       bool depthTest);

    static bool SamePlanes(const TriangleSetup& a, const TriangleSetup& b, const DrawState& state, bool depthTest);
    // Two halves of a quad with their own texture planes, side by side on every row: one run a
    // row, split where one half ends (SpanJob::splits). False, drawing nothing, for halves with
    // different colours or filters, a depth test, 1:1 runs, or rows the two do not share as a
    // left and a right part.
    // `samePlanes`: the halves' planes are the same to the last bit, and every pixel takes them.
    bool DrawHalves(const TriangleSetup& first, const TriangleSetup& second, const DrawState& state, bool depthTest,
                    const RenderTarget& target, bool samePlanes);
    // Whether an edge runs along a row (it limits rows, not columns).
    static bool HasLevelEdge(const TriangleSetup& triangle);
    // Each row's run of both halves into spans_ and splits_, `firstOnLeft` telling which half
    // the splits count. False where a row's runs are apart or the halves swap sides.
    bool HalvesRuns(const TriangleSetup* const halves[2], int minX, int minY, int maxX, int maxY, bool& firstOnLeft);
    bool DrawShapes(const TriangleSetup* const* shapes, int count, const DrawState& state, bool depthTest,
                    const RenderTarget& target);
    // Points the job at pixel (px, py): target, depth and the planes' values there.
    void StartJob(Row& row, const TriangleSetup& setup, const RenderTarget& target, int px, int py, bool depthTest);
    void DrawRun(Row& row, const TriangleSetup& setup, const RenderTarget& target, int py, int px, int count,
                 bool depthTest);
    // `rows` runs of `count` pixels one below the other, in one call to the span loops. Returns
    // false, drawing nothing, where the rows need different texel addressing.
    bool DrawRuns(Row& row, const TriangleSetup& setup, const RenderTarget& target, int py, int px, int count, int rows,
                  bool depthTest);
    // DrawRuns for one texel a pixel, texel rows fixed along the rows (Row::oneToOne): the
    // job's runs from the texture planes' values `u` and `v` at its first pixel.
    bool DrawOneToOneRuns(Row& row, int64_t u, int64_t v);
    // Runs of rows top .. top + rows - 1, `spans` as SpanJob::spans (columns from `left`), in one
    // call to the span loops; for draws whose loops address the texture pixel by pixel.
    void DrawSpans(Row& row, const TriangleSetup& setup, const RenderTarget& target, int left, int top, int rows,
                   const int32_t* spans, bool depthTest);

    // A copy of a small texture with a one-texel border addressed as `stage` says, so that runs
    // reaching one texel past a side still read straight rows. Made when a draw first needs it.
    const uint32_t* BorderedTexels(const StageSetup& stage);
    // Points the job at the texels the general loop reads: the bordered copy where the row has one.
    static void PointAtTexels(Row& row);
    static constexpr int64_t kMaxBorderedTexels = 128 * 128;
    // Cuts DrawHalves' runs (spans_, splits_) to the pixels that may read a visible texel of the
    // draw's picture: the draw's blend leaves the target as it is where the source alpha is 0.
    void CutToVisibleDisc(const StageSetup& stage, int boxWidth);
    const VisibleDisc& VisibleDiscOf(const DeviceTexture& texture);
    static int FaintAlpha(uint32_t alpha);
    static constexpr int64_t kMaxDiscTexels = 256 * 256;
    static constexpr size_t kMaxKnownDiscs = 1024;

    // Scaled quads along the axes, bilinear: every pixel column maps to the same two texel
    // columns on every row, so each texture row is filtered across once (and kept for later
    // draws of the same columns, see FilteredRowCache) and each pixel row blends two of them down.
    void PrepareFilteredRows(const TriangleSetup& setup, const StageSetup& stage, int minX, int maxX, int rows);
    void DrawFilteredRun(Row& row, int64_t v, int px);
    // A rectangle of filtered rows in one call to the span loops; one drawn the same again is
    // kept resampled and blended from that (DrawPicture).
    void DrawFilteredRectangle(Row& row, const TriangleSetup& setup, const RenderTarget& target,
                               const Rectangle& rectangle, bool depthTest);
    // The job's rectangle from a resampled picture of its size, as a 1:1 copy.
    static void DrawPicture(Row& row, const uint32_t* picture);
    static void BlendRowsDown(const uint32_t* upper, const uint32_t* lower, uint32_t weight, int count, uint32_t* out);

    SimdLevel simd_;
    SpanFunction (*pick_)(SpanSampler, SpanColor, SpanBlend) = nullptr;
    RowFilterFunction rowFilter_ = nullptr;
    int lanes_ = 4;  // pixels of one block of the span loops
    FilteredRowCache filteredRows_;
    int filteredOrigin_ = 0;  // first pixel column of the current filtered rows
    std::vector<uint32_t> bordered_;
    const StageSetup* borderedFor_ = nullptr;  // the stage of the current draw `bordered_` holds
    std::vector<uint32_t> edgeRows_;           // texel rows gathered for runs that reach past a side
    Row halvesRow_;                            // DrawHalves' job, kept from quad to quad
    Row oneToOneRow_;                          // DrawOneToOne's job, kept from rectangle to rectangle
    struct OneToOneKernels {
        SpanFunction general = nullptr, copy = nullptr, shifted = nullptr, rows = nullptr;
    } oneToOneKernels_[2];            // by SpanColor: White, Constant
    std::vector<int32_t> spans_;      // per row of a shape's box: first column (from the box's left), count
    std::vector<int32_t> splits_;     // DrawHalves: per row, pixels of the run on the left half
    std::vector<int32_t> halfRuns_;   // HalvesRuns: each half's first and last column per row
    std::vector<size_t> rowOffsets_;  // DrawFilteredRectangle: each pixel row's two texel rows
    std::vector<const uint32_t*> rowTexels_;
    std::vector<int32_t> rowWeights_;
    SpanBlend blend_ = SpanBlend::Opaque;
    std::unordered_map<uint64_t, VisibleDisc> discs_;  // VisibleDiscOf's pictures, by content stamp
};

}  // namespace Platform
