#pragma once

#include "engine/core/Vector2.h"

namespace CorvaneEngine {

// A rectangle given by two corners, with the measures derived from them. y points up: the
// first corner is the left-bottom one, the second the right-top one. The corners are kept
// as given, so a second corner left of or below the first gives negative sizes.
struct Rect {
    float left = 0.0f;
    float bottom = 0.0f;
    float right = 0.0f;
    float top = 0.0f;
    float centreX = 0.0f;
    float centreY = 0.0f;
    float halfWidth = 0.0f;
    float halfHeight = 0.0f;
    float width = 0.0f;
    float height = 0.0f;

    // Every field 0.
    Rect() = default;
    // From the first corner a and the second corner b.
    Rect(const Vector2& a, const Vector2& b);

    // True when the rectangles overlap or only touch (within 0.0001).
    static bool Intersects(const Rect& a, const Rect& b);
    // The overlap of the two; every field 0 when they do not intersect.
    static Rect Intersection(const Rect& a, const Rect& b);
};

}  // namespace CorvaneEngine
