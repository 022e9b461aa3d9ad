/*
 * Derives a rectangle's measures from its corners, then uses the centres and half sizes to test
 * for overlap and the corners to cut it out.
 */
#include "engine/core/Rect.h"

#include "engine/core/MathUtils.h"

#include <algorithm>
#include <cmath>

namespace CorvaneEngine {

Rect::Rect(const Vector2& a, const Vector2& b)
    : left(a.x),
      bottom(a.y),
      right(b.x),
      top(b.y),
      halfWidth((b.x - a.x) * 0.5f),
      halfHeight((b.y - a.y) * 0.5f),
      width(b.x - a.x),
      height(b.y - a.y) {
    // Set in the body because centreX is declared, and so initialised, before halfWidth.
    centreX = a.x + halfWidth;
    centreY = a.y + halfHeight;
}

bool Rect::Intersects(const Rect& a, const Rect& b) {
    // For x ranges 0 to 4 and 3 to 9 the centres are 4 apart and the half widths sum to 5, so they
    // overlap.
    return std::fabs(a.centreX - b.centreX) <= a.halfWidth + b.halfWidth + kTolerance &&
           std::fabs(a.centreY - b.centreY) <= a.halfHeight + b.halfHeight + kTolerance;
}

Rect Rect::Intersection(const Rect& a, const Rect& b) {
    if (!Intersects(a, b)) return Rect{};
    return Rect(Vector2{std::max(a.left, b.left), std::max(a.bottom, b.bottom)},
                Vector2{std::min(a.right, b.right), std::min(a.top, b.top)});
}

}  // namespace CorvaneEngine
