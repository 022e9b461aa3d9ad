#include "platform/render/FastRasterizer.h"

#include "platform/render/DeviceTexture.h"
#include "platform/render/PixelMath.h"
#include "platform/render/QuadRuns.h"
#include "platform/render/RowBound.h"

#include <algorithm>
#include <cstdlib>

namespace Platform {

namespace {

constexpr int64_t kSafeRange = int64_t{1} << 30;
constexpr int kPrefetchWidth = 256;  // pixels
constexpr int kPrefetchRows = 8;
constexpr int kMaxLanes = 16;  // pixels of one block of the widest span loops
// Scaled pictures smaller than this are drawn from rows filtered for the draw alone (glyphs
// and the like, which would crowd the kept rows out).
constexpr int64_t kMinKeptFilteredPixels = 32 * 32;

bool IsPowerOfTwo(uint32_t value) { return value != 0 && (value & (value - 1)) == 0; }

bool IsOneOf(TextureArgument argument, TextureArgument a, TextureArgument b) { return argument == a || argument == b; }

// Stage 0 as the game sets it: colour and alpha both texture x diffuse.
bool ModulatesTextureAndDiffuse(TextureOperation op, TextureArgument arg1, TextureArgument arg2) {
    auto diffuse = [](TextureArgument a) { return IsOneOf(a, TextureArgument::Diffuse, TextureArgument::Current); };
    return op == TextureOperation::Modulate &&
           ((arg1 == TextureArgument::Texture && diffuse(arg2)) || (arg2 == TextureArgument::Texture && diffuse(arg1)));
}

// A later stage with no texture that modulates by its (white) texture changes nothing.
bool IsNeutralStage(const StageSetup& stage) {
    auto plain = [](TextureArgument a) { return IsOneOf(a, TextureArgument::Texture, TextureArgument::Current); };
    if (stage.texture || stage.colorOp != TextureOperation::Modulate || !plain(stage.colorArg1) ||
        !plain(stage.colorArg2)) {
        return false;
    }
    return stage.alphaOp == TextureOperation::Disable ||
           (stage.alphaOp == TextureOperation::Modulate && plain(stage.alphaArg1) && plain(stage.alphaArg2));
}

bool BlendMode(const DrawState& state, SpanBlend& mode) {
    if (!state.blend) {
        mode = SpanBlend::Opaque;
        return true;
    }
    if (state.blendOp != BlendOperation::Add) return false;
    struct Pair {
        BlendFactor source, destination;
        SpanBlend mode;
    };
    static constexpr Pair kPairs[] = {
        {BlendFactor::SourceAlpha, BlendFactor::InverseSourceAlpha, SpanBlend::Alpha},
        {BlendFactor::SourceAlpha, BlendFactor::One, SpanBlend::AlphaAdd},
        {BlendFactor::One, BlendFactor::One, SpanBlend::Add},
        {BlendFactor::One, BlendFactor::InverseSourceAlpha, SpanBlend::Premultiplied},
        {BlendFactor::DestinationColor, BlendFactor::Zero, SpanBlend::Multiply},
        {BlendFactor::One, BlendFactor::Zero, SpanBlend::Opaque},
    };
    for (const Pair& pair : kPairs) {
        if (pair.source == state.sourceBlend && pair.destination == state.destinationBlend) {
            mode = pair.mode;
            return true;
        }
    }
    return false;
}

// Whether a plane stays inside the 32-bit range over the triangle's box (with a block's run-on).
bool FitsIn32Bits(const FixedPlane& plane, int width, int height) {
    for (int dy : {0, height}) {
        for (int dx : {0, width + kMaxLanes}) {
            if (std::llabs(plane.At(dx, dy)) >= kSafeRange) return false;
        }
    }
    return std::llabs(plane.stepX) * kMaxLanes < kSafeRange && std::llabs(plane.stepY) < kSafeRange;
}

int64_t FloorDiv(int64_t a, int64_t b) {  // b > 0
    return a >= 0 ? a / b : -((-a + b - 1) / b);
}

// Where one edge lets a row's pixels start or stop, stepped from row to row without dividing:
// the bound is kept as a quotient and remainder of the edge function by its x step.
class EdgeBound {
public:
    // NOLINTNEXTLINE(google-explicit-constructor): the bounds table is written as a list of edges.
    EdgeBound(const EdgeFunction& edge) : stepX_(edge.stepX) {
        if (stepX_ == 0) {
            rowValue_ = edge.base;
            rowStep_ = edge.stepY;
            return;
        }
        // Lower bound (stepX > 0): first = ceil(-value / stepX). Upper bound: last = floor(value / -stepX).
        divisor_ = stepX_ > 0 ? stepX_ : -stepX_;
        int64_t numerator = stepX_ > 0 ? -edge.base : edge.base;
        int64_t numeratorStep = stepX_ > 0 ? -edge.stepY : edge.stepY;
        quotient_ = FloorDiv(numerator, divisor_);
        remainder_ = numerator - quotient_ * divisor_;
        quotientStep_ = FloorDiv(numeratorStep, divisor_);
        remainderStep_ = numeratorStep - quotientStep_ * divisor_;
    }

    // Narrows [first, last] to the pixels of the current row inside this edge.
    void Clip(int64_t& first, int64_t& last) const {
        if (stepX_ > 0) {
            first = std::max(first, quotient_ + (remainder_ > 0 ? 1 : 0));
        } else if (stepX_ < 0) {
            last = std::min(last, quotient_);
        } else if (rowValue_ < 0) {
            last = first - 1;
        }
    }

    void NextRow() {
        if (stepX_ == 0) {
            rowValue_ += rowStep_;
            return;
        }
        // Whether the remainder carries follows the edge's slope, not a pattern a branch
        // predictor learns: worked out without a branch.
        remainder_ += remainderStep_;
        const int64_t carry = remainder_ >= divisor_ ? 1 : 0;
        quotient_ += quotientStep_ + carry;
        remainder_ -= divisor_ & -carry;
    }

private:
    int64_t stepX_;
    int64_t rowValue_ = 0, rowStep_ = 0;
    int64_t divisor_ = 1, quotient_ = 0, remainder_ = 0, quotientStep_ = 0, remainderStep_ = 0;
};

// A triangle's run on each row of its box, stepped from row to row without dividing and
// without a branch on the edges' directions: every sloped edge bounds the run by
// floor(numerator / divisor), kept as a quotient and a remainder (a lower bound's ceiling is
// the floor of numerator + divisor - 1). A triangle has one or two lower and one or two upper
// bounds; the rows are walked by a loop made for its count of each. Level edges limit the rows.
class TriangleRuns {
public:
    explicit TriangleRuns(const TriangleSetup& triangle) : width_(triangle.maxX - triangle.minX) {
        lastRow_ = triangle.maxY - triangle.minY;
        for (const EdgeFunction& edge : triangle.edges) {
            if (edge.stepX == 0) LimitRows(edge);
        }
        if (firstRow_ > lastRow_) return;
        for (const EdgeFunction& edge : triangle.edges) {
            if (edge.stepX == 0) continue;
            const int64_t value = edge.base + edge.stepY * firstRow_;
            if (edge.stepX > 0) {  // first = ceil(-value / stepX)
                lower_[lowers_++].Start(-value + edge.stepX - 1, -edge.stepY, edge.stepX);
            } else {  // last = floor(value / -stepX)
                upper_[uppers_++].Start(value, edge.stepY, -edge.stepX);
            }
        }
    }

