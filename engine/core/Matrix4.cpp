/*
 * Builds, combines, compares and inverts 4x4 matrices stored row by row, element (row, column) at
 * row * 4 + column. Points are treated as columns, so a translation sits in elements 3, 7 and 11.
 * The translation and rotation builders fill in only their own elements and need a
 * default-constructed Matrix4 to be the identity. Results are built in a separate matrix, so
 * inputs are not disturbed halfway.
 */
#include "engine/core/Matrix4.h"

#include "engine/core/MathUtils.h"

#include <cmath>

namespace CorvaneEngine {

bool Matrix4::IsEqual(const Matrix4& a, const Matrix4& b) {
    for (int i = 0; i < 16; ++i) {
        // The tolerance applies to each element by itself and is absolute: 1.0 and 1.00005 match,
        // whatever the scale of the matrix.
        if (std::fabs(a.m[i] - b.m[i]) > kTolerance) return false;
    }
    return true;
}

// The bottom row is not used and nothing is divided by w, so this suits affine matrices, not
// projections.
Vector3 Matrix4::TransformPoint(const Vector3& p) const {
    return Vector3{m[0] * p.x + m[1] * p.y + m[2] * p.z + m[3], m[4] * p.x + m[5] * p.y + m[6] * p.z + m[7],
                   m[8] * p.x + m[9] * p.y + m[10] * p.z + m[11]};
}

// Input and output may be the same matrix because InvertMatrix4 copies its input first and stores
// the result last. On false, m keeps its old values.
bool Matrix4::Inverse(Matrix4& m) { return InvertMatrix4(m, m); }

Matrix4 MakeTranslationMatrix(const Vector3& t) {
    Matrix4 result;
    result.m[3] = t.x;
    result.m[7] = t.y;
    result.m[11] = t.z;
    return result;
}

// The order counts: for affine matrices the product applies b first and then a, so translation
// times rotation turns a point and then moves it.
Matrix4 MultiplyMatrix4(const Matrix4& a, const Matrix4& b) {
    Matrix4 result;
    for (int row = 0; row < 4; ++row) {
        for (int column = 0; column < 4; ++column) {
            float sum = 0.0f;
            for (int k = 0; k < 4; ++k) sum += a.m[row * 4 + k] * b.m[k * 4 + column];
            result.m[row * 4 + column] = sum;
        }
    }
    return result;
}

Matrix4 TransposeMatrix4(const Matrix4& m) {
    Matrix4 result;
    for (int row = 0; row < 4; ++row) {
        for (int column = 0; column < 4; ++column) result.m[column * 4 + row] = m.m[row * 4 + column];
    }
    return result;
}

// Axis-angle rotation with the angle in radians. The axis is scaled to length 1 in a copy, since
// the formula holds only for a unit axis. For axis (0, 0, 1) and a quarter turn, c = 0 and s = 1,
// so m[1] = -1 and m[4] = 1, and the point (1, 0, 0) goes to (0, 1, 0).
Matrix4 MakeRotationMatrix(const Vector3& axis, float angle) {
    Vector3 unit = axis;
    Vector3::SetLength(unit, 1.0f);
    float c = std::cos(angle);
    float s = std::sin(angle);
    float t = 1.0f - c;
    float x = unit.x, y = unit.y, z = unit.z;
    Matrix4 r;
    r.m[0] = t * x * x + c;
    r.m[1] = t * x * y - s * z;
    r.m[2] = t * x * z + s * y;
    r.m[4] = t * x * y + s * z;
    r.m[5] = t * y * y + c;
    r.m[6] = t * y * z - s * x;
    r.m[8] = t * x * z - s * y;
    r.m[9] = t * y * z + s * x;
    r.m[10] = t * z * z + c;
    return r;
}

bool InvertMatrix4(const Matrix4& m, Matrix4& inverse) {
    // Cofactor expansion in double precision, so that well-conditioned matrices come back
    // to float without loss.
    double a[16];
    for (int i = 0; i < 16; ++i) a[i] = m.m[i];
    double c[16];
    // The cofactors are stored already transposed, so c divided by the determinant is the inverse.
    // That is why the determinant below pairs the first row of a with c[0], c[4], c[8] and c[12].
    c[0] = a[5] * a[10] * a[15] - a[5] * a[11] * a[14] - a[9] * a[6] * a[15] + a[9] * a[7] * a[14] +
           a[13] * a[6] * a[11] - a[13] * a[7] * a[10];
    c[4] = -a[4] * a[10] * a[15] + a[4] * a[11] * a[14] + a[8] * a[6] * a[15] - a[8] * a[7] * a[14] -
           a[12] * a[6] * a[11] + a[12] * a[7] * a[10];
    c[8] = a[4] * a[9] * a[15] - a[4] * a[11] * a[13] - a[8] * a[5] * a[15] + a[8] * a[7] * a[13] +
           a[12] * a[5] * a[11] - a[12] * a[7] * a[9];
    c[12] = -a[4] * a[9] * a[14] + a[4] * a[10] * a[13] + a[8] * a[5] * a[14] - a[8] * a[6] * a[13] -
            a[12] * a[5] * a[10] + a[12] * a[6] * a[9];
    c[1] = -a[1] * a[10] * a[15] + a[1] * a[11] * a[14] + a[9] * a[2] * a[15] - a[9] * a[3] * a[14] -
           a[13] * a[2] * a[11] + a[13] * a[3] * a[10];
    c[5] = a[0] * a[10] * a[15] - a[0] * a[11] * a[14] - a[8] * a[2] * a[15] + a[8] * a[3] * a[14] +
           a[12] * a[2] * a[11] - a[12] * a[3] * a[10];
    c[9] = -a[0] * a[9] * a[15] + a[0] * a[11] * a[13] + a[8] * a[1] * a[15] - a[8] * a[3] * a[13] -
           a[12] * a[1] * a[11] + a[12] * a[3] * a[9];
    c[13] = a[0] * a[9] * a[14] - a[0] * a[10] * a[13] - a[8] * a[1] * a[14] + a[8] * a[2] * a[13] +
            a[12] * a[1] * a[10] - a[12] * a[2] * a[9];
    c[2] = a[1] * a[6] * a[15] - a[1] * a[7] * a[14] - a[5] * a[2] * a[15] + a[5] * a[3] * a[14] + a[13] * a[2] * a[7] -
           a[13] * a[3] * a[6];
    c[6] = -a[0] * a[6] * a[15] + a[0] * a[7] * a[14] + a[4] * a[2] * a[15] - a[4] * a[3] * a[14] -
           a[12] * a[2] * a[7] + a[12] * a[3] * a[6];
    c[10] = a[0] * a[5] * a[15] - a[0] * a[7] * a[13] - a[4] * a[1] * a[15] + a[4] * a[3] * a[13] +
            a[12] * a[1] * a[7] - a[12] * a[3] * a[5];
    c[14] = -a[0] * a[5] * a[14] + a[0] * a[6] * a[13] + a[4] * a[1] * a[14] - a[4] * a[2] * a[13] -
            a[12] * a[1] * a[6] + a[12] * a[2] * a[5];
    c[3] = -a[1] * a[6] * a[11] + a[1] * a[7] * a[10] + a[5] * a[2] * a[11] - a[5] * a[3] * a[10] - a[9] * a[2] * a[7] +
           a[9] * a[3] * a[6];
    c[7] = a[0] * a[6] * a[11] - a[0] * a[7] * a[10] - a[4] * a[2] * a[11] + a[4] * a[3] * a[10] + a[8] * a[2] * a[7] -
           a[8] * a[3] * a[6];
    c[11] = -a[0] * a[5] * a[11] + a[0] * a[7] * a[9] + a[4] * a[1] * a[11] - a[4] * a[3] * a[9] - a[8] * a[1] * a[7] +
            a[8] * a[3] * a[5];
    c[15] = a[0] * a[5] * a[10] - a[0] * a[6] * a[9] - a[4] * a[1] * a[10] + a[4] * a[2] * a[9] + a[8] * a[1] * a[6] -
            a[8] * a[2] * a[5];

    double determinant = a[0] * c[0] + a[1] * c[4] + a[2] * c[8] + a[3] * c[12];
    // Only an exact zero counts as singular here. For a diagonal of 2, 2, 2, 1 the determinant is
    // 2 * 4 = 8, and element 0 of the inverse is 4 / 8 = 0.5.
    if (determinant == 0.0 || !std::isfinite(determinant)) return false;
    double scale = 1.0 / determinant;
    Matrix4 result;
    for (int i = 0; i < 16; ++i) {
        double value = c[i] * scale;
        // Checked as a float, because a value that is finite in double can exceed the float range:
        // inverting a scale of 1e-39 needs 1e39.
        if (!std::isfinite(static_cast<float>(value))) return false;
        result.m[i] = static_cast<float>(value);
    }
    // Reached only when all 16 elements fit, so a failed call leaves the caller's matrix as it
    // was.
    inverse = result;
    return true;
}

}  // namespace CorvaneEngine
