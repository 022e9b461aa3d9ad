#pragma once

#include <cstdint>

namespace Authoring {

// Smooth pseudo-random noise for generated pictures and sounds: the same seed and
// coordinates give the same value on every machine (integer hashing, no library random).
class ValueNoise {
public:
    explicit ValueNoise(uint32_t seed) : seed_(seed) {}

    // A value from 0 to 1 at whole lattice points, smoothly interpolated between them.
    float At(float x, float y) const;
    // Octaves of At summed at doubling frequency and halving weight, scaled back to 0..1.
    float Fractal(float x, float y, int octaves) const;
    // A value from 0 to 1 that depends on the integers only (no smoothing).
    float Hash(int32_t x, int32_t y) const;

private:
    uint32_t seed_;
};

// A small deterministic random sequence (the same numbers on every machine).
class RandomSequence {
public:
    explicit RandomSequence(uint32_t seed) : state_(seed * 2654435761u + 12345u) {}
    uint32_t Next();
    // A value in [0, 1).
    float Unit() { return static_cast<float>(Next() >> 8) / 16777216.0f; }
    // A value in [low, high).
    float Range(float low, float high) { return low + (high - low) * Unit(); }

private:
    uint32_t state_;
};

}  // namespace Authoring
