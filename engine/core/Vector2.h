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

// The quadratic Bezier curve through p0 (t = 0) and p2 (t = 1), pulled towards p1:
// (1 − t)² × p0 + 2t(1 − t) × p1 + t² × p2.
Vector2 QuadraticBezier(const Vector2& p0, const Vector2& p1, const Vector2& p2, float t);

}  // namespace CorvaneEngine
