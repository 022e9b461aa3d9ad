#pragma once

namespace CorvaneEngine {

// A 3-D point or vector of floats.
struct Vector3 {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;

    static Vector3 Scale(const Vector3& v, float s);
    static Vector3 Add(const Vector3& a, const Vector3& b);
    static Vector3 Subtract(const Vector3& a, const Vector3& b);  // a - b
    static float Dot(const Vector3& a, const Vector3& b);
    static float Length(const Vector3& v);
    // Scales v to length L; a vector whose length is within 0.0001 × L of zero stays as it is.
    static void SetLength(Vector3& v, float length);
    static Vector3 Lerp(const Vector3& a, const Vector3& b, float t);
};

// The component-wise difference a - b.
inline Vector3 operator-(const Vector3& a, const Vector3& b) { return Vector3::Subtract(a, b); }

}  // namespace CorvaneEngine
