#include "platform/render/QuadRuns.h"

#include <algorithm>

namespace Platform {

namespace {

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
    return true;
}

bool QuadRuns::Walk(int32_t* spans, int32_t* splits) const {
    if (leftLowers_ == 1) {
        return rightUppers_ == 1 ? WalkRows<1, 1>(spans, splits) : WalkRows<1, 2>(spans, splits);
    }
    return rightUppers_ == 1 ? WalkRows<2, 1>(spans, splits) : WalkRows<2, 2>(spans, splits);
}

// Rows whose halves' runs do not touch are only noted, so that the loop has no branch that
// depends on the quad.
template <int kLeftLowers, int kRightUppers>
bool QuadRuns::WalkRows(int32_t* spans, int32_t* splits) const {
    RowBound bounds[5];  // local, so that they stay in registers
    std::copy(bounds_, bounds_ + 5, bounds);
    bool apart = false;
    for (int row = 0; row < rows_; ++row) {
        int64_t leftFirst = 0, leftLast = width_;
        for (int k = 0; k < kLeftLowers; ++k) leftFirst = std::max(leftFirst, bounds[k].quotient);
        for (int k = kLeftLowers; k < 2; ++k) leftLast = std::min(leftLast, bounds[k].quotient);
        const int64_t diagonal = bounds[2].quotient;
        leftLast = std::min(leftLast, diagonal);
        int64_t rightFirst = std::max<int64_t>(0, diagonal + 1), rightLast = width_;
        for (int k = 3; k < 5 - kRightUppers; ++k) rightFirst = std::max(rightFirst, bounds[k].quotient);
        for (int k = 5 - kRightUppers; k < 5; ++k) rightLast = std::min(rightLast, bounds[k].quotient);
        const int64_t leftCount = std::max<int64_t>(leftLast - leftFirst + 1, 0);
        const int64_t rightCount = std::max<int64_t>(rightLast - rightFirst + 1, 0);
        apart |= (leftCount > 0) & (rightCount > 0) & (leftLast + 1 != rightFirst);
        const int64_t count = leftCount + rightCount;
        spans[2 * row] = static_cast<int32_t>(count == 0 ? 0 : (leftCount > 0 ? leftFirst : rightFirst));
        spans[2 * row + 1] = static_cast<int32_t>(count);
        splits[row] = static_cast<int32_t>(leftCount);
        for (RowBound& bound : bounds) bound.Step();
    }
    return !apart;
}

}  // namespace Platform
