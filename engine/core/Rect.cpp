#include "engine/core/Rect.h"

#include "engine/core/MathUtils.h"

#include <algorithm>
#include <cmath>

namespace CorvaneEngine {

Rect Rect::FromEdges(int32_t left, int32_t top, int32_t right, int32_t bottom) {
    Rect rect;
    rect.left = left;
    rect.top = top;
    rect.right = right;
    rect.bottom = bottom;
    rect.UpdateMeasures();
    return rect;
}

void Rect::UpdateMeasures() {
    width = static_cast<float>(static_cast<int64_t>(right) - left);
    height = static_cast<float>(static_cast<int64_t>(bottom) - top);
    halfWidth = width * 0.5f;
    halfHeight = height * 0.5f;
    centreX = static_cast<float>(left) + halfWidth;
    centreY = static_cast<float>(top) + halfHeight;
}

bool Rect::Intersects(const Rect& a, const Rect& b) {
    return std::fabs(a.centreX - b.centreX) <= a.halfWidth + b.halfWidth + kTolerance &&
           std::fabs(a.centreY - b.centreY) <= a.halfHeight + b.halfHeight + kTolerance;
}

Rect Rect::Intersection(const Rect& a, const Rect& b) {
    if (!Intersects(a, b)) return Rect{};
    return FromEdges(std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
                     std::min(a.bottom, b.bottom));
}

}  // namespace CorvaneEngine