    // Rows firstRow .. lastRow of the box may hold pixels (none when firstRow > lastRow).
    int FirstRow() const { return firstRow_; }
    int LastRow() const { return lastRow_; }

    // Calls out(first, last) for the run on each row from FirstRow to LastRow, in columns from
    // the box's left (empty when first > last).
    template <class Out>
    void ForEachRow(Out out) const {
        if (lowers_ == 1 && uppers_ == 1) return WalkRows<1, 1>(out);
        if (lowers_ == 1 && uppers_ == 2) return WalkRows<1, 2>(out);
        if (lowers_ == 2 && uppers_ == 1) return WalkRows<2, 1>(out);
        // No sloped edge on a side: a triangle with rows has none such; the unused bounds bound nothing.
        RowBound lower[2] = {lower_[0], lower_[1]}, upper[2] = {upper_[0], upper_[1]};
        for (int k = lowers_; k < 2; ++k) lower[k] = RowBound{};
        for (int k = uppers_; k < 2; ++k) upper[k] = RowBound::Fixed(width_);
        RowBound all[4] = {lower[0], lower[1], upper[0], upper[1]};
        WalkRows<2, 2>(out, all);
    }

private:
    template <int kLowers, int kUppers, class Out>
    void WalkRows(Out out) const {
        RowBound all[kLowers + kUppers];
        for (int k = 0; k < kLowers; ++k) all[k] = lower_[k];
        for (int k = 0; k < kUppers; ++k) all[kLowers + k] = upper_[k];
        WalkRows<kLowers, kUppers>(out, all);
    }

    // `walks`: the lower bounds, then the upper ones; local, so that they stay in registers.
    template <int kLowers, int kUppers, class Out>
    void WalkRows(Out out, RowBound* walks) const {
        for (int row = firstRow_; row <= lastRow_; ++row) {
            int64_t first = 0, last = width_;
            for (int k = 0; k < kLowers; ++k) first = std::max(first, walks[k].quotient);
            for (int k = kLowers; k < kLowers + kUppers; ++k) last = std::min(last, walks[k].quotient);
            out(first, last);
            for (int k = 0; k < kLowers + kUppers; ++k) walks[k].Step();
        }
    }

    // A level edge: inside on the rows where base + stepY x row >= 0.
    void LimitRows(const EdgeFunction& edge) {
        if (edge.stepY > 0) {
            firstRow_ = static_cast<int>(std::clamp<int64_t>(-FloorDiv(edge.base, edge.stepY), firstRow_, kSafeRange));
        } else if (edge.stepY < 0) {
            lastRow_ = static_cast<int>(std::clamp<int64_t>(FloorDiv(edge.base, -edge.stepY), -kSafeRange, lastRow_));
        } else if (edge.base < 0) {
            lastRow_ = -1;
        }
    }

