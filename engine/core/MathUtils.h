#pragma once

namespace CorvaneEngine {

// The engine's tolerance for equal values, zero lengths and arrival.
inline constexpr float kTolerance = 0.0001f;

// a when b > a, else b (so Min(1, 1) is the second argument).
inline float Min(float a, float b) { return b > a ? a : b; }

// x held to [0, 1]; a value that compares with neither end (NaN) comes back unchanged.
inline float Clamp01(float x) {
    if (x < 0.0f) return 0.0f;
    if (x > 1.0f) return 1.0f;
    return x;
}

// The GUI applies a window's transform matrix only when the record's scale field (the
// float it passes here) is above 1.
inline bool IsAboveOne(float value) { return value > 1.0f; }

}  // namespace CorvaneEngine
