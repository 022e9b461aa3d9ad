#include "platform/render/QuadRuns.h"

#include <emmintrin.h>

#include <algorithm>
#include <cstdlib>

namespace Platform {

namespace {

constexpr int64_t kNarrowLimit = int64_t{1} << 30;  // lanes stay within half of it, so that their differences fit

// Lanes of four row bounds, stepped together as RowBound::Step steps one.
struct BoundLanes {
    __m128i quotient, excess, quotientStep, remainderStep, divisor;

    static BoundLanes Of(const RowBound* const bounds[4], const int32_t offsets[4]) {
        auto lanes = [&](auto field) {
            return _mm_setr_epi32(static_cast<int32_t>(field(*bounds[0], offsets[0])),
                                  static_cast<int32_t>(field(*bounds[1], offsets[1])),
                                  static_cast<int32_t>(field(*bounds[2], offsets[2])),
                                  static_cast<int32_t>(field(*bounds[3], offsets[3])));
        };
        return {lanes([](const RowBound& b, int32_t offset) { return b.quotient + offset; }),
                lanes([](const RowBound& b, int32_t) { return b.excess; }),
                lanes([](const RowBound& b, int32_t) { return b.quotientStep; }),
                lanes([](const RowBound& b, int32_t) { return b.remainderStep; }),
                lanes([](const RowBound& b, int32_t) { return b.divisor; })};
    }

