// The span loops for AVX2: eight pixels at a time. Compiled with -mavx2; only called when the
// processor reports AVX2.

#include "platform/render/RoundingMultiplier.h"
#include "platform/render/SpanKernels.h"

#include <immintrin.h>

namespace Platform {

namespace {

struct Ops {
    using V = __m256i;
    static constexpr int kLanes = 8;
    // Multiply-add of unsigned by signed byte pairs: what the shared weight-pair bilinear needs.
    static constexpr bool kHasWeightPairs = true;
    static V MulAddBytes(V unsignedBytes, V signedBytes) { return _mm256_maddubs_epi16(unsignedBytes, signedBytes); }
    // (a b + 2^14) >> 15 on signed 16-bit lanes.
    static constexpr bool kHasRoundingMultiply = true;
    static V MulHiRound16(V a, V b) { return _mm256_mulhrs_epi16(a, b); }
    // Each lane's low 16 bits copied to the four words of its pixel, in Unpack8Lo and Unpack8Hi order.
    static constexpr bool kHasByteShuffle = true;
    static void SpreadWords(V a, V& low, V& high) {
        low = _mm256_shuffle_epi8(
            a, _mm256_broadcastsi128_si256(_mm_setr_epi8(0, 1, 0, 1, 0, 1, 0, 1, 4, 5, 4, 5, 4, 5, 4, 5)));
        high = _mm256_shuffle_epi8(
            a, _mm256_broadcastsi128_si256(_mm_setr_epi8(8, 9, 8, 9, 8, 9, 8, 9, 12, 13, 12, 13, 12, 13, 12, 13)));
    }
    static V Set8(char x) { return _mm256_set1_epi8(x); }
    static V Interleave8Lo(V a, V b) { return _mm256_unpacklo_epi8(a, b); }
    static V Interleave8Hi(V a, V b) { return _mm256_unpackhi_epi8(a, b); }
    template <int n>
    static V Sll16(V a) {
        return _mm256_slli_epi16(a, n);
    }

