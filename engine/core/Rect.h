#pragma once

#include <cstdint>

namespace CorvaneEngine {

// A rectangle of whole-number edges and the float measures derived from them.
struct Rect {
    int32_t left = 0;
    int32_t top = 0;
    int32_t right = 0;
    int32_t bottom = 0;
    float centreX = 0.0f;
    float centreY = 0.0f;
    float halfWidth = 0.0f;
    float halfHeight = 0.0f;
    float width = 0.0f;
    float height = 0.0f;

    static Rect FromEdges(int32_t left, int32_t top, int32_t right, int32_t bottom);
    // Recomputes the six floats from the edges.
    void UpdateMeasures();

    // True when the rectangles overlap or only touch (within 0.0001).
    static bool Intersects(const Rect& a, const Rect& b);
    // The overlap of the two; every field 0 when they do not intersect.
    static Rect Intersection(const Rect& a, const Rect& b);
};

}  // namespace CorvaneEngine
