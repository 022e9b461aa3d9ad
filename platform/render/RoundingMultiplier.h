#pragma once

// Products with a factor fixed for a whole draw (a constant colour's channel), in one rounding
// multiply: for every channel value x in 0..255,
//   (x * RoundingMultiplier(factor) + 2^14) >> 15 == PixelMath::Mul8(x, factor),
// which is what a 16-bit rounding high multiply (pmulhrsw) computes. No single formula gives
// such a multiplier for every factor, so each is searched for once near factor * 128.5.

#include <cstdint>

namespace Platform {

int16_t RoundingMultiplier(uint32_t factor);  // factor 0..255

}  // namespace Platform
