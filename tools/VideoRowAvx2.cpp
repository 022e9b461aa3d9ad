// Built with AVX2 enabled: nothing here may be shared with code that runs on every processor,
// so it uses nothing but the instructions' own functions.
#include "tools/VideoRowAvx2.h"

#if defined(__AVX2__)
#include <immintrin.h>
#endif

namespace GameTools {

#if defined(__AVX2__)

namespace {

// ((value × factor + add) >> 8) in unsigned 16-bit lanes.
__m256i Shifted(__m256i value, int16_t factor, int16_t add) {
    return _mm256_srli_epi16(
        _mm256_add_epi16(_mm256_mullo_epi16(value, _mm256_set1_epi16(factor)), _mm256_set1_epi16(add)), 8);
}

// Luma: y - 19 + ((42y + 96) >> 8).
__m256i Luma(__m256i y) { return _mm256_add_epi16(_mm256_sub_epi16(y, _mm256_set1_epi16(19)), Shifted(y, 42, 96)); }

// One chroma share of 16 samples doubled for the two pixels of each, in the order of the
// luma lanes: pixels 0-7 | 16-23 (low) and 8-15 | 24-31 (high).
struct DoubledShare {
    __m256i low;
    __m256i high;
};

DoubledShare Doubled(__m256i share) {
    return {_mm256_unpacklo_epi16(share, share), _mm256_unpackhi_epi16(share, share)};
}

struct BlockShares {
    DoubledShare red;
    DoubledShare green;
    DoubledShare blue;
};

// The shares of the 16 chroma samples under 32 pixels.
BlockShares SharesOf(const uint8_t* cb, const uint8_t* cr) {
    const __m256i u = _mm256_cvtepu8_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(cb)));
    const __m256i v = _mm256_cvtepu8_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(cr)));
    // v - 205 + ((153v + 128) >> 8); 154 - ((100u + 255) >> 8) - ((208v + 255) >> 8);
    // 2u - 259 + ((5u + 128) >> 8).
    const __m256i red = _mm256_add_epi16(_mm256_sub_epi16(v, _mm256_set1_epi16(205)), Shifted(v, 153, 128));
    const __m256i green =
        _mm256_sub_epi16(_mm256_sub_epi16(_mm256_set1_epi16(154), Shifted(u, 100, 255)), Shifted(v, 208, 255));
    const __m256i blue =
        _mm256_add_epi16(_mm256_sub_epi16(_mm256_add_epi16(u, u), _mm256_set1_epi16(259)), Shifted(u, 5, 128));
    return {Doubled(red), Doubled(green), Doubled(blue)};
}

// One channel of 32 pixels, clamped as it packs.
__m256i Channel(__m256i low, __m256i high, const DoubledShare& share) {
    return _mm256_packus_epi16(_mm256_add_epi16(low, share.low), _mm256_add_epi16(high, share.high));
}

// 32 pixels of one row from their luma and the shares of their chroma samples; kept inline
// so that the shares and constants stay in registers across the rows of a pair.
[[gnu::always_inline]] inline void ConvertBlock(const uint8_t* y, const BlockShares& shares, uint32_t* out) {
    const __m256i zero = _mm256_setzero_si256();
    const __m256i opaque = _mm256_set1_epi8(static_cast<char>(0xFF));
    const __m256i luma = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(y));
    const __m256i low = Luma(_mm256_unpacklo_epi8(luma, zero));
    const __m256i high = Luma(_mm256_unpackhi_epi8(luma, zero));
    const __m256i red = Channel(low, high, shares.red);
    const __m256i green = Channel(low, high, shares.green);
    const __m256i blue = Channel(low, high, shares.blue);
    // Words of pixels 0-3 | 16-19, 4-7 | 20-23, 8-11 | 24-27 and 12-15 | 28-31.
    const __m256i blueGreenLow = _mm256_unpacklo_epi8(blue, green);
    const __m256i blueGreenHigh = _mm256_unpackhi_epi8(blue, green);
    const __m256i redAlphaLow = _mm256_unpacklo_epi8(red, opaque);
    const __m256i redAlphaHigh = _mm256_unpackhi_epi8(red, opaque);
    const __m256i first = _mm256_unpacklo_epi16(blueGreenLow, redAlphaLow);
    const __m256i second = _mm256_unpackhi_epi16(blueGreenLow, redAlphaLow);
    const __m256i third = _mm256_unpacklo_epi16(blueGreenHigh, redAlphaHigh);
    const __m256i fourth = _mm256_unpackhi_epi16(blueGreenHigh, redAlphaHigh);
    auto* words = reinterpret_cast<__m256i*>(out);
    _mm256_storeu_si256(words, _mm256_permute2x128_si256(first, second, 0x20));
    _mm256_storeu_si256(words + 1, _mm256_permute2x128_si256(third, fourth, 0x20));
    _mm256_storeu_si256(words + 2, _mm256_permute2x128_si256(first, second, 0x31));
    _mm256_storeu_si256(words + 3, _mm256_permute2x128_si256(third, fourth, 0x31));
}

template <bool kPair>
uint32_t ConvertBlocks(const uint8_t* firstY, const uint8_t* secondY, const uint8_t* cb, const uint8_t* cr,
                       uint32_t columns, uint32_t* firstOut, uint32_t* secondOut) {
    uint32_t x = 0;
    for (; x + 32 <= columns; x += 32) {
        const BlockShares shares = SharesOf(cb + x / 2, cr + x / 2);
        ConvertBlock(firstY + x, shares, firstOut + x);
        if (kPair) ConvertBlock(secondY + x, shares, secondOut + x);
    }
    return x;
}

}  // namespace

uint32_t ConvertOpaqueBlocksAvx2(const uint8_t* firstY, const uint8_t* secondY, const uint8_t* cb, const uint8_t* cr,
                                 uint32_t columns, uint32_t* firstOut, uint32_t* secondOut) {
    if (secondY != nullptr && secondOut != nullptr) {
        return ConvertBlocks<true>(firstY, secondY, cb, cr, columns, firstOut, secondOut);
    }
    return ConvertBlocks<false>(firstY, nullptr, cb, cr, columns, firstOut, nullptr);
}

#else

uint32_t ConvertOpaqueBlocksAvx2(const uint8_t*, const uint8_t*, const uint8_t*, const uint8_t*, uint32_t, uint32_t*,
                                 uint32_t*) {
    return 0;
}

#endif

}  // namespace GameTools
