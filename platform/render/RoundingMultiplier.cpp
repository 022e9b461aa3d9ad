#include "platform/render/RoundingMultiplier.h"

#include "platform/render/PixelMath.h"

#include <array>

namespace Platform {

namespace {

bool MultipliesExactly(int32_t multiplier, uint32_t factor) {
    for (int32_t x = 0; x < 256; ++x) {
        if (static_cast<uint32_t>((x * multiplier + (1 << 14)) >> 15) !=
            PixelMath::Mul8(static_cast<uint32_t>(x), factor)) {
            return false;
        }
    }
    return true;
}

// The multiplier of each factor: the first exact one from factor * 128.5 - 4 up (every factor
// has one within a step or two of that, the largest 32704 for 255).
std::array<int16_t, 256> SearchMultipliers() {
    std::array<int16_t, 256> multipliers{};
    for (uint32_t factor = 0; factor < 256; ++factor) {
        const int32_t middle = static_cast<int32_t>(factor * 257 / 2);
        for (int32_t candidate = middle - 4; candidate <= middle + 4 && candidate <= 32767; ++candidate) {
            if (candidate >= 0 && MultipliesExactly(candidate, factor)) {
                multipliers[factor] = static_cast<int16_t>(candidate);
                break;
            }
        }
    }
    return multipliers;
}

}  // namespace

int16_t RoundingMultiplier(uint32_t factor) {
    static const std::array<int16_t, 256> kMultipliers = SearchMultipliers();
    return kMultipliers[factor & 255];
}

}  // namespace Platform