    static V Set1(int32_t x) { return _mm256_set1_epi32(x); }
    static V Set16(int16_t x) { return _mm256_set1_epi16(x); }
    static V Load(const void* p) { return _mm256_loadu_si256(static_cast<const __m256i*>(p)); }
    static void Store(void* p, V v) { _mm256_storeu_si256(static_cast<__m256i*>(p), v); }
    static V Add32(V a, V b) { return _mm256_add_epi32(a, b); }
    static V Sub32(V a, V b) { return _mm256_sub_epi32(a, b); }
    template <int n>
    static V Sra32(V a) {
        return _mm256_srai_epi32(a, n);
    }
    template <int n>
    static V Sll32(V a) {
        return _mm256_slli_epi32(a, n);
    }
    static V And(V a, V b) { return _mm256_and_si256(a, b); }
    static V Or(V a, V b) { return _mm256_or_si256(a, b); }
    static V Xor(V a, V b) { return _mm256_xor_si256(a, b); }
    static V AndNot(V a, V b) { return _mm256_andnot_si256(a, b); }  // ~a & b
    // Whether no bit, or every bit, of `mask` is set in `a`.
    static bool NoneSet(V a, V mask) { return _mm256_testz_si256(a, mask); }
    static bool AllSet(V a, V mask) { return _mm256_testc_si256(a, mask); }
    static V CmpGt32(V a, V b) { return _mm256_cmpgt_epi32(a, b); }
    static V Min32(V a, V b) { return _mm256_min_epi32(a, b); }
    static V Max32(V a, V b) { return _mm256_max_epi32(a, b); }
    static V MulLo32(V a, V b) { return _mm256_mullo_epi32(a, b); }
    static V Gather(const uint32_t* base, V index) {
        return _mm256_i32gather_epi32(reinterpret_cast<const int*>(base), index, 4);
    }
    // base[index] and base[index + 1] for each lane: one 64-bit read a pixel, split in two.
    static void GatherPairs(const uint32_t* base, V index, V& first, V& second) {
        const auto* pairs = reinterpret_cast<const long long*>(base);
        const __m256 low = _mm256_castsi256_ps(_mm256_i32gather_epi64(pairs, _mm256_castsi256_si128(index), 4));
        const __m256 high = _mm256_castsi256_ps(_mm256_i32gather_epi64(pairs, _mm256_extracti128_si256(index, 1), 4));
        // The shuffles leave lanes 0 1 4 5 | 2 3 6 7; the permutes put them in order.
        first = _mm256_permute4x64_epi64(_mm256_castps_si256(_mm256_shuffle_ps(low, high, _MM_SHUFFLE(2, 0, 2, 0))),
                                         _MM_SHUFFLE(3, 1, 2, 0));
        second = _mm256_permute4x64_epi64(_mm256_castps_si256(_mm256_shuffle_ps(low, high, _MM_SHUFFLE(3, 1, 3, 1))),
                                          _MM_SHUFFLE(3, 1, 2, 0));
    }
    // GatherPairs for the first half of the lanes only (the others hold other pixels' texels), for
    // blocks of at most four pixels: half the reads.
    static void GatherPairsLow(const uint32_t* base, V index, V& first, V& second) {
        const auto* pairs = reinterpret_cast<const long long*>(base);
        const __m256 low = _mm256_castsi256_ps(_mm256_i32gather_epi64(pairs, _mm256_castsi256_si128(index), 4));
        first = _mm256_permute4x64_epi64(_mm256_castps_si256(_mm256_shuffle_ps(low, low, _MM_SHUFFLE(2, 0, 2, 0))),
                                         _MM_SHUFFLE(3, 1, 2, 0));
        second = _mm256_permute4x64_epi64(_mm256_castps_si256(_mm256_shuffle_ps(low, low, _MM_SHUFFLE(3, 1, 3, 1))),
                                          _MM_SHUFFLE(3, 1, 2, 0));
    }
    // window[index] for indices 0..15: two loads and two permutes instead of a gather.
    static V GatherWindow(const uint32_t* window, V index) {
        const V low = _mm256_permutevar8x32_epi32(Load(window), index);
        const V high = _mm256_permutevar8x32_epi32(Load(window + 8), index);
        return _mm256_blendv_epi8(low, high, _mm256_cmpgt_epi32(index, _mm256_set1_epi32(7)));
    }
    static V LoadDepth(const uint16_t* p) {
        return _mm256_cvtepu16_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p)));
    }
    static void StoreDepth(uint16_t* p, V v) {
        V packed = _mm256_permute4x64_epi64(_mm256_packus_epi32(v, v), _MM_SHUFFLE(3, 1, 2, 0));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(p), _mm256_castsi256_si128(packed));
    }
    static V Unpack8Lo(V a) { return _mm256_unpacklo_epi8(a, _mm256_setzero_si256()); }
    static V Unpack8Hi(V a) { return _mm256_unpackhi_epi8(a, _mm256_setzero_si256()); }
    static V Unpack32Lo(V a, V b) { return _mm256_unpacklo_epi32(a, b); }
    static V Unpack32Hi(V a, V b) { return _mm256_unpackhi_epi32(a, b); }
    static V Pack16(V low, V high) { return _mm256_packus_epi16(low, high); }
    static V MulLo16(V a, V b) { return _mm256_mullo_epi16(a, b); }
    static V MulHiU16(V a, V b) { return _mm256_mulhi_epu16(a, b); }
    static V Add16(V a, V b) { return _mm256_add_epi16(a, b); }
    static V Sub16(V a, V b) { return _mm256_sub_epi16(a, b); }
    template <int n>
    static V Srl16(V a) {
        return _mm256_srli_epi16(a, n);
    }
    static V AddSatU8(V a, V b) { return _mm256_adds_epu8(a, b); }
    static V Iota() { return _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7); }
    // Each pixel's alpha word (the fourth of its four) copied to all four, in one byte shuffle.
    static V AlphaBroadcast16(V a) {
        const V alphaWords = _mm256_setr_epi8(6, 7, 6, 7, 6, 7, 6, 7, 14, 15, 14, 15, 14, 15, 14, 15, 6, 7, 6, 7, 6, 7,
                                              6, 7, 14, 15, 14, 15, 14, 15, 14, 15);
        return _mm256_shuffle_epi8(a, alphaWords);
    }
    // The high 16-bit half of each 32-bit lane, holding 0..255, copied to both halves.
    static V HighWordPairs(V a) {
        const V pairs = _mm256_setr_epi8(2, -1, 2, -1, 6, -1, 6, -1, 10, -1, 10, -1, 14, -1, 14, -1, 2, -1, 2, -1, 6,
                                         -1, 6, -1, 10, -1, 10, -1, 14, -1, 14, -1);
        return _mm256_shuffle_epi8(a, pairs);
    }
};

#include "platform/render/SpanKernelsImpl.h"

}  // namespace

SpanFunction SpanKernelAvx2(SpanSampler sampler, SpanColor color, SpanBlend blend) {
    return LookUpKernel(sampler, color, blend);
}

RowFilterFunction RowFilterAvx2() { return &FilterRow<Ops>; }

}  // namespace Platform
