#pragma once

namespace EmberParticles {

// Copies between the float arrays of records and emitters and their getter and setter
// arguments.
inline void SetFloats(float* target, float x, float y, float z) {
    target[0] = x;
    target[1] = y;
    target[2] = z;
}

inline void SetFloats(float* target, float r, float g, float b, float a) {
    SetFloats(target, r, g, b);
    target[3] = a;
}

inline void GetFloats(const float* source, float* x, float* y, float* z) {
    *x = source[0];
    *y = source[1];
    *z = source[2];
}

inline void GetFloats(const float* source, float* r, float* g, float* b, float* a) {
    GetFloats(source, r, g, b);
    *a = source[3];
}

}  // namespace EmberParticles
