/*
 * Every draw goes through NextRandomValue and the one global seed, so the order of calls decides
 * the results and setting the seed again replays them.
 */
#include "engine/core/Random.h"

#include <utility>

namespace CorvaneEngine {
namespace {

uint32_t g_seed = kInitialRandomSeed;

}  // namespace

void SetRandomSeed(uint32_t seed) { g_seed = seed; }

uint32_t GetRandomSeed() { return g_seed; }

uint32_t NextRandomValue() {
    // Unsigned arithmetic wraps modulo 2^32. From seed 1 the new seed is 1015568748, which gives
    // 15496.
    g_seed = g_seed * 1664525u + 1013904223u;
    return (g_seed >> 16) & 0x7FFFu;
}

uint32_t Random(uint32_t n) {
    // Drawn before the zero test, so n = 0 advances the seed too.
    uint32_t value = NextRandomValue();
    return n == 0 ? 0 : value % n;
}

float RandomFloat() { return static_cast<float>(NextRandomValue() / 32767.0); }

float RandomRange(float a, float b) { return a + (b - a) * RandomFloat(); }

int32_t RandomIntRange(int32_t minimum, int32_t maximum) {
    if (maximum < minimum) std::swap(minimum, maximum);
    // The span of the full 32-bit range does not fit 32 bits.
    uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(maximum) - minimum) + 1;
    uint32_t offset = static_cast<uint32_t>(NextRandomValue() % span);
    // Added unsigned, so a negative minimum wraps correctly: -5 with offset 3 gives -2.
    return static_cast<int32_t>(static_cast<uint32_t>(minimum) + offset);
}

float RandomSpread(float centre, float spread) {
    float unit = static_cast<float>(2.0 * RandomFloat() - 1.0);
    return centre + unit * spread;
}

}  // namespace CorvaneEngine
