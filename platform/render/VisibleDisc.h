#pragma once

#include <cstdint>

namespace Platform {

// Where a picture's visible texels lie: within a circle around its middle (a glow, a spark, a
// soft dot), or anywhere. A pixel all of whose texels (bilinear or nearest) lie outside that
// circle takes alpha 0 from the picture, and the blends that weigh the source by its alpha then
// leave the target as it is: a quad's runs can be cut to the pixels near the circle. A draw
// whose colour scales the picture's alpha down cuts them to the smaller circle of the texels
// whose alpha still shows after scaling (a faint particle reads a faint rim as alpha 0).
class VisibleDisc {
public:
    // The faint alphas CutRuns tells apart: a larger `faintAlpha` counts as this one.
    static constexpr int kMostFaintAlpha = 31;

    // Texture planes over a box of rows as the span loops take them (texels << 16): the box's
    // first pixel, per pixel to the right and per row down, all exact over the box.
    struct Planes {
        int64_t u = 0, v = 0, uStep = 0, vStep = 0, uRowStep = 0, vRowStep = 0;
    };

    // Looks at a level's texels, row 0 first, `width` apart.
    void Find(const uint32_t* texels, int width, int height);

    // Cuts each row's run (spans[2r]: first column from the box's left, spans[2r + 1]: pixels;
    // 0, 0 when empty) to the pixels that may read a visible texel. With `right` and `splits`,
    // row r's first splits[r] pixels take the `planes` and the rest the `right` ones (SpanJob::
    // splits), and splits[r] is cut with the run. False, changing nothing, where that cannot be
    // told for this mapping: the circle leaves little of the picture out, or some pixel of the
    // box may read a wrapped texel the circle does not account for. With `faintAlpha`, texels whose
    // alpha is at most that count as not visible (a pixel that reads only such texels adds
    // nothing for the draw's colour).
    bool CutRuns(const Planes& planes, const Planes* right, int boxWidth, int rows, bool wrap, int32_t* spans,
                 int32_t* splits, int faintAlpha = 0) const;

private:
    // The pixel points a texel outside the circle can be told apart from (see CutRuns).
    struct Limits {
        double lowX, highX, lowY, highY;
    };
    Limits SkippableLimits(bool wrap, double radius) const;
    bool BoxWithin(const Planes& planes, const Limits& limits, int boxWidth, int rows) const;
    static double Apart(const Planes& planes, const Planes& other, int boxWidth, int rows);

    // In texel steps, texel (x, y) at (x, y): a bilinear pixel at point p reads the four texels
    // around p, a nearest one the texel nearest p, all within sqrt(2) of p.
    double centerX_ = 0, centerY_ = 0;
    double radius_ = 0;  // the farthest visible texel from the centre, plus more than sqrt(2)
    // fainter_[a]: the same for the texels with alpha above a, 0 where there are none
    double fainter_[kMostFaintAlpha + 1] = {};
    int width_ = 0, height_ = 0;
    bool useful_ = false;
};

}  // namespace Platform
