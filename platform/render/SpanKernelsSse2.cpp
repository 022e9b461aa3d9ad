// The span loops for SSE2: four pixels at a time. Compiled with -msse2 only.

#include "platform/render/RoundingMultiplier.h"
#include "platform/render/SpanKernels.h"

#include <emmintrin.h>

namespace Platform {

namespace {

// The operations that code templated on Ops is built from, each one instruction or a short run of
// them. The struct stands ahead of the include of SpanKernelsImpl.h, and both sit in the same
// unnamed namespace: what that header defines gets internal linkage here, so the linker cannot
// merge it with copies compiled for another instruction set.
struct Ops {
    using V = __m128i;
    // Iota, the gathers and the depth load and store below are written out for exactly four lanes
    // and depend on this value.
    static constexpr int kLanes = 4;
    static constexpr bool kHasWeightPairs = false;       // no byte multiply-add before SSSE3
    static constexpr bool kHasRoundingMultiply = false;  // nor a rounding one
    static constexpr bool kHasByteShuffle = false;

    static V Set1(int32_t x) { return _mm_set1_epi32(x); }
    static V Set16(int16_t x) { return _mm_set1_epi16(x); }
    static V Load(const void* p) { return _mm_loadu_si128(static_cast<const __m128i*>(p)); }
    static void Store(void* p, V v) { _mm_storeu_si128(static_cast<__m128i*>(p), v); }
    static V Add32(V a, V b) { return _mm_add_epi32(a, b); }
    static V Sub32(V a, V b) { return _mm_sub_epi32(a, b); }
    // The count is a template argument so that the shift gets a compile-time constant, as its
    // immediate form wants.
    template <int n>
    static V Sra32(V a) {
        return _mm_srai_epi32(a, n);
    }
    template <int n>
    static V Sll32(V a) {
        return _mm_slli_epi32(a, n);
    }
    static V And(V a, V b) { return _mm_and_si128(a, b); }
    static V Or(V a, V b) { return _mm_or_si128(a, b); }
    static V Xor(V a, V b) { return _mm_xor_si128(a, b); }
    static V AndNot(V a, V b) { return _mm_andnot_si128(a, b); }  // ~a & b
    // Whether no bit, or every bit, of `mask` is set in `a`.
    static bool NoneSet(V a, V mask) {
        // Each lane that compares equal becomes all ones, and movemask takes one bit from each of
        // the 16 bytes, so 0xFFFF means that all four lanes passed.
        return _mm_movemask_epi8(_mm_cmpeq_epi32(_mm_and_si128(a, mask), _mm_setzero_si128())) == 0xFFFF;
    }
    static bool AllSet(V a, V mask) {
        return _mm_movemask_epi8(_mm_cmpeq_epi32(_mm_and_si128(a, mask), mask)) == 0xFFFF;
    }
    static V CmpGt32(V a, V b) { return _mm_cmpgt_epi32(a, b); }
    static V Min32(V a, V b) {
        // SSE2 has no signed 32-bit minimum, so the comparison mask selects: for a = 7, b = 3 it
        // is all ones and lets b through.
        V greater = _mm_cmpgt_epi32(a, b);
        return _mm_or_si128(_mm_and_si128(greater, b), _mm_andnot_si128(greater, a));
    }
    static V Max32(V a, V b) {
        V greater = _mm_cmpgt_epi32(a, b);
        return _mm_or_si128(_mm_and_si128(greater, a), _mm_andnot_si128(greater, b));
    }
    static V MulLo32(V a, V b) {
        // SSE2 multiplies only lanes 0 and 2, into 64-bit products, so lanes 1 and 3 are shifted
        // down for a second multiply. The shuffles bring the low halves together and the unpack
        // restores the lane order. Low halves are the same for signed and unsigned input: -3 * 5
        // leaves 0xFFFFFFF1, which is -15.
        V even = _mm_mul_epu32(a, b);
        V odd = _mm_mul_epu32(_mm_srli_epi64(a, 32), _mm_srli_epi64(b, 32));
        return _mm_unpacklo_epi32(_mm_shuffle_epi32(even, _MM_SHUFFLE(0, 0, 2, 0)),
                                  _mm_shuffle_epi32(odd, _MM_SHUFFLE(0, 0, 2, 0)));
    }
    static V Gather(const uint32_t* base, V index) {
        // The indices go through memory, in an array aligned as the aligned store requires. They
        // count 32-bit elements, not bytes, and all four are read, so a lane whose result is
        // discarded still needs a valid index.
        alignas(16) int32_t i[4];
        _mm_store_si128(reinterpret_cast<__m128i*>(i), index);
        return _mm_setr_epi32(static_cast<int32_t>(base[i[0]]), static_cast<int32_t>(base[i[1]]),
                              static_cast<int32_t>(base[i[2]]), static_cast<int32_t>(base[i[3]]));
    }
    static V GatherWindow(const uint32_t* window, V index) { return Gather(window, index); }
    // base[index] and base[index + 1] for each lane.
    static void GatherPairs(const uint32_t* base, V index, V& first, V& second) {
        // The element after each index is read as well, so index + 1 must also be inside the
        // array.
        alignas(16) int32_t i[4];
        _mm_store_si128(reinterpret_cast<__m128i*>(i), index);
        first = _mm_setr_epi32(static_cast<int32_t>(base[i[0]]), static_cast<int32_t>(base[i[1]]),
                               static_cast<int32_t>(base[i[2]]), static_cast<int32_t>(base[i[3]]));
        second = _mm_setr_epi32(static_cast<int32_t>(base[i[0] + 1]), static_cast<int32_t>(base[i[1] + 1]),
                                static_cast<int32_t>(base[i[2] + 1]), static_cast<int32_t>(base[i[3] + 1]));
    }
    // Four lanes are read one by one anyway: the same as GatherPairs.
    static void GatherPairsLow(const uint32_t* base, V index, V& first, V& second) {
        GatherPairs(base, index, first, second);
    }
    static V LoadDepth(const uint16_t* p) {
        // Reads exactly four depths (8 bytes). Interleaving with zeros widens them unsigned, so
        // 65535 does not turn into -1.
        return _mm_unpacklo_epi16(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(p)), _mm_setzero_si128());
    }
    static void StoreDepth(uint16_t* p, V v) {
        // Values 0..65535: bias into the signed range, pack with signed saturation, unbias.
        V biased = _mm_sub_epi32(v, _mm_set1_epi32(32768));
        // 65535 becomes 32767, packs unchanged and flips to 0xFFFF; 0 becomes -32768 and flips
        // back to 0. Without the bias, the signed pack would cut everything above 32767.
        V packed = _mm_xor_si128(_mm_packs_epi32(biased, biased), _mm_set1_epi16(static_cast<int16_t>(0x8000)));
        _mm_storel_epi64(reinterpret_cast<__m128i*>(p), packed);
    }
    // Widens two of the four pixels to 16 bits a channel; Pack16 of the Lo and Hi results puts the
    // four back in order.
    static V Unpack8Lo(V a) { return _mm_unpacklo_epi8(a, _mm_setzero_si128()); }
    static V Unpack8Hi(V a) { return _mm_unpackhi_epi8(a, _mm_setzero_si128()); }
    static V Unpack32Lo(V a, V b) { return _mm_unpacklo_epi32(a, b); }
    static V Unpack32Hi(V a, V b) { return _mm_unpackhi_epi32(a, b); }
    // The words are taken as signed and clamped to 0..255, so one of 0x8000 or more comes out as
    // 0.
    static V Pack16(V low, V high) { return _mm_packus_epi16(low, high); }
    static V MulLo16(V a, V b) { return _mm_mullo_epi16(a, b); }
    static V MulHiU16(V a, V b) { return _mm_mulhi_epu16(a, b); }
    static V Add16(V a, V b) { return _mm_add_epi16(a, b); }
    static V Sub16(V a, V b) { return _mm_sub_epi16(a, b); }
    template <int n>
    static V Srl16(V a) {
        return _mm_srli_epi16(a, n);
    }
    template <int n>
    static V Sll16(V a) {
        return _mm_slli_epi16(a, n);
    }
    static V AddSatU8(V a, V b) { return _mm_adds_epu8(a, b); }
    static V Iota() { return _mm_setr_epi32(0, 1, 2, 3); }
    static V AlphaBroadcast16(V a) {
        // Expects pixels widened by Unpack8Lo or Unpack8Hi: word 3 of each half, the pixel's top
        // byte, fills all four words of that half.
        return _mm_shufflehi_epi16(_mm_shufflelo_epi16(a, _MM_SHUFFLE(3, 3, 3, 3)), _MM_SHUFFLE(3, 3, 3, 3));
    }
    // The high 16-bit half of each 32-bit lane copied to both halves.
    static V HighWordPairs(V a) {
        // A lane of 0x00120034 becomes 0x00120012.
        return _mm_shufflehi_epi16(_mm_shufflelo_epi16(a, _MM_SHUFFLE(3, 3, 1, 1)), _MM_SHUFFLE(3, 3, 1, 1));
    }
};

#include "platform/render/SpanKernelsImpl.h"

}  // namespace

SpanFunction SpanKernelSse2(SpanSampler sampler, SpanColor color, SpanBlend blend) {
    return LookUpKernel(sampler, color, blend);
}

// Taking the address instantiates the row filter with the four-lane operations above.
RowFilterFunction RowFilterSse2() { return &FilterRow<Ops>; }

}  // namespace Platform