    void Step() {
        excess = _mm_add_epi32(excess, remainderStep);
        const __m128i carry = _mm_cmpgt_epi32(excess, _mm_set1_epi32(-1));  // all ones where excess >= 0
        quotient = _mm_sub_epi32(_mm_add_epi32(quotient, quotientStep), carry);
        excess = _mm_sub_epi32(excess, _mm_and_si128(divisor, carry));
    }
};

// Lanes 0 and 1, and lanes 2 and 3, each made their larger (`larger`) or smaller value.
inline __m128i PairExtremes(__m128i lanes, bool larger) {
    const __m128i swapped = _mm_shuffle_epi32(lanes, _MM_SHUFFLE(2, 3, 0, 1));
    const __m128i keep = larger ? _mm_cmpgt_epi32(lanes, swapped) : _mm_cmplt_epi32(lanes, swapped);
    return _mm_or_si128(_mm_and_si128(keep, lanes), _mm_andnot_si128(keep, swapped));
}

// An edge function with its origin moved to (originX, originY).
EdgeFunction MovedTo(const EdgeFunction& edge, const TriangleSetup& triangle, int originX, int originY) {
    return {edge.At(originX - triangle.minX, originY - triangle.minY), edge.stepX, edge.stepY};
}

// Inside where the value is >= 0: a lower bound (first = ceil(-value / stepX)) for stepX > 0,
// an upper bound (last = floor(value / -stepX)) for stepX < 0.
RowBound BoundOf(const EdgeFunction& edge) {
    RowBound bound;
    if (edge.stepX > 0) {
        bound.Start(-edge.base + edge.stepX - 1, -edge.stepY, edge.stepX);
    } else {
        bound.Start(edge.base, edge.stepY, -edge.stepX);
    }
    return bound;
}

}  // namespace

bool QuadRuns::Start(const TriangleSetup& first, const TriangleSetup& second, int minX, int minY, int maxX, int maxY) {
    const TriangleSetup* halves[2] = {&first, &second};
    EdgeFunction edges[2][3];
    for (int h = 0; h < 2; ++h) {
        for (int e = 0; e < 3; ++e) {
            edges[h][e] = MovedTo(halves[h]->edges[e], *halves[h], minX, minY);
            if (edges[h][e].stepX == 0) return false;
        }
    }
    int shared[2] = {-1, -1};
    for (int i = 0; i < 3 && shared[0] < 0; ++i) {
        for (int j = 0; j < 3; ++j) {
            const EdgeFunction &a = edges[0][i], &b = edges[1][j];
            if (a.stepX == -b.stepX && a.stepY == -b.stepY && a.base + b.base == -1) {
                shared[0] = i, shared[1] = j;
                break;
            }
        }
    }
    if (shared[0] < 0) return false;
    // The left half has the diagonal as an upper bound, the right half as a lower one.
    leftHalf_ = edges[0][shared[0]].stepX < 0 ? 0 : 1;
    const int rightHalf = 1 - leftHalf_;
    auto outer = [&](int half, bool lower, RowBound* out) {
        int count = 0;
        for (int e = 0; e < 3; ++e) {
            if (e != shared[half] && (edges[half][e].stepX > 0) == lower) out[count++] = BoundOf(edges[half][e]);
        }
        return count;
    };
    // Each half's edge steps in x add up to 0: with the diagonal on one side, at least one outer
    // edge lies on the other.
    leftLowers_ = outer(leftHalf_, true, bounds_);
    outer(leftHalf_, false, bounds_ + leftLowers_);
    bounds_[2] = BoundOf(edges[leftHalf_][shared[leftHalf_]]);
    const int rightLowers = outer(rightHalf, true, bounds_ + 3);
    rightUppers_ = outer(rightHalf, false, bounds_ + 3 + rightLowers);
    if (leftLowers_ == 0 || rightUppers_ == 0) return false;
    width_ = maxX - minX;
    rows_ = maxY - minY + 1;
    return FitsNarrow();
}

bool QuadRuns::FitsNarrow() const {
    if (width_ >= kNarrowLimit / 2 || rows_ >= kNarrowLimit / 2) return false;
    for (const RowBound& bound : bounds_) {
        const int64_t reach = std::llabs(bound.quotient) + 1 + int64_t{rows_} * (std::llabs(bound.quotientStep) + 1);
        if (bound.divisor >= kNarrowLimit || reach >= kNarrowLimit / 2) return false;
    }
    return true;
}

// Rows whose halves' runs do not touch are only noted, so that the loop has no branch that
// depends on the quad.
bool QuadRuns::Walk(int32_t* spans, int32_t* splits) const {
    // Lower bounds: the left half's (0, 1) and the right half's (2, 3), the diagonal's column + 1
    // among the latter; upper bounds likewise, the diagonal among the left half's. Lanes a half
    // does not need bound nothing.
    const RowBound lowest = RowBound::Fixed(-kNarrowLimit / 2), highest = RowBound::Fixed(kNarrowLimit / 2);
    const RowBound* lower[4] = {&bounds_[0], leftLowers_ == 2 ? &bounds_[1] : &lowest, &lowest, &bounds_[2]};
    const RowBound* upper[4] = {leftLowers_ == 2 ? &highest : &bounds_[1], &bounds_[2], &bounds_[4], &highest};
    if (rightUppers_ == 1) lower[2] = &bounds_[3];
    if (rightUppers_ == 2) upper[3] = &bounds_[3];
    const int32_t lowerOffsets[4] = {0, 0, 0, 1}, upperOffsets[4] = {0, 0, 0, 0};
    BoundLanes lowers = BoundLanes::Of(lower, lowerOffsets), uppers = BoundLanes::Of(upper, upperOffsets);
    const auto width = static_cast<int32_t>(width_);
    bool apart = false;
    for (int row = 0; row < rows_; ++row) {
        const __m128i firsts = PairExtremes(lowers.quotient, true), lasts = PairExtremes(uppers.quotient, false);
        const int32_t leftFirst = std::max(_mm_cvtsi128_si32(firsts), 0);
        const int32_t rightFirst = std::max(_mm_cvtsi128_si32(_mm_shuffle_epi32(firsts, _MM_SHUFFLE(2, 2, 2, 2))), 0);
        const int32_t leftLast = std::min(_mm_cvtsi128_si32(lasts), width);
        const int32_t rightLast = std::min(_mm_cvtsi128_si32(_mm_shuffle_epi32(lasts, _MM_SHUFFLE(2, 2, 2, 2))), width);
        const int32_t leftCount = std::max(leftLast - leftFirst + 1, 0);
        const int32_t rightCount = std::max(rightLast - rightFirst + 1, 0);
        apart |= (leftCount > 0) & (rightCount > 0) & (leftLast + 1 != rightFirst);
        const int32_t count = leftCount + rightCount;
        spans[2 * row] = count == 0 ? 0 : (leftCount > 0 ? leftFirst : rightFirst);
        spans[2 * row + 1] = count;
        splits[row] = leftCount;
        lowers.Step();
        uppers.Step();
    }
    return !apart;
}

}  // namespace Platform