    int64_t width_;
    RowBound lower_[2], upper_[2];
    int lowers_ = 0, uppers_ = 0;
    int firstRow_ = 0, lastRow_ = -1;
};

int64_t Address(int64_t index, int64_t size, bool wrap) {
    return wrap ? (index & (size - 1)) : std::clamp<int64_t>(index, 0, size - 1);
}

// Columns first .. first + count - 1 of one texture row, addressed, in pieces: runs of columns
// that lie side by side in the row are copied, columns clamped to a side are filled.
void GatherRow(const uint32_t* row, int64_t first, int count, int64_t width, bool wrap, uint32_t* out) {
    for (int k = 0; k < count;) {
        const int64_t column = first + k, left = count - k;
        int64_t piece;
        if (wrap) {
            const int64_t texel = column & (width - 1);
            piece = std::min(left, width - texel);
            std::copy_n(row + texel, piece, out + k);
        } else if (column < 0) {
            piece = std::min(left, -column);
            std::fill_n(out + k, piece, row[0]);
        } else if (column >= width) {
            piece = left;
            std::fill_n(out + k, piece, row[width - 1]);
        } else {
            piece = std::min(left, width - column);
            std::copy_n(row + column, piece, out + k);
        }
        k += static_cast<int>(piece);
    }
}

}  // namespace

namespace {

RowFilterFunction RowFilterOf(SimdLevel simd) {
    switch (simd) {
        case SimdLevel::Avx512:
            return RowFilterAvx512();
        case SimdLevel::Avx2:
            return RowFilterAvx2();
        case SimdLevel::Sse2:
            break;
    }
    return RowFilterSse2();
}

int LanesOf(SimdLevel simd) { return simd == SimdLevel::Avx512 ? 16 : simd == SimdLevel::Avx2 ? 8 : 4; }

}  // namespace

FastRasterizer::FastRasterizer(SimdLevel simd)
    : simd_(simd), rowFilter_(RowFilterOf(simd)), lanes_(LanesOf(simd)), filteredRows_(rowFilter_, lanes_) {
    switch (simd) {
        case SimdLevel::Avx512:
            pick_ = &SpanKernelAvx512;
            break;
        case SimdLevel::Avx2:
            pick_ = &SpanKernelAvx2;
            break;
        case SimdLevel::Sse2:
            pick_ = &SpanKernelSse2;
            break;
    }
}

bool FastRasterizer::Prepare(const DrawState& state) {
    borderedFor_ = nullptr;  // textures may have changed since the last draw
    if (state.alphaTest || (state.depthTest && state.depthFunction != CompareFunction::LessEqual)) return false;
    if (!BlendMode(state, blend_)) return false;
    for (int s = 1; s < state.stageCount; ++s) {
        if (!IsNeutralStage(state.stages[s])) return false;
    }
    if (state.stageCount == 0) return true;
    const StageSetup& stage = state.stages[0];
    if (!ModulatesTextureAndDiffuse(stage.colorOp, stage.colorArg1, stage.colorArg2) ||
        !ModulatesTextureAndDiffuse(stage.alphaOp, stage.alphaArg1, stage.alphaArg2)) {
        return false;
    }
    if (!stage.texture) return true;
    const DeviceTexture& texture = *stage.texture;
    if (stage.mipFilter != TextureFilter::None && texture.LevelCount() > 1) return false;
    if ((stage.wrapU && !IsPowerOfTwo(texture.Width())) || (stage.wrapV && !IsPowerOfTwo(texture.Height()))) {
        return false;
    }
    return true;
}

bool FastRasterizer::Draw(const TriangleSetup& setup, const DrawState& state, bool depthTest,
                          const RenderTarget& target) {
    const TriangleSetup* shapes[1] = {&setup};
    return DrawShapes(shapes, 1, state, depthTest, target);
}

bool FastRasterizer::DrawPair(const TriangleSetup& first, const TriangleSetup& second, const DrawState& state,
                              bool depthTest, const RenderTarget& target) {
    if (!SamePlanes(first, second, state, depthTest)) return DrawHalves(first, second, state, depthTest, target, false);
    // A turned quad with one set of planes: one walk down it and one run a row, as for halves
    // with planes of their own, but without switching planes. (Rectangles have level edges.)
    if (!HasLevelEdge(first) && !HasLevelEdge(second) && DrawHalves(first, second, state, depthTest, target, true)) {
        return true;
    }
    const TriangleSetup* shapes[2] = {&first, &second};
    return DrawShapes(shapes, 2, state, depthTest, target);
}

bool FastRasterizer::HasLevelEdge(const TriangleSetup& triangle) {
    return triangle.edges[0].stepX == 0 || triangle.edges[1].stepX == 0 || triangle.edges[2].stepX == 0;
}

bool FastRasterizer::DrawHalves(const TriangleSetup& first, const TriangleSetup& second, const DrawState& state,
                                bool depthTest, const RenderTarget& target, bool samePlanes) {
    const StageSetup* stage = state.stageCount > 0 && state.stages[0].texture ? &state.stages[0] : nullptr;
    if (!stage || depthTest || !first.affine || !second.affine || !first.constantColor || !second.constantColor ||
        first.packedColor != second.packedColor || first.filter[0] != second.filter[0]) {
        return false;
    }
    const TriangleSetup* halves[2] = {&first, &second};
    const int minX = std::min(first.minX, second.minX), minY = std::min(first.minY, second.minY);
    const int maxX = std::max(first.maxX, second.maxX), maxY = std::max(first.maxY, second.maxY);
    for (const TriangleSetup* half : halves) {
        // 1:1 runs have their own copying loops.
        if (half->u[0].stepX == (int64_t{1} << kTexelFractionBits) && half->v[0].stepX == 0) return false;
        for (const FixedPlane* plane : {&half->u[0], &half->v[0]}) {
            FixedPlane shifted = *plane;
            shifted.base = plane->At(minX - half->minX, minY - half->minY);
            if (!FitsIn32Bits(shifted, maxX - minX, maxY - minY)) return false;
        }
    }
    // A small quad's rows of the target are likely out of the cache: asked for before its runs
    // are worked out, so that the misses overlap that work.
    const int boxWidth = maxX - minX + 1;
    if (boxWidth <= kPrefetchWidth) {
        for (int py = minY; py <= std::min(maxY, minY + 2 * kPrefetchRows - 1); ++py) {
            const uint32_t* rowStart = target.color + static_cast<size_t>(py) * target.width + minX;
            for (int x = 0; x < boxWidth; x += 16) __builtin_prefetch(rowStart + x, 1);
            __builtin_prefetch(rowStart + boxWidth - 1, 1);
        }
    }
    bool firstOnLeft = true;
    if (!HalvesRuns(halves, minX, minY, maxX, maxY, firstOnLeft)) return false;

    const bool linear = first.filter[0] == TextureFilter::Linear;
    const SpanColor color = first.packedColor == 0xFFFFFFFFu ? SpanColor::White : SpanColor::Constant;
    // Kept from quad to quad, for every field a halves draw reads is set below and the rest keep
    // their first values: clearing a whole Row costs more than many a quad's walk.
    Row& row = halvesRow_;
    row.stage = stage;
    row.linear = linear;
    row.general = pick_(linear ? SpanSampler::Bilinear : SpanSampler::Point, color, blend_);
    row.bordered = nullptr;
    const DeviceTexture& texture = *stage->texture;
    if (linear) {
        const int64_t pixels = int64_t{maxX - minX + 1} * (maxY - minY + 1);
        if (borderedFor_ == stage || int64_t{texture.Width()} * texture.Height() <= pixels) {
            row.bordered = BorderedTexels(*stage);
        }
    }
    const TriangleSetup& left = firstOnLeft ? first : second;
    const TriangleSetup& right = firstOnLeft ? second : first;
    SpanJob& job = row.job;
    StartJob(row, left, target, minX, minY, false);
    job.color = first.packedColor;
    job.textureWidth = static_cast<int32_t>(texture.Width());
    job.textureHeight = static_cast<int32_t>(texture.Height());
    job.wrapU = stage->wrapU;
    job.wrapV = stage->wrapV;
    job.borderedPitch = row.bordered ? job.textureWidth + 2 : 0;
    job.targetPitch = target.width;
    auto planesOf = [&](const TriangleSetup& half) {
        auto at = [&](const FixedPlane& plane) {
            return static_cast<int32_t>(plane.At(minX - half.minX, minY - half.minY));
        };
        const FixedPlane &u = half.u[0], &v = half.v[0];
        return SpanJob::TexturePlanes{at(u),
                                      at(v),
                                      static_cast<int32_t>(u.stepX),
                                      static_cast<int32_t>(v.stepX),
                                      static_cast<int32_t>(u.stepY),
                                      static_cast<int32_t>(v.stepY)};
    };
    const SpanJob::TexturePlanes leftPlanes = planesOf(left);
    job.u = leftPlanes.u, job.v = leftPlanes.v;
    job.uStep = leftPlanes.uStep, job.vStep = leftPlanes.vStep;
    job.uRowStep = leftPlanes.uRowStep, job.vRowStep = leftPlanes.vRowStep;
    job.right = planesOf(right);
    job.rows = maxY - minY + 1;
    job.spans = spans_.data();
    job.splits = samePlanes ? nullptr : splits_.data();
    if (blend_ == SpanBlend::Alpha || blend_ == SpanBlend::AlphaAdd) CutToVisibleDisc(*stage, boxWidth);
    PointAtTexels(row);
    row.general(job);
    return true;
}

void FastRasterizer::CutToVisibleDisc(const StageSetup& stage, int boxWidth) {
    const DeviceTexture& texture = *stage.texture;
    if (stage.wrapU != stage.wrapV || int64_t{texture.Width()} * texture.Height() > kMaxDiscTexels) return;
    const SpanJob& job = halvesRow_.job;
    const VisibleDisc::Planes left{job.u, job.v, job.uStep, job.vStep, job.uRowStep, job.vRowStep};
    const VisibleDisc::Planes right{job.right.u,     job.right.v,        job.right.uStep,
                                    job.right.vStep, job.right.uRowStep, job.right.vRowStep};
    const bool twoPlanes = job.splits != nullptr;
    VisibleDiscOf(texture).CutRuns(left, twoPlanes ? &right : nullptr, boxWidth, job.rows, stage.wrapU, spans_.data(),
                                   twoPlanes ? splits_.data() : nullptr, FaintAlpha(job.color >> 24));
}

// The largest texel alpha that the diffuse alpha `alpha` scales to 0 (the texture stage
// modulates the two), up to VisibleDisc::kMostFaintAlpha: a pixel whose texels are all that
// faint has source alpha 0. PixelMath::Mul8(t, alpha) is 0 exactly while t alpha <= 127.
int FastRasterizer::FaintAlpha(uint32_t alpha) {
    constexpr uint32_t kMost = VisibleDisc::kMostFaintAlpha;
    return static_cast<int>(alpha == 0 ? kMost : std::min(127 / alpha, kMost));
}

const VisibleDisc& FastRasterizer::VisibleDiscOf(const DeviceTexture& texture) {
    const uint64_t stamp = texture.ContentStamp();
    if (const auto known = discs_.find(stamp); known != discs_.end()) return known->second;
    if (discs_.size() >= kMaxKnownDiscs) discs_.clear();  // stamps of textures long gone, mostly
    VisibleDisc& disc = discs_[stamp];
    disc.Find(texture.Texels(0), static_cast<int>(texture.Width()), static_cast<int>(texture.Height()));
    return disc;
}

bool FastRasterizer::HalvesRuns(const TriangleSetup* const halves[2], int minX, int minY, int maxX, int maxY,
                                bool& firstOnLeft) {
    const size_t rows =
        static_cast<size_t>(maxY - minY + 1);  // NOLINT(bugprone-misplaced-widening-cast): a box of rows on the screen
    if (spans_.size() < 2 * rows) spans_.resize(2 * rows);
    if (splits_.size() < rows) splits_.resize(rows);
    if (QuadRuns quad; quad.Start(*halves[0], *halves[1], minX, minY, maxX, maxY)) {
        firstOnLeft = quad.FirstOnLeft();
        return quad.Walk(spans_.data(), splits_.data());
    }
    // Halves without a shared sloped diagonal, or with level edges: each walked on its own.
    if (halfRuns_.size() < 4 * rows) halfRuns_.resize(4 * rows);
    // Each half's run on each row of the box (first, last in box columns), one half at a time so
    // that its edges stay in registers. An empty run is (kFar, -kFar), which leaves the other half's
    // run as the union of the two and counts no pixels.
    constexpr int32_t kFar = int32_t{1} << 29;
    for (int i = 0; i < 2; ++i) {
        const TriangleSetup& half = *halves[i];
        int32_t* runs = halfRuns_.data() + 2 * i * rows;
        TriangleRuns walk(half);
        const int top = half.minY + std::min(walk.FirstRow(), half.maxY - half.minY + 1);
        const int bottom = half.minY + walk.LastRow();
        for (int py = minY; py < top; ++py) runs[2 * (py - minY)] = kFar, runs[2 * (py - minY) + 1] = -kFar;
        for (int py = std::max(top, bottom + 1); py <= maxY; ++py) {
            runs[2 * (py - minY)] = kFar, runs[2 * (py - minY) + 1] = -kFar;
        }
        const int64_t offset = half.minX - minX;
        int32_t* run = runs + 2 * (top - minY);
        walk.ForEachRow([&run, offset](int64_t first, int64_t last) {
            const bool empty = first > last;
            run[0] = empty ? kFar : static_cast<int32_t>(first + offset);
            run[1] = empty ? -kFar : static_cast<int32_t>(last + offset);
            run += 2;
        });
    }
    // Rows where the halves meet take a side; which half has a row to itself changes from quad to
    // quad, so the rest is worked out without branches.
    const int32_t* firstRuns = halfRuns_.data();
    const int32_t* secondRuns = firstRuns + 2 * rows;
    int side = 0;  // 1: the first half lies left of the second, -1: right of it, 0: not seen yet
    for (size_t r = 0; r < rows; ++r) {
        const int32_t first0 = firstRuns[2 * r], last0 = firstRuns[2 * r + 1];
        const int32_t first1 = secondRuns[2 * r], last1 = secondRuns[2 * r + 1];
        if (first0 <= last0 && first1 <= last1) {
            const int rowSide = first1 == last0 + 1 ? 1 : (first0 == last1 + 1 ? -1 : 0);
            if (rowSide == 0 || rowSide == -side) return false;
            side = rowSide;
        }
        const int32_t first = std::min(first0, first1), count = std::max(last0, last1) - first + 1;
        int32_t* span = spans_.data() + 2 * r;
        span[0] = count > 0 ? first : 0;
        span[1] = std::max(count, 0);
        splits_[r] = std::max(last0 - first0 + 1, 0);  // for now: pixels of the first half
    }
    firstOnLeft = side >= 0;
    if (!firstOnLeft) {
        for (size_t r = 0; r < rows; ++r) splits_[r] = spans_[2 * r + 1] - splits_[r];
    }
    return true;
}

bool FastRasterizer::SamePlanes(const TriangleSetup& a, const TriangleSetup& b, const DrawState& state,
                                bool depthTest) {
    if (!a.affine || !b.affine || a.constantColor != b.constantColor) return false;
    const int dx = b.minX - a.minX, dy = b.minY - a.minY;
    auto same = [dx, dy](const FixedPlane& p, const FixedPlane& q) {
        return p.stepX == q.stepX && p.stepY == q.stepY && p.At(dx, dy) == q.base;
    };
    if (a.constantColor ? a.packedColor != b.packedColor
                        : !(same(a.color[0], b.color[0]) && same(a.color[1], b.color[1]) &&
                            same(a.color[2], b.color[2]) && same(a.color[3], b.color[3]))) {
        return false;
    }
    if (depthTest && !same(a.depth, b.depth)) return false;
    if (state.stageCount > 0 && state.stages[0].texture) {
        return a.filter[0] == b.filter[0] && same(a.u[0], b.u[0]) && same(a.v[0], b.v[0]);
    }
    return true;
}

void FastRasterizer::PrepareOneToOne(const DrawState& state, bool linear) {
    const StageSetup& stage = state.stages[0];
    const DeviceTexture& texture = *stage.texture;
    const SpanSampler general = linear ? SpanSampler::Bilinear : SpanSampler::Point;
    for (SpanColor color : {SpanColor::White, SpanColor::Constant}) {
        OneToOneKernels& kernels = oneToOneKernels_[static_cast<int>(color)];
        kernels.general = pick_(general, color, blend_);
        kernels.copy = pick_(SpanSampler::Copy, color, blend_);
        kernels.shifted = pick_(SpanSampler::Shifted, color, blend_);
        kernels.rows = pick_(SpanSampler::Rows, color, blend_);
    }
    // The job as DrawShapes makes it for such a rectangle; what varies from one to the next is
    // set by DrawOneToOne.
    Row& row = oneToOneRow_;
    row = Row{};
    row.stage = &stage;
    row.linear = linear;
    row.oneToOne = true;
    row.wholeRows = true;
    SpanJob& job = row.job;
    job.textureWidth = static_cast<int32_t>(texture.Width());
    job.textureHeight = static_cast<int32_t>(texture.Height());
    job.wrapU = stage.wrapU;
    job.wrapV = stage.wrapV;
    job.uStep = static_cast<int32_t>(int64_t{1} << kTexelFractionBits);
    job.vRowStep = static_cast<int32_t>(int64_t{1} << kTexelFractionBits);
}

bool FastRasterizer::DrawOneToOne(const OneToOneRectangle& rectangle, const RenderTarget& target) {
    const int width = rectangle.maxX - rectangle.minX, height = rectangle.maxY - rectangle.minY;
    if (!FitsIn32Bits(rectangle.u, width, height) || !FitsIn32Bits(rectangle.v, width, height)) return false;
    const int left = std::max(rectangle.left, rectangle.minX), right = std::min(rectangle.right, rectangle.maxX);
    const int top = std::max(rectangle.top, rectangle.minY), bottom = std::min(rectangle.bottom, rectangle.maxY);
    if (left > right || top > bottom) return true;
    Row& row = oneToOneRow_;
    const OneToOneKernels& kernels =
        oneToOneKernels_[static_cast<int>(rectangle.color == 0xFFFFFFFFu ? SpanColor::White : SpanColor::Constant)];
    row.general = kernels.general;
    row.copy = kernels.copy;
    row.shifted = kernels.shifted;
    row.rows = kernels.rows;
    SpanJob& job = row.job;
    const int dx = left - rectangle.minX, dy = top - rectangle.minY;
    job.target = target.color + static_cast<size_t>(top) * target.width + left;
    job.targetPitch = target.width;
    job.color = rectangle.color;
    job.count = right - left + 1;
    job.rows = bottom - top + 1;
    job.texelPitch = 0;
    const int64_t u = rectangle.u.At(dx, dy), v = rectangle.v.At(dx, dy);
    job.u = static_cast<int32_t>(u);
    job.v = static_cast<int32_t>(v);
    PointAtTexels(row);
    if (DrawOneToOneRuns(row, u, v)) return true;
    // Rows that need texel addressing of their own: one at a time, as DrawRectangle draws them.
    const int rows = job.rows;
    job.rows = 1;
    for (int r = 0; r < rows; ++r) {
        const int64_t rowU = rectangle.u.At(dx, dy + r), rowV = rectangle.v.At(dx, dy + r);
        job.target = target.color + static_cast<size_t>(top + r) * target.width + left;
        job.texelPitch = 0;
        job.u = static_cast<int32_t>(rowU);
        job.v = static_cast<int32_t>(rowV);
        PointAtTexels(row);
        DrawOneToOneRuns(row, rowU, rowV);
    }
    return true;
}

bool FastRasterizer::DrawShapes(const TriangleSetup* const* shapes, int count, const DrawState& state, bool depthTest,
                                const RenderTarget& target) {
    const TriangleSetup& setup = *shapes[0];  // the planes, shared by every shape
    if (!setup.affine) return false;
    int minX = setup.minX, minY = setup.minY, maxX = setup.maxX, maxY = setup.maxY;
    for (int i = 1; i < count; ++i) {
        minX = std::min(minX, shapes[i]->minX);
        minY = std::min(minY, shapes[i]->minY);
        maxX = std::max(maxX, shapes[i]->maxX);
        maxY = std::max(maxY, shapes[i]->maxY);
    }
    // The planes are evaluated relative to the first shape's origin, over the whole box.
    const int left = minX - setup.minX, top = minY - setup.minY;
    const int right = maxX - setup.minX, bottom = maxY - setup.minY;
    auto fits = [&](const FixedPlane& plane) {
        FixedPlane shifted = plane;
        shifted.base = plane.At(left, top);
        return FitsIn32Bits(shifted, right - left, bottom - top);
    };
    const StageSetup* stage = state.stageCount > 0 && state.stages[0].texture ? &state.stages[0] : nullptr;
    const bool gouraud = !setup.constantColor;
    if (gouraud && !(fits(setup.color[0]) && fits(setup.color[1]) && fits(setup.color[2]) && fits(setup.color[3]))) {
        return false;
    }
    if (depthTest && !fits(setup.depth)) return false;
    if (stage && !(fits(setup.u[0]) && fits(setup.v[0]))) return false;

    const SpanColor color =
        gouraud ? SpanColor::Gouraud : (setup.packedColor == 0xFFFFFFFFu ? SpanColor::White : SpanColor::Constant);
    const bool linear = stage && setup.filter[0] == TextureFilter::Linear;
    const SpanSampler sampler = !stage ? SpanSampler::None : (linear ? SpanSampler::Bilinear : SpanSampler::Point);
    const auto pick = pick_;
    Row row;
    row.general = pick(sampler, color, blend_);
    row.copy = stage ? pick(SpanSampler::Copy, color, blend_) : nullptr;
    row.shifted = stage ? pick(SpanSampler::Shifted, color, blend_) : nullptr;
    row.rows = stage ? pick(SpanSampler::Rows, color, blend_) : nullptr;
    row.linear = linear;
    row.stage = stage;
    // One texel a pixel along the rows, texel rows fixed along them: runs can be straight copies.
    row.oneToOne = stage && setup.u[0].stepX == (int64_t{1} << kTexelFractionBits) && setup.v[0].stepX == 0;
    row.filteredRows = linear && !row.oneToOne && count == 2 && setup.u[0].stepY == 0 && setup.v[0].stepX == 0;
    if (row.filteredRows) PrepareFilteredRows(setup, *stage, minX, maxX, maxY - minY + 1);
    if (linear && !row.oneToOne && !row.filteredRows) {
        // The bordered copy lets each pixel read its texel pairs side by side; made once a draw,
        // and only where the texture is no larger than the shape, or the copy is there already.
        const int64_t pixels = int64_t{maxX - minX + 1} * (maxY - minY + 1);
        const int64_t texels = int64_t{stage->texture->Width()} * stage->texture->Height();
        if (borderedFor_ == stage || texels <= pixels) row.bordered = BorderedTexels(*stage);
    }

    SpanJob& job = row.job;
    job.depthWrite = depthTest && state.depthWrite;
    job.color = setup.packedColor;
    if (stage) {
        const DeviceTexture& texture = *stage->texture;
        job.textureWidth = static_cast<int32_t>(texture.Width());
        job.textureHeight = static_cast<int32_t>(texture.Height());
        job.wrapU = stage->wrapU;
        job.wrapV = stage->wrapV;
        job.uStep = static_cast<int32_t>(setup.u[0].stepX);
        job.vStep = static_cast<int32_t>(setup.v[0].stepX);
        job.borderedPitch = row.bordered ? job.textureWidth + 2 : 0;
    }
    for (int k = 0; k < 4; ++k) job.channelSteps[k] = static_cast<int32_t>(setup.color[k].stepX);
    job.zStep = static_cast<int32_t>(setup.depth.stepX);
    job.zRowStep = static_cast<int32_t>(setup.depth.stepY);
    for (int k = 0; k < 4; ++k) job.channelRowSteps[k] = static_cast<int32_t>(setup.color[k].stepY);
    if (stage) {
        job.uRowStep = static_cast<int32_t>(setup.u[0].stepY);
        job.vRowStep = static_cast<int32_t>(setup.v[0].stepY);
    }
    job.targetPitch = target.width;
    // Texel rows one apart from pixel row to pixel row, so whole rows keep their texel addressing.
    row.gouraud = gouraud;
    row.wholeRows = !gouraud && (!stage || (row.oneToOne && !row.filteredRows && setup.u[0].stepY == 0 &&
                                            setup.v[0].stepY == (int64_t{1} << kTexelFractionBits)));

    Rectangle rectangle;
    if (count == 2 && RectangleOf(*shapes[0], *shapes[1], rectangle)) {
        rectangle.left = std::max(rectangle.left, minX), rectangle.right = std::min(rectangle.right, maxX);
        rectangle.top = std::max(rectangle.top, minY), rectangle.bottom = std::min(rectangle.bottom, maxY);
        DrawRectangle(row, setup, target, rectangle, depthTest);
        return true;
    }

    EdgeBound bounds[2][3] = {
        {shapes[0]->edges[0], shapes[0]->edges[1], shapes[0]->edges[2]},
        {shapes[count - 1]->edges[0], shapes[count - 1]->edges[1], shapes[count - 1]->edges[2]},
    };
    // Small shapes land anywhere on the target, each row on lines no prefetcher foresees: the
    // rows a little ahead are asked for early, so that their misses overlap.
    const int boxWidth = maxX - minX + 1;
    const bool prefetch = boxWidth <= kPrefetchWidth;
    auto prefetchRow = [&](int py) {
        if (py > maxY) return;
        const uint32_t* first = target.color + static_cast<size_t>(py) * target.width + minX;
        for (int x = 0; x < boxWidth; x += 16) __builtin_prefetch(first + x, 1);
        __builtin_prefetch(first + boxWidth - 1, 1);
    };
    if (prefetch) {
        for (int py = minY; py < minY + kPrefetchRows; ++py) prefetchRow(py);
    }
    // Loops that address the texture pixel by pixel take all rows in one call: each row's run is
    // kept, and rows with two runs apart (never for a quad) are drawn on their own.
    const bool together = !stage || (!row.oneToOne && !row.filteredRows);
    const size_t boxRows =
        static_cast<size_t>(maxY - minY + 1);  // NOLINT(bugprone-misplaced-widening-cast): a box of rows on the screen
    if (together && spans_.size() < 2 * boxRows) spans_.resize(2 * boxRows);
    int firstKept = maxY + 1, lastKept = minY - 1;  // rows with a run kept
    for (int py = minY; py <= maxY; ++py) {
        if (prefetch) prefetchRow(py + kPrefetchRows);
        // Each shape's pixels on this row, in target columns; touching runs are drawn as one.
        int64_t firsts[2], lasts[2];
        int runs = 0;
        for (int i = 0; i < count; ++i) {
            const TriangleSetup& shape = *shapes[i];
            if (py < shape.minY || py > shape.maxY) continue;
            int64_t first = 0, last = shape.maxX - shape.minX;
            for (EdgeBound& bound : bounds[i]) {
                bound.Clip(first, last);
                bound.NextRow();
            }
            if (first > last) continue;
            firsts[runs] = first + shape.minX;
            lasts[runs] = last + shape.minX;
            ++runs;
        }
        if (runs == 2 && (firsts[1] == lasts[0] + 1 || firsts[0] == lasts[1] + 1)) {
            firsts[0] = std::min(firsts[0], firsts[1]);
            lasts[0] = std::max(lasts[0], lasts[1]);
            runs = 1;
        }
        if (together) {
            int32_t* span = spans_.data() + 2 * (py - minY);
            span[1] = 0;
            if (runs == 1) {
                span[0] = static_cast<int32_t>(firsts[0] - minX);
                span[1] = static_cast<int32_t>(lasts[0] - firsts[0] + 1);
                firstKept = std::min(firstKept, py), lastKept = py;
                continue;
            }
        }
        for (int r = 0; r < runs; ++r) {
            DrawRun(row, setup, target, py, static_cast<int>(firsts[r]), static_cast<int>(lasts[r] - firsts[r] + 1),
                    depthTest);
        }
    }
    if (together && firstKept <= lastKept) {
        DrawSpans(row, setup, target, minX, firstKept, lastKept - firstKept + 1, spans_.data() + 2 * (firstKept - minY),
                  depthTest);
    }
    return true;
}

void FastRasterizer::DrawSpans(Row& row, const TriangleSetup& setup, const RenderTarget& target, int left, int top,
                               int rows, const int32_t* spans, bool depthTest) {
    SpanJob& job = row.job;
    StartJob(row, setup, target, left, top, depthTest);
    const int dx = left - setup.minX, dy = top - setup.minY;
    job.rows = rows;
    job.spans = spans;
    if (row.stage) {
        job.u = static_cast<int32_t>(setup.u[0].At(dx, dy));
        job.v = static_cast<int32_t>(setup.v[0].At(dx, dy));
        PointAtTexels(row);
    }
    row.general(job);
    job.spans = nullptr;
    job.rows = 1;
}

bool FastRasterizer::CoversTarget(const TriangleSetup& first, const TriangleSetup& second, const RenderTarget& target) {
    Rectangle rectangle;
    return RectangleOf(first, second, rectangle) && rectangle.left <= 0 && rectangle.top <= 0 &&
           rectangle.right >= target.width - 1 && rectangle.bottom >= target.height - 1;
}

bool FastRasterizer::RectangleOf(const TriangleSetup& a, const TriangleSetup& b, Rectangle& rectangle) {
    // Each triangle has one horizontal edge, one vertical edge and a diagonal, and the diagonals
    // are one line, crossed in opposite directions: the triangles then split an axis-aligned
    // rectangle between them, and the fill rule gives each pixel on the diagonal to exactly one.
    struct Sides {
        const EdgeFunction *horizontal = nullptr, *vertical = nullptr, *diagonal = nullptr;
    };
    auto sidesOf = [](const TriangleSetup& triangle, Sides& sides) {
        for (const EdgeFunction& edge : triangle.edges) {
            const EdgeFunction** slot =
                edge.stepX == 0 ? &sides.horizontal : (edge.stepY == 0 ? &sides.vertical : &sides.diagonal);
            if (*slot) return false;
            *slot = &edge;
        }
        return true;
    };
    Sides sa, sb;
    if (!sidesOf(a, sa) || !sidesOf(b, sb)) return false;
    const EdgeFunction &da = *sa.diagonal, &db = *sb.diagonal;
    const int dx = a.minX - b.minX, dy = a.minY - b.minY;  // a's origin in b's frame
    if (da.stepX != -db.stepX || da.stepY != -db.stepY || da.base + db.At(dx, dy) != -1) return false;
    if ((sa.horizontal->stepY > 0) == (sb.horizontal->stepY > 0) ||
        (sa.vertical->stepX > 0) == (sb.vertical->stepX > 0)) {
        return false;
    }
    // Inside an edge: base + step (p - origin) >= 0, solved for p along the edge's axis.
    auto lowest = [](int64_t base, int64_t step, int origin) { return origin - FloorDiv(base, step); };    // step > 0
    auto highest = [](int64_t base, int64_t step, int origin) { return origin + FloorDiv(base, -step); };  // step < 0
    int64_t left = 0, right = 0, top = 0, bottom = 0;
    for (const auto& [sides, triangle] : {std::pair{&sa, &a}, std::pair{&sb, &b}}) {
        const EdgeFunction &h = *sides->horizontal, &v = *sides->vertical;
        if (h.stepY > 0) {
            top = lowest(h.base, h.stepY, triangle->minY);
        } else {
            bottom = highest(h.base, h.stepY, triangle->minY);
        }
        if (v.stepX > 0) {
            left = lowest(v.base, v.stepX, triangle->minX);
        } else {
            right = highest(v.base, v.stepX, triangle->minX);
        }
    }
    auto toInt = [](int64_t value) { return static_cast<int>(std::clamp<int64_t>(value, -kSafeRange, kSafeRange)); };
    rectangle = {toInt(left), toInt(top), toInt(right), toInt(bottom)};
    return true;
}

void FastRasterizer::DrawRectangle(Row& row, const TriangleSetup& setup, const RenderTarget& target,
                                   const Rectangle& rectangle, bool depthTest) {
    if (rectangle.left > rectangle.right || rectangle.top > rectangle.bottom) return;
    const int count = rectangle.right - rectangle.left + 1, rows = rectangle.bottom - rectangle.top + 1;
    if (row.wholeRows && DrawRuns(row, setup, target, rectangle.top, rectangle.left, count, rows, depthTest)) return;
    if (row.filteredRows && !row.gouraud && rows > 1) {
        DrawFilteredRectangle(row, setup, target, rectangle, depthTest);
        return;
    }
    for (int py = rectangle.top; py <= rectangle.bottom; ++py) {
        DrawRun(row, setup, target, py, rectangle.left, count, depthTest);
    }
}

void FastRasterizer::StartJob(Row& row, const TriangleSetup& setup, const RenderTarget& target, int px, int py,
                              bool depthTest) {
    SpanJob& job = row.job;
    const int dx = px - setup.minX, dy = py - setup.minY;
    const size_t offset = static_cast<size_t>(py) * target.width + px;
    job.target = target.color + offset;
    job.depth = depthTest ? target.depth + offset : nullptr;
    job.z = static_cast<int32_t>(setup.depth.At(dx, dy));
    for (int k = 0; k < 4; ++k) job.channels[k] = static_cast<int32_t>(setup.color[k].At(dx, dy));
}

void FastRasterizer::DrawRun(Row& row, const TriangleSetup& setup, const RenderTarget& target, int py, int px,
                             int count, bool depthTest) {
    DrawRuns(row, setup, target, py, px, count, 1, depthTest);
}

bool FastRasterizer::DrawRuns(Row& row, const TriangleSetup& setup, const RenderTarget& target, int py, int px,
                              int count, int rows, bool depthTest) {
    SpanJob& job = row.job;
    StartJob(row, setup, target, px, py, depthTest);
    const int dx = px - setup.minX, dy = py - setup.minY;
    job.count = count;
    job.rows = rows;
    job.texelPitch = 0;
    if (!row.stage) {
        row.general(job);
        return true;
    }

    const int64_t u = setup.u[0].At(dx, dy), v = setup.v[0].At(dx, dy);
    job.u = static_cast<int32_t>(u);
    job.v = static_cast<int32_t>(v);
    PointAtTexels(row);
    if (row.filteredRows) {
        DrawFilteredRun(row, v, px);
        return true;
    }
    if (!row.oneToOne) {
        row.general(job);
        return true;
    }
    return DrawOneToOneRuns(row, u, v);
}

bool FastRasterizer::DrawOneToOneRuns(Row& row, int64_t u, int64_t v) {
    SpanJob& job = row.job;
    const DeviceTexture& texture = *row.stage->texture;
    const int rows = job.rows;
    const bool linear = row.linear;
    const int64_t su = linear ? PixelMath::BilinearTexelSteps(u) : PixelMath::PointTexelSteps(u);
    const int64_t sv = linear ? PixelMath::BilinearTexelSteps(v) : PixelMath::PointTexelSteps(v);
    const int64_t x = su >> 8, y = sv >> 8;
    const int64_t width = job.textureWidth, height = job.textureHeight;
    if (!linear || ((su & 255) == 0 && (sv & 255) == 0)) {
        // On texel centres: a straight copy where the run stays inside the texture.
        if (x >= 0 && x + job.count <= width && y >= 0 && y + rows <= height) {
            const uint32_t* texels = job.texels;
            job.texels = texture.Texels(0) + y * width + x;
            job.texelPitch = width;
            row.copy(job);
            job.texels = texels;
            return true;
        }
        if (rows > 1) return false;
        row.general(job);
        return true;
    }
    // Between texel centres: fixed weights. Where the run reaches past the texture's sides the
    // two texel rows are first gathered with addressing, so one loop still does the whole run.
    SpanJob direct = job;
    direct.fu = static_cast<int32_t>(su & 255);
    direct.fv = static_cast<int32_t>(sv & 255);
    const uint32_t* above = texture.Texels(0) + Address(y, height, row.stage->wrapV) * width;
    const uint32_t* below = texture.Texels(0) + Address(y + 1, height, row.stage->wrapV) * width;
    if (x >= 0 && x + job.count + 1 <= width && (rows == 1 || (y >= 0 && y + rows < height))) {
        direct.texels = above + x;
        direct.texelsBelow = below + x;
        direct.texelPitch = width;
    } else if (const uint32_t* bordered = BorderedTexels(*row.stage);
               bordered && x >= -1 && x + job.count <= width && y >= -1 && y + rows <= height) {
        direct.texels = bordered + (y + 1) * (width + 2) + (x + 1);
        direct.texelsBelow = direct.texels + (width + 2);
        direct.texelPitch = width + 2;
    } else if (rows > 1) {
        return false;
    } else {
        const size_t needed = static_cast<size_t>(job.count) + 1 + kSpanReadPadding;
        if (edgeRows_.size() < 2 * needed) edgeRows_.resize(2 * needed);
        uint32_t* upper = edgeRows_.data();
        uint32_t* lower = upper + needed;
        GatherRow(above, x, job.count + 1, width, row.stage->wrapU, upper);
        GatherRow(below, x, job.count + 1, width, row.stage->wrapU, lower);
        direct.texels = upper;
        direct.texelsBelow = lower;
    }
    // A zero weight leaves one of the two blends exact: the other is the Rows loop's blend down.
    if (direct.fu == 0) {
        row.rows(direct);
    } else if (direct.fv == 0) {
        direct.texelsBelow = direct.texels + 1;
        direct.fv = direct.fu;
        row.rows(direct);
    } else {
        row.shifted(direct);
    }
    return true;
}

void FastRasterizer::PrepareFilteredRows(const TriangleSetup& setup, const StageSetup& stage, int minX, int maxX,
                                         int rows) {
    FilteredRowCache::Columns columns;
    columns.texture = stage.texture;
    columns.wrapU = stage.wrapU;
    columns.firstU = setup.u[0].At(minX - setup.minX, 0);
    columns.stepU = setup.u[0].stepX;
    columns.count = maxX - minX + 1;
    filteredRows_.Select(columns, int64_t{columns.count} * rows >= kMinKeptFilteredPixels);
    filteredOrigin_ = minX;
}

void FastRasterizer::DrawFilteredRun(Row& row, int64_t v, int px) {
    const DeviceTexture& texture = *row.stage->texture;
    const int64_t steps = PixelMath::BilinearTexelSteps(v), height = texture.Height();
    const int64_t above = Address(steps >> 8, height, row.stage->wrapV);
    const int64_t below = Address((steps >> 8) + 1, height, row.stage->wrapV);
    SpanJob& job = row.job;
    const uint32_t* texels = job.texels;
    job.fv = static_cast<int32_t>(steps & 255);
    const size_t column = static_cast<size_t>(px - filteredOrigin_);
    const size_t upper = filteredRows_.RowOffset(above) + column;
    if (job.fv == 0) {
        job.texels = filteredRows_.RowData() + upper;
        row.copy(job);  // on a texel row: the blend down gives the upper row exactly
    } else {
        const size_t lower = filteredRows_.RowOffset(below) + column;
        job.texels = filteredRows_.RowData() + upper;
        job.texelsBelow = filteredRows_.RowData() + lower;
        row.rows(job);
    }
    job.texels = texels;
}

void FastRasterizer::DrawFilteredRectangle(Row& row, const TriangleSetup& setup, const RenderTarget& target,
                                           const Rectangle& rectangle, bool depthTest) {
    const DeviceTexture& texture = *row.stage->texture;
    const int rows = rectangle.bottom - rectangle.top + 1;
    const int dx = rectangle.left - setup.minX, dy = rectangle.top - setup.minY;
    FilteredRowCache::Rows pictureRows;
    pictureRows.firstV = setup.v[0].At(dx, dy);
    pictureRows.stepV = setup.v[0].stepY;
    pictureRows.rows = rows;
    pictureRows.wrapV = row.stage->wrapV;
    pictureRows.column = static_cast<size_t>(rectangle.left - filteredOrigin_);
    pictureRows.count = rectangle.right - rectangle.left + 1;
    SpanJob& job = row.job;
    StartJob(row, setup, target, rectangle.left, rectangle.top, depthTest);
    job.count = pictureRows.count;
    job.rows = rows;
    if (const uint32_t* picture = filteredRows_.Picture(pictureRows)) {
        DrawPicture(row, picture);
        return;
    }

    if (rowTexels_.size() < 2 * static_cast<size_t>(rows)) rowTexels_.resize(2 * static_cast<size_t>(rows));
    if (rowOffsets_.size() < 2 * static_cast<size_t>(rows)) rowOffsets_.resize(2 * static_cast<size_t>(rows));
    if (rowWeights_.size() < static_cast<size_t>(rows)) rowWeights_.resize(rows);
    const int64_t height = texture.Height();
    // Every row is filtered first: filtering one may move the rows already filtered.
    for (int r = 0; r < rows; ++r) {
        const int64_t steps = PixelMath::BilinearTexelSteps(pictureRows.firstV + pictureRows.stepV * r);
        rowOffsets_[2 * r] =
            filteredRows_.RowOffset(Address(steps >> 8, height, row.stage->wrapV)) + pictureRows.column;
        rowOffsets_[2 * r + 1] =
            filteredRows_.RowOffset(Address((steps >> 8) + 1, height, row.stage->wrapV)) + pictureRows.column;
        rowWeights_[r] = static_cast<int32_t>(steps & 255);
    }
    const uint32_t* data = filteredRows_.RowData();
    if (filteredRows_.SeenBefore(pictureRows)) {
        // Drawn the same before: resampled once and kept, then blended like a 1:1 picture.
        uint32_t* picture = filteredRows_.KeepPicture();
        for (int r = 0; r < rows; ++r) {
            BlendRowsDown(data + rowOffsets_[2 * r], data + rowOffsets_[2 * r + 1],
                          static_cast<uint32_t>(rowWeights_[r]), pictureRows.count,
                          picture + static_cast<size_t>(r) * pictureRows.count);
        }
        DrawPicture(row, picture);
        return;
    }
    for (size_t k = 0; k < 2 * static_cast<size_t>(rows); ++k) rowTexels_[k] = data + rowOffsets_[k];
    job.texelPitch = 0;
    job.rowTexels = rowTexels_.data();
    job.rowWeights = rowWeights_.data();
    row.rows(job);
    job.rowTexels = nullptr;
    job.rowWeights = nullptr;
    job.rows = 1;
}

void FastRasterizer::DrawPicture(Row& row, const uint32_t* picture) {
    SpanJob& job = row.job;
    const uint32_t* texels = job.texels;
    job.texels = picture;
    job.texelPitch = job.count;
    row.copy(job);
    job.texels = texels;
    job.texelPitch = 0;
    job.rows = 1;
}

// What the Rows loop blends from two filtered rows, as texels: the same formula, channel by channel.
void FastRasterizer::BlendRowsDown(const uint32_t* upper, const uint32_t* lower, uint32_t weight, int count,
                                   uint32_t* out) {
    for (int k = 0; k < count; ++k) {
        uint32_t texel = 0;
        for (int shift = 0; shift < 32; shift += 8) {
            texel |=
                PixelMath::LerpChannel(PixelMath::Channel(upper[k], shift), PixelMath::Channel(lower[k], shift), weight)
                << shift;
        }
        out[k] = texel;
    }
}

void FastRasterizer::PointAtTexels(Row& row) {
    SpanJob& job = row.job;
    job.texels = row.bordered ? row.bordered + job.borderedPitch + 1 : row.stage->texture->Texels(0);
}

const uint32_t* FastRasterizer::BorderedTexels(const StageSetup& stage) {
    const DeviceTexture& texture = *stage.texture;
    const int64_t width = texture.Width(), height = texture.Height();
    if (width * height > kMaxBorderedTexels) return nullptr;
    if (borderedFor_ != &stage) {
        const size_t stride = static_cast<size_t>(width) + 2;
        bordered_.resize(stride * static_cast<size_t>(height + 2) + kSpanReadPadding);
        for (int64_t y = -1; y <= height; ++y) {
            const uint32_t* row = texture.Texels(0) + Address(y, height, stage.wrapV) * width;
            GatherRow(row, -1, static_cast<int>(width + 2), width, stage.wrapU, bordered_.data() + (y + 1) * stride);
        }
        borderedFor_ = &stage;
    }
    return bordered_.data();
}

}  // namespace Platform
