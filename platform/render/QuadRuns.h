#pragma once

#include "platform/render/RasterTypes.h"
#include "platform/render/RowBound.h"

#include <cstdint>

namespace Platform {

// The pixels of a quad's two halves, row by row, found in one walk down the quad: the halves'
// outer edges bound each row's run, and their shared diagonal, walked once, splits it. The
// diagonal's two edge functions add up to -1, so the fill rule gives each pixel on it to exactly
// one half: the left half keeps columns up to floor(value / -stepX), the right half the rest.
// The result is the pixels each half's own three edges give.
class QuadRuns {
public:
    // Finds the edge the halves share, for the box minX .. maxX, minY .. maxY that holds both.
    // False, for the general walk, when they share none, the diagonal is level, an outer edge is
    // level (it would limit rows, not columns), or the bounds would not stay well inside 32 bits
    // on every row (quads far larger than any target).
    bool Start(const TriangleSetup& first, const TriangleSetup& second, int minX, int minY, int maxX, int maxY);
    // Whether `first` is the half left of the diagonal (the one `splits` counts).
    bool FirstOnLeft() const { return leftHalf_ == 0; }

    // Per row of the box: spans[2r] the run's first column from the box's left and spans[2r + 1]
    // its pixels (0, 0 when empty), splits[r] its pixels in the left half. False when on some row
    // both halves have pixels but their runs do not touch (the arrays hold nothing to use then).
    bool Walk(int32_t* spans, int32_t* splits) const;

private:
    bool FitsNarrow() const;

    // bounds_: the left half's lower bounds, its upper ones, the diagonal (the left half's last
    // column), the right half's lower bounds, its upper ones. Each half has two outer edges.
    RowBound bounds_[5];
    int leftLowers_ = 1, rightUppers_ = 1;
    int leftHalf_ = 0;
    int64_t width_ = 0;
    int rows_ = 0;
};

}  // namespace Platform
