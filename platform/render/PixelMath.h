#pragma once

// Integer pixel arithmetic that the reference rasterizer and the fast span loops share.
// The fast loops compute exactly these formulas, several pixels at a time.

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace Platform::PixelMath {

// Nearest integer, halves away from zero (as llround), without a library call: the difference
// between a double and its truncation is exact, and doubles of 2^52 and more are whole.
inline int64_t RoundToInteger(double value) {  // |value| < 2^63
    const auto whole = static_cast<int64_t>(value);
    const double rest = value - static_cast<double>(whole);
    return whole + static_cast<int64_t>(rest >= 0.5) - static_cast<int64_t>(rest <= -0.5);  // no branch to mispredict
}

// value x scale rounded to the nearest integer, held within +-4e18 (a NaN gives 0).
inline int64_t ToFixed(double value, double scale) {
    double scaled = value * scale;
    if (!(std::fabs(scaled) < 4.0e18))
        return scaled > 0 ? int64_t{4000000000000000000} : (scaled < 0 ? -int64_t{4000000000000000000} : 0);
    return RoundToInteger(scaled);
}

// round(a * b / 255) for a, b in 0..255.
inline uint32_t Mul8(uint32_t a, uint32_t b) {
    uint32_t t = a * b + 128;
    return (t * 257) >> 16;
}

inline uint32_t Channel(uint32_t pixel, int shift) { return (pixel >> shift) & 255; }

inline uint32_t Pack(uint32_t a, uint32_t r, uint32_t g, uint32_t b) { return (a << 24) | (r << 16) | (g << 8) | b; }

// Weights are 0..255 (fraction of the way to the second texel, in 1/256).
inline uint32_t LerpChannel(uint32_t a, uint32_t b, uint32_t weight) {
    return (a * (256 - weight) + b * weight + 128) >> 8;
}

inline uint32_t Bilinear(uint32_t t00, uint32_t t10, uint32_t t01, uint32_t t11, uint32_t fu, uint32_t fv) {
    uint32_t out = 0;
    for (int shift = 0; shift < 32; shift += 8) {
        uint32_t top = LerpChannel(Channel(t00, shift), Channel(t10, shift), fu);
        uint32_t bottom = LerpChannel(Channel(t01, shift), Channel(t11, shift), fu);
        out |= LerpChannel(top, bottom, fv) << shift;
    }
    return out;
}

// A colour plane value (channel << 16) to a channel.
inline uint32_t ColorFromFixed(int64_t value) {
    return static_cast<uint32_t>(std::clamp<int64_t>((value + 32768) >> 16, 0, 255));
}

// A depth plane value (z * 65535 << 12) to the 16-bit depth stored.
inline uint32_t DepthFromFixed(int64_t value) {
    return static_cast<uint32_t>(std::clamp<int64_t>((value + 2048) >> 12, 0, 65535));
}

// Texture coordinates in texels << 16 to 1/256-texel steps, for point sampling (texel index =
// result >> 8) and for bilinear filtering (sample point moved half a texel back to the centres).
inline int64_t PointTexelSteps(int64_t fixedTexels) { return (fixedTexels + 128) >> 8; }
inline int64_t BilinearTexelSteps(int64_t fixedTexels) { return (fixedTexels - 32768 + 128) >> 8; }

}  // namespace Platform::PixelMath
