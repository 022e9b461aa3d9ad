#pragma once

namespace CorvaneEngine {

// A 2-D point or vector of floats.
struct Vector2 {
    float x = 0.0f;
    float y = 0.0f;

    static float Length(const Vector2& v);
    static bool IsComponentwiseLessEqual(const Vector2& a, const Vector2& b);
    // True when p.x < q.x and p.y < q.y, both strictly.
    static bool IsLess(const Vector2& p, const Vector2& q);
    // True when x or y differs by 0.0001 or more.
    static bool Differs(const Vector2& a, const Vector2& b);
};

// a × (1 − t) + b × t per component.
Vector2 Lerp(const Vector2& a, const Vector2& b, float t);

}  // namespace CorvaneEngine
