#pragma once

#include "engine/core/Vector3.h"

namespace CorvaneEngine {

// A 4 × 4 float matrix stored row by row. Points are column vectors (p' = M × p): a
// translation sits in elements 3, 7 and 11, and A × B applies B first.
struct Matrix4 {
    float m[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

    static Matrix4 Identity() { return Matrix4{}; }
    // True when no element differs by more than 0.0001.
    static bool IsEqual(const Matrix4& a, const Matrix4& b);
    // The point p (with w = 1) transformed by the matrix.
    Vector3 TransformPoint(const Vector3& p) const;
    // Replaces m by its inverse. A matrix without inverse (a window scaled to nothing) is left
    // as it is and gives false, so that no infinite or undefined element reaches a caller.
    static bool Inverse(Matrix4& m);
};

Matrix4 MakeTranslationMatrix(const Vector3& t);
Matrix4 MultiplyMatrix4(const Matrix4& a, const Matrix4& b);
Matrix4 TransposeMatrix4(const Matrix4& m);
// A rotation by the angle (radians) around the axis, which is first scaled to length 1.
Matrix4 MakeRotationMatrix(const Vector3& axis, float angle);
// The inverse of m; false (and `inverse` untouched) when m has no inverse.
bool InvertMatrix4(const Matrix4& m, Matrix4& inverse);

}  // namespace CorvaneEngine
