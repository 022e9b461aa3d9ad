#pragma once

#include <cstdint>

namespace EmberParticles {

// The kit's shared random generator: 17 words of state with a lagging and a leading
// cursor. The process-wide instance is seeded from the processor clock on first use, so
// effects differ from run to run.
class CEmberRandom {
public:
    static constexpr int kWords = 17;

    CEmberRandom();  // cursors at the first and second word, seeded from clock()

    // The shared generator, created and seeded on first use.
    static CEmberRandom& Instance();

    void Seed(uint32_t seed);
    uint32_t Next();
    uint32_t NextInt() { return Next(); }
    float NextFloat();        // [0, 1]
    float NextSignedFloat();  // [-1, 1]
    float NextAngle();        // [0, 2 pi]

    // Puts the generator back in its creation state, seeded with `seed` (tests only).
    void ResetForTesting(uint32_t seed);

private:
    uint32_t state_[kWords] = {};
    int lagging_ = 0;
    int leading_ = 1;
};

// value × (1 + variation × r) for a variation up to 1, else value × variation × (1 + r),
// with r a signed random fraction from the shared generator.
float ApplyVariation(float value, float variation);

}  // namespace EmberParticles
