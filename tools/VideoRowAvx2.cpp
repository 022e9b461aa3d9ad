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
    return _mm256_srli_epi16(_mm256_add_epi16(_mm256_mullo_epi16(value, _mm256_set1_epi16(factor)),
                                              _mm256_set1_epi16(add)),
                             8);
}

// Luma: y - 19 + ((42y + 96) >> 8).
__m256i Luma(__m256i y) { return _mm256_add_epi16(_mm256_sub_epi16(y, _mm256_set1_epi16(19)), Shifted(y, 42, 96)); }

// One channel of 32 pixels, clamped as it packs. The lanes hold pixels 0-7 | 16-23 (low) and
// 8-15 | 24-31 (high); each share is doubled into the same order.
__m256i Channel(__m256i low, __m256i high, __m256i share) {
    return _mm256_packus_epi16(_mm256_add_epi16(low, _mm256_unpacklo_epi16(share, share)),
                               _mm256_add_epi16(high, _mm256_unpackhi_epi16(share, share)));
}

}  // namespace

uint32_t ConvertOpaqueBlocksAvx2(const uint8_t* y, const uint8_t* cb, const uint8_t* cr, uint32_t columns,
                                 uint32_t* out) {
    const __m256i zero = _mm256_setzero_si256();
    const __m256i opaque = _mm256_set1_epi8(static_cast<char>(0xFF));
    uint32_t x = 0;
    for (; x + 32 <= columns; x += 32) {
        const __m256i u = _mm256_cvtepu8_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(cb + x / 2)));
        const __m256i v = _mm256_cvtepu8_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(cr + x / 2)));
        // v - 205 + ((153v + 128) >> 8); 154 - ((100u + 255) >> 8) - ((208v + 255) >> 8);
        // 2u - 259 + ((5u + 128) >> 8).
        const __m256i redShare = _mm256_add_epi16(_mm256_sub_epi16(v, _mm256_set1_epi16(205)), Shifted(v, 153, 128));
        const __m256i greenShare = _mm256_sub_epi16(_mm256_sub_epi16(_mm256_set1_epi16(154), Shifted(u, 100, 255)),
                                                    Shifted(v, 208, 255));
        const __m256i blueShare =
            _mm256_add_epi16(_mm256_sub_epi16(_mm256_add_epi16(u, u), _mm256_set1_epi16(259)), Shifted(u, 5, 128));
        const __m256i luma = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(y + x));
        const __m256i low = Luma(_mm256_unpacklo_epi8(luma, zero));
        const __m256i high = Luma(_mm256_unpackhi_epi8(luma, zero));
        const __m256i red = Channel(low, high, redShare);
        const __m256i green = Channel(low, high, greenShare);
        const __m256i blue = Channel(low, high, blueShare);
        // Words of pixels 0-3 | 16-19, 4-7 | 20-23, 8-11 | 24-27 and 12-15 | 28-31.
        const __m256i blueGreenLow = _mm256_unpacklo_epi8(blue, green);
        const __m256i blueGreenHigh = _mm256_unpackhi_epi8(blue, green);
        const __m256i redAlphaLow = _mm256_unpacklo_epi8(red, opaque);
        const __m256i redAlphaHigh = _mm256_unpackhi_epi8(red, opaque);
        const __m256i first = _mm256_unpacklo_epi16(blueGreenLow, redAlphaLow);
        const __m256i second = _mm256_unpackhi_epi16(blueGreenLow, redAlphaLow);
        const __m256i third = _mm256_unpacklo_epi16(blueGreenHigh, redAlphaHigh);
        const __m256i fourth = _mm256_unpackhi_epi16(blueGreenHigh, redAlphaHigh);
        auto* words = reinterpret_cast<__m256i*>(out + x);
        _mm256_storeu_si256(words, _mm256_permute2x128_si256(first, second, 0x20));
        _mm256_storeu_si256(words + 1, _mm256_permute2x128_si256(third, fourth, 0x20));
        _mm256_storeu_si256(words + 2, _mm256_permute2x128_si256(first, second, 0x31));
        _mm256_storeu_si256(words + 3, _mm256_permute2x128_si256(third, fourth, 0x31));
    }
    return x;
}

#else

uint32_t ConvertOpaqueBlocksAvx2(const uint8_t*, const uint8_t*, const uint8_t*, uint32_t, uint32_t*) { return 0; }

#endif

}  // namespace GameTools
