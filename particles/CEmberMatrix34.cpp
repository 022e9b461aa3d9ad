/*
 * Keeps an affine transform as 3 × 4 floats; Scale acts on the input side of the matrix, Translate
 * on the output side, and a product applies b to a column vector first.
 */
#include "particles/CEmberMatrix34.h"

#include <cstring>

namespace EmberParticles {

void CEmberMatrix34::Clear() {
    std::memset(m, 0, sizeof(m));
    m[0][0] = m[1][1] = m[2][2] = 1.0f;
}

void CEmberMatrix34::Copy(const float* source) { std::memcpy(m, source, sizeof(m)); }

void CEmberMatrix34::Scale(float sx, float sy, float sz, float sw) {
    const float factors[4] = {sx, sy, sz, sw};
    for (auto& row : m) {
        for (int column = 0; column < 4; ++column) row[column] *= factors[column];
    }
}

void CEmberMatrix34::Translate(float x, float y, float z) {
    m[0][3] += x;
    m[1][3] += y;
    m[2][3] += z;
}

CEmberMatrix34 CEmberMatrix34::Multiply(const CEmberMatrix34& a, const CEmberMatrix34& b) {
    CEmberMatrix34 product;
    for (int row = 0; row < 3; ++row) {
        for (int column = 0; column < 4; ++column) {
            // The unstored last row of b is (0, 0, 0, 1), so a's translation enters the last
            // column alone.
            float sum = column == 3 ? a.m[row][3] : 0.0f;
            for (int k = 0; k < 3; ++k) sum += a.m[row][k] * b.m[k][column];
            product.m[row][column] = sum;
        }
    }
    return product;
}

}  // namespace EmberParticles
