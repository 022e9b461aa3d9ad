// The span loops for AVX-512 (F, BW, DQ, VL): sixteen pixels at a time. Compiled with those
// extensions; only called when the processor reports all four.

#include "platform/render/RoundingMultiplier.h"
#include "platform/render/SpanKernels.h"

#include <immintrin.h>

namespace Platform {

namespace {

struct Ops {
    using V = __m512i;
    static constexpr int kLanes = 16;
    // Multiply-add of unsigned by signed byte pairs: what the shared weight-pair bilinear needs.
    static constexpr bool kHasWeightPairs = true;
    static V MulAddBytes(V unsignedBytes, V signedBytes) { return _mm512_maddubs_epi16(unsignedBytes, signedBytes); }
    // (a b + 2^14) >> 15 on signed 16-bit lanes.
    static constexpr bool kHasRoundingMultiply = true;
    static V MulHiRound16(V a, V b) { return _mm512_mulhrs_epi16(a, b); }
    // Each lane's low 16 bits copied to the four words of its pixel, in Unpack8Lo and Unpack8Hi order.
    static constexpr bool kHasByteShuffle = true;
    static void SpreadWords(V a, V& low, V& high) {
        low = _mm512_shuffle_epi8(
            a, _mm512_broadcast_i32x4(_mm_setr_epi8(0, 1, 0, 1, 0, 1, 0, 1, 4, 5, 4, 5, 4, 5, 4, 5)));
        high = _mm512_shuffle_epi8(
            a, _mm512_broadcast_i32x4(_mm_setr_epi8(8, 9, 8, 9, 8, 9, 8, 9, 12, 13, 12, 13, 12, 13, 12, 13)));
    }
    static V Set8(char x) { return _mm512_set1_epi8(x); }
    static V Interleave8Lo(V a, V b) { return _mm512_unpacklo_epi8(a, b); }
    static V Interleave8Hi(V a, V b) { return _mm512_unpackhi_epi8(a, b); }
    template <int n>
    static V Sll16(V a) {
        return _mm512_slli_epi16(a, n);
    }

