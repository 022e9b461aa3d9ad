/*
 * Produces pseudo-random words and floats from a state array walked by two positions. Instance is
 * seeded from processor time on first use. Seed refills the words but leaves the positions, so a
 * repeatable sequence needs ResetForTesting.
 */
#include "particles/CEmberRandom.h"

#include <ctime>

namespace EmberParticles {

namespace {

uint32_t RotateRight(uint32_t value, int bits) { return (value >> bits) | (value << (32 - bits)); }

}  // namespace

CEmberRandom::CEmberRandom() { Seed(static_cast<uint32_t>(std::clock())); }

CEmberRandom& CEmberRandom::Instance() {
    static CEmberRandom instance;
    return instance;
}

void CEmberRandom::Seed(uint32_t seed) {
    for (uint32_t& word : state_) {
        word = (seed - 0x05D4CF43u) ^ (seed + 0x14593BF1u);
        seed = RotateRight(seed, 7) + 0x6768EB15u;
    }
}

void CEmberRandom::ResetForTesting(uint32_t seed) {
    lagging_ = 0;
    leading_ = 1;
    Seed(seed);
}

uint32_t CEmberRandom::Next() {
    const uint32_t x = state_[leading_];
    const uint32_t y = state_[lagging_];
    const uint32_t m = ((y + x) << 7) ^ (x >> 7);
    const uint32_t r = x + 371u * m - 0x4B1AFE69u;
    state_[lagging_] = y ^ r;
    state_[leading_] = x + r * r * 317u + m + 0x23BF9Cu;
    // The positions must differ, or the second write above would overwrite the first. lagging_
    // pauses when leading_ wraps, so their distance changes over time.
    do {
        if (++leading_ == kWords) {
            leading_ = 0;
        } else if (++lagging_ == kWords) {
            lagging_ = 0;
        }
    } while (leading_ == lagging_);
    return r;
}

// The factor is 1 / (2^32 - 1), so both 0 and 1 can occur.
float CEmberRandom::NextFloat() { return static_cast<float>(static_cast<double>(Next()) * 2.3283064370807974e-10); }

float CEmberRandom::NextSignedFloat() { return 2.0f * NextFloat() - 1.0f; }

float CEmberRandom::NextAngle() { return NextFloat() * 6.283185307179586f; }

float ApplyVariation(float value, float variation) {
    const float r = CEmberRandom::Instance().NextSignedFloat();
    // Above 1 the result runs from 0 to twice the product, which keeps the value's sign: 10 with
    // variation 3 gives 0 to 60.
    if (variation > 1.0f) return value * variation * (1.0f + r);
    return value * (1.0f + variation * r);
}

}  // namespace EmberParticles
