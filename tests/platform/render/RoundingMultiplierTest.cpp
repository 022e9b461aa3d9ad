#include "platform/render/PixelMath.h"
#include "platform/render/RoundingMultiplier.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace {

using namespace Platform;

// What a 16-bit rounding high multiply gives.
int32_t RoundingHighProduct(int32_t a, int32_t b) { return (a * b + (1 << 14)) >> 15; }

// Every factor against every channel value: the spans rely on it for each constant colour.
TEST(RoundingMultiplier, GivesMul8ForEveryFactorAndChannel) {
    for (uint32_t factor = 0; factor < 256; ++factor) {
        const int32_t multiplier = RoundingMultiplier(factor);
        for (uint32_t x = 0; x < 256; ++x) {
            ASSERT_EQ(static_cast<uint32_t>(RoundingHighProduct(static_cast<int32_t>(x), multiplier)),
                      PixelMath::Mul8(x, factor))
                << "factor " << factor << " channel " << x << " multiplier " << multiplier;
        }
    }
}

}  // namespace