    static V Set1(int32_t x) { return _mm512_set1_epi32(x); }
    static V Set16(int16_t x) { return _mm512_set1_epi16(x); }
    static V Load(const void* p) { return _mm512_loadu_si512(p); }
    static void Store(void* p, V v) { _mm512_storeu_si512(p, v); }
    static V Add32(V a, V b) { return _mm512_add_epi32(a, b); }
    static V Sub32(V a, V b) { return _mm512_sub_epi32(a, b); }
    template <int n>
    static V Sra32(V a) {
        return _mm512_srai_epi32(a, n);
    }
    template <int n>
    static V Sll32(V a) {
        return _mm512_slli_epi32(a, n);
    }
    static V And(V a, V b) { return _mm512_and_si512(a, b); }
    static V Or(V a, V b) { return _mm512_or_si512(a, b); }
    static V Xor(V a, V b) { return _mm512_xor_si512(a, b); }
    static V AndNot(V a, V b) { return _mm512_andnot_si512(a, b); }  // ~a & b
    // Whether no bit, or every bit, of `mask` is set in `a`.
    static bool NoneSet(V a, V mask) { return _mm512_test_epi32_mask(a, mask) == 0; }
    static bool AllSet(V a, V mask) { return _mm512_cmpeq_epi32_mask(_mm512_and_si512(a, mask), mask) == 0xFFFF; }
    static V CmpGt32(V a, V b) { return _mm512_movm_epi32(_mm512_cmpgt_epi32_mask(a, b)); }
    static V Min32(V a, V b) { return _mm512_min_epi32(a, b); }
    static V Max32(V a, V b) { return _mm512_max_epi32(a, b); }
    static V MulLo32(V a, V b) { return _mm512_mullo_epi32(a, b); }
    static V Gather(const uint32_t* base, V index) { return _mm512_i32gather_epi32(index, base, 4); }
    // base[index] and base[index + 1] for each lane: one 64-bit read a pixel, split in two.
    static void GatherPairs(const uint32_t* base, V index, V& first, V& second) {
        const V low = _mm512_i32gather_epi64(_mm512_castsi512_si256(index), base, 4);
        const V high = _mm512_i32gather_epi64(_mm512_extracti64x4_epi64(index, 1), base, 4);
        const V even = _mm512_setr_epi32(0, 2, 4, 6, 8, 10, 12, 14, 16, 18, 20, 22, 24, 26, 28, 30);
        first = _mm512_permutex2var_epi32(low, even, high);
        second = _mm512_permutex2var_epi32(low, _mm512_add_epi32(even, _mm512_set1_epi32(1)), high);
    }
    // GatherPairs for the first half of the lanes only (the others hold other pixels' texels), for
    // blocks of at most eight pixels: half the reads.
    static void GatherPairsLow(const uint32_t* base, V index, V& first, V& second) {
        const V low = _mm512_i32gather_epi64(_mm512_castsi512_si256(index), base, 4);
        const V even = _mm512_setr_epi32(0, 2, 4, 6, 8, 10, 12, 14, 0, 2, 4, 6, 8, 10, 12, 14);
        first = _mm512_permutexvar_epi32(even, low);
        second = _mm512_permutexvar_epi32(_mm512_add_epi32(even, _mm512_set1_epi32(1)), low);
    }
    // window[index] for indices 0..31: one two-table permute instead of a gather.
    static V GatherWindow(const uint32_t* window, V index) {
        return _mm512_permutex2var_epi32(Load(window), index, Load(window + 16));
    }
    static V LoadDepth(const uint16_t* p) {
        return _mm512_cvtepu16_epi32(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(p)));
    }
    static void StoreDepth(uint16_t* p, V v) {  // v holds 0..65535
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(p), _mm512_cvtepi32_epi16(v));
    }
    static V Unpack8Lo(V a) { return _mm512_unpacklo_epi8(a, _mm512_setzero_si512()); }
    static V Unpack8Hi(V a) { return _mm512_unpackhi_epi8(a, _mm512_setzero_si512()); }
    static V Unpack32Lo(V a, V b) { return _mm512_unpacklo_epi32(a, b); }
    static V Unpack32Hi(V a, V b) { return _mm512_unpackhi_epi32(a, b); }
    static V Pack16(V low, V high) { return _mm512_packus_epi16(low, high); }
    static V MulLo16(V a, V b) { return _mm512_mullo_epi16(a, b); }
    static V MulHiU16(V a, V b) { return _mm512_mulhi_epu16(a, b); }
    static V Add16(V a, V b) { return _mm512_add_epi16(a, b); }
    static V Sub16(V a, V b) { return _mm512_sub_epi16(a, b); }
    template <int n>
    static V Srl16(V a) {
        return _mm512_srli_epi16(a, n);
    }
    static V AddSatU8(V a, V b) { return _mm512_adds_epu8(a, b); }
    static V Iota() { return _mm512_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15); }
    // Each pixel's alpha word (the fourth of its four) copied to all four, in one byte shuffle.
    static V AlphaBroadcast16(V a) {
        const V alphaWords =
            _mm512_broadcast_i32x4(_mm_setr_epi8(6, 7, 6, 7, 6, 7, 6, 7, 14, 15, 14, 15, 14, 15, 14, 15));
        return _mm512_shuffle_epi8(a, alphaWords);
    }
    // The high 16-bit half of each 32-bit lane, holding 0..255, copied to both halves.
    static V HighWordPairs(V a) {
        const V pairs =
            _mm512_broadcast_i32x4(_mm_setr_epi8(2, -1, 2, -1, 6, -1, 6, -1, 10, -1, 10, -1, 14, -1, 14, -1));
        return _mm512_shuffle_epi8(a, pairs);
    }
};

#include "platform/render/SpanKernelsImpl.h"

}  // namespace

SpanFunction SpanKernelAvx512(SpanSampler sampler, SpanColor color, SpanBlend blend) {
    return LookUpKernel(sampler, color, blend);
}

RowFilterFunction RowFilterAvx512() { return &FilterRow<Ops>; }

}  // namespace Platform
