#pragma once

namespace EmberParticles {

// Three rows of four floats; the fourth column is the translation.
class CEmberMatrix34 {
public:
    float m[3][4] = {};

    void Clear();                    // the identity
    void Copy(const float* source);  // 12 floats, row after row
    // Multiplies the four columns.
    void Scale(float sx, float sy, float sz, float sw);
    // Adds to the fourth column.
    void Translate(float x, float y, float z);
    // a × b, both taken as 4 × 4 matrices with the last row (0, 0, 0, 1).
    static CEmberMatrix34 Multiply(const CEmberMatrix34& a, const CEmberMatrix34& b);
};

}  // namespace EmberParticles
