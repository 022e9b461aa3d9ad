#include "tools/VideoFrameConverter.h"

#include <algorithm>
#include <array>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "engine/graphics/Image.h"
#include "tools/VideoRowAvx2.h"

namespace GameTools {

namespace {

struct ColourTables {
    std::array<int32_t, 256> luma{};
    std::array<int32_t, 256> redCr{};
    std::array<int32_t, 256> greenCb{};
    std::array<int32_t, 256> greenCr{};
    std::array<int32_t, 256> blueCb{};
    // Clamped channel values already in place in the pixel word, indexed by sum + kLowest.
    static constexpr int32_t kLowest = 278;
    std::array<uint32_t, 278 + 535> red{};
    std::array<uint32_t, 278 + 535> green{};
    std::array<uint32_t, 278 + 535> blue{};

    ColourTables() {
        // Each product shifted right arithmetically: rounded toward minus infinity.
        for (int32_t i = 0; i < 256; ++i) {
            luma[i] = (298 * i - 4768) >> 8;
            redCr[i] = (409 * i - 52352) >> 8;
            greenCb[i] = (12800 - 100 * i) >> 8;
            greenCr[i] = (26624 - 208 * i) >> 8;
            blueCb[i] = (517 * i - 66176) >> 8;
        }
        for (int32_t sum = -kLowest; sum < 535; ++sum) {
            const auto value = static_cast<uint32_t>(std::clamp(sum, 0, 255));
            red[sum + kLowest] = value << 16;
            green[sum + kLowest] = value << 8;
            blue[sum + kLowest] = value;
        }
    }
};

const ColourTables& Tables() {
    static const ColourTables tables;
    return tables;
}

int32_t Clamp(int32_t value) { return std::clamp(value, 0, 255); }

const uint8_t* Row(const unsigned char* plane, int stride, uint32_t row) {
    return plane + static_cast<ptrdiff_t>(row) * stride;
}

uint32_t* ImageRow(CorvaneEngine::Image& frame, uint32_t row) { return reinterpret_cast<uint32_t*>(frame.Row(row)); }

#if defined(__SSE2__)
// ((value × factor + add) >> 8) in unsigned 16-bit lanes.
__m128i Shifted(__m128i value, int16_t factor, int16_t add) {
    return _mm_srli_epi16(_mm_add_epi16(_mm_mullo_epi16(value, _mm_set1_epi16(factor)), _mm_set1_epi16(add)), 8);
}

// One chroma share of 8 samples doubled for the two pixels of each: pixels 0-7 and 8-15.
struct DoubledShare {
    __m128i low;
    __m128i high;
};

DoubledShare Doubled(__m128i share) { return {_mm_unpacklo_epi16(share, share), _mm_unpackhi_epi16(share, share)}; }

struct BlockShares {
    DoubledShare red;
    DoubledShare green;
    DoubledShare blue;
};

// The shares of the 8 chroma samples under 16 pixels.
BlockShares SharesOf(const uint8_t* cb, const uint8_t* cr) {
    const __m128i zero = _mm_setzero_si128();
    const __m128i u = _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(cb)), zero);
    const __m128i v = _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(cr)), zero);
    // v - 205 + ((153v + 128) >> 8), 50 - ((100u + 255) >> 8) + 104 - ((208v + 255) >> 8),
    // 2u - 259 + ((5u + 128) >> 8).
    const __m128i red = _mm_add_epi16(_mm_sub_epi16(v, _mm_set1_epi16(205)), Shifted(v, 153, 128));
    const __m128i green = _mm_sub_epi16(_mm_sub_epi16(_mm_set1_epi16(154), Shifted(u, 100, 255)), Shifted(v, 208, 255));
    const __m128i blue = _mm_add_epi16(_mm_sub_epi16(_mm_add_epi16(u, u), _mm_set1_epi16(259)), Shifted(u, 5, 128));
    return {Doubled(red), Doubled(green), Doubled(blue)};
}

// y - 19 + ((42y + 96) >> 8)
__m128i Luma(__m128i y) { return _mm_add_epi16(_mm_sub_epi16(y, _mm_set1_epi16(19)), Shifted(y, 42, 96)); }

// One channel of 16 pixels; the sums clamp as they pack.
__m128i Channel(__m128i low, __m128i high, const DoubledShare& share) {
    return _mm_packus_epi16(_mm_add_epi16(low, share.low), _mm_add_epi16(high, share.high));
}

// 16 pixels of one row from their luma and the shares of their chroma samples.
[[gnu::always_inline]] inline void ConvertBlock(const uint8_t* y, const BlockShares& shares, uint32_t* out) {
    const __m128i zero = _mm_setzero_si128();
    const __m128i opaque = _mm_set1_epi8(static_cast<char>(0xFF));
    const __m128i luma = _mm_loadu_si128(reinterpret_cast<const __m128i*>(y));
    const __m128i low = Luma(_mm_unpacklo_epi8(luma, zero));
    const __m128i high = Luma(_mm_unpackhi_epi8(luma, zero));
    const __m128i red = Channel(low, high, shares.red);
    const __m128i green = Channel(low, high, shares.green);
    const __m128i blue = Channel(low, high, shares.blue);
    const __m128i blueGreenLow = _mm_unpacklo_epi8(blue, green);
    const __m128i blueGreenHigh = _mm_unpackhi_epi8(blue, green);
    const __m128i redAlphaLow = _mm_unpacklo_epi8(red, opaque);
    const __m128i redAlphaHigh = _mm_unpackhi_epi8(red, opaque);
    auto* words = reinterpret_cast<__m128i*>(out);
    _mm_storeu_si128(words, _mm_unpacklo_epi16(blueGreenLow, redAlphaLow));
    _mm_storeu_si128(words + 1, _mm_unpackhi_epi16(blueGreenLow, redAlphaLow));
    _mm_storeu_si128(words + 2, _mm_unpacklo_epi16(blueGreenHigh, redAlphaHigh));
    _mm_storeu_si128(words + 3, _mm_unpackhi_epi16(blueGreenHigh, redAlphaHigh));
}
#endif

// Pixel x of a row from the tables, for the columns left after the blocks.
void ConvertPixelByTables(const ColourTables& t, const uint8_t* y, uint32_t u, uint32_t v, uint32_t x, uint32_t* out) {
    const uint32_t* red = t.red.data() + ColourTables::kLowest;
    const uint32_t* green = t.green.data() + ColourTables::kLowest;
    const uint32_t* blue = t.blue.data() + ColourTables::kLowest;
    const int32_t luma = t.luma[y[x]];
    out[x] =
        0xFF000000u | red[luma + t.redCr[v]] | green[luma + t.greenCb[u] + t.greenCr[v]] | blue[luma + t.blueCb[u]];
}

// Converts `columns` pixels of one picture row, or of two rows that share their chroma row
// (kPair), into opaque words, two pixels per chroma sample; the shares of a chroma block are
// computed once for both rows. The vector path gives exactly the tables' values: each share
// is the tables' floor((a × i + b) / 256) rewritten so that its products fit 16-bit lanes.
template <bool kPair>
void ConvertOpaqueRows(const uint8_t* firstY, const uint8_t* secondY, const uint8_t* cb, const uint8_t* cr,
                       uint32_t columns, uint32_t* firstOut, uint32_t* secondOut) {
    uint32_t x = 0;
#if defined(__x86_64__)
    static const bool hasAvx2 = __builtin_cpu_supports("avx2") != 0;
    if (hasAvx2) x = ConvertOpaqueBlocksAvx2(firstY, secondY, cb, cr, columns, firstOut, secondOut);
#endif
#if defined(__SSE2__)
    for (; x + 16 <= columns; x += 16) {
        const BlockShares shares = SharesOf(cb + x / 2, cr + x / 2);
        ConvertBlock(firstY + x, shares, firstOut + x);
        if (kPair) ConvertBlock(secondY + x, shares, secondOut + x);
    }
#endif
    const ColourTables& t = Tables();
    for (; x < columns; ++x) {
        ConvertPixelByTables(t, firstY, cb[x / 2], cr[x / 2], x, firstOut);
        if (kPair) ConvertPixelByTables(t, secondY, cb[x / 2], cr[x / 2], x, secondOut);
    }
}

}  // namespace

void VideoFrameConverter::ToRgb(uint8_t y, uint8_t cb, uint8_t cr, int32_t& red, int32_t& green, int32_t& blue) {
    const ColourTables& t = Tables();
    const int32_t luma = t.luma[y];
    red = Clamp(luma + t.redCr[cr]);
    green = Clamp(luma + t.greenCb[cb] + t.greenCr[cr]);
    blue = Clamp(luma + t.blueCb[cb]);
}

int32_t VideoFrameConverter::Blue(uint8_t y, uint8_t cb) { return Clamp(Tables().luma[y] + Tables().blueCb[cb]); }

int32_t VideoFrameConverter::Red(uint8_t y, uint8_t cr) { return Clamp(Tables().luma[y] + Tables().redCr[cr]); }

uint32_t VideoFrameConverter::Pack(uint32_t alpha, int32_t red, int32_t green, int32_t blue) {
    return alpha << 24 | static_cast<uint32_t>(red) << 16 | static_cast<uint32_t>(green) << 8 |
           static_cast<uint32_t>(blue);
}

uint32_t VideoFrameConverter::Rows(const yuv_buffer& picture) const {
    return std::min(height_, static_cast<uint32_t>(std::max(picture.y_height, 0)));
}

uint32_t VideoFrameConverter::Columns(const yuv_buffer& picture) const {
    return std::min(width_, static_cast<uint32_t>(std::max(picture.y_width, 0)));
}

// Walks the rows the conversion covers: frame row `row` comes from picture row rows - 1 - row.
// The two picture rows of each chroma row are converted together; every frame row is handed
// on in order once both are written.
template <typename EachRow>
void VideoFrameConverter::ConvertRows(const yuv_buffer& picture, CorvaneEngine::Image& frame, EachRow eachRow,
                                      const RowFinished& finished) const {
    const uint32_t rows = Rows(picture);
    const uint32_t columns = Columns(picture);
    const auto handOn = [&](uint32_t row, uint32_t* out) {
        eachRow(row, columns, out);
        if (finished) finished(row);
    };
    uint32_t row = 0;
    // An odd count leaves the last picture row, the first frame row, without its partner.
    if (rows % 2 == 1) {
        const uint32_t source = rows - 1;
        uint32_t* out = ImageRow(frame, row);
        ConvertOpaqueRows<false>(Row(picture.y, picture.y_stride, source), nullptr,
                                 Row(picture.u, picture.uv_stride, source / 2),
                                 Row(picture.v, picture.uv_stride, source / 2), columns, out, nullptr);
        handOn(row, out);
        ++row;
    }
    for (; row + 1 < rows; row += 2) {
        // Picture rows source and source - 1 share chroma row source / 2.
        const uint32_t source = rows - 1 - row;
        uint32_t* firstOut = ImageRow(frame, row);
        uint32_t* secondOut = ImageRow(frame, row + 1);
        ConvertOpaqueRows<true>(Row(picture.y, picture.y_stride, source), Row(picture.y, picture.y_stride, source - 1),
                                Row(picture.u, picture.uv_stride, source / 2),
                                Row(picture.v, picture.uv_stride, source / 2), columns, firstOut, secondOut);
        handOn(row, firstOut);
        handOn(row + 1, secondOut);
    }
}

// Each pixel gets the colour of its sample and the alpha alphaOf(row, x) gives; an alpha of
// 2 or less makes it transparent black.
template <typename AlphaOf>
void VideoFrameConverter::Convert(const yuv_buffer& picture, CorvaneEngine::Image& frame, AlphaOf alphaOf,
                                  const RowFinished& finished) const {
    ConvertRows(
        picture, frame,
        [&](uint32_t row, uint32_t columns, uint32_t* out) {
            for (uint32_t x = 0; x < columns; ++x) {
                const int32_t alpha = alphaOf(row, x);
                out[x] = alpha <= 2 ? 0u : static_cast<uint32_t>(alpha) << 24 | (out[x] & 0x00FFFFFFu);
            }
        },
        finished);
}

void VideoFrameConverter::Plain(const yuv_buffer& picture, CorvaneEngine::Image& frame,
                                const RowFinished& finished) const {
    ConvertRows(
        picture, frame, [](uint32_t, uint32_t, uint32_t*) {}, finished);
}

void VideoFrameConverter::PackedAlpha(const yuv_buffer& picture, CorvaneEngine::Image& frame,
                                      const RowFinished& finished) const {
    const uint32_t rows = Rows(picture);
    const uint32_t half = Columns(picture) / 2;
    // The left half, with the blue of the pixel half a frame to its right as alpha; the right
    // half of each row turns transparent.
    VideoFrameConverter(half, height_)
        .Convert(
            picture, frame,
            [&](uint32_t row, uint32_t x) {
                const uint32_t source = rows - 1 - row;
                const uint32_t alphaX = x + half;
                return Blue(Row(picture.y, picture.y_stride, source)[alphaX],
                            Row(picture.u, picture.uv_stride, source / 2)[alphaX / 2]);
            },
            [&](uint32_t row) {
                std::fill(ImageRow(frame, row) + half, ImageRow(frame, row) + 2 * half, 0u);
                if (finished) finished(row);
            });
}

int32_t VideoFrameConverter::AlphaAt(const yuv_buffer& alpha, uint32_t offsetX, uint32_t row, uint32_t x) {
    const uint32_t alphaRows = static_cast<uint32_t>(std::max(alpha.y_height, 0));
    const uint64_t column = uint64_t{offsetX} + x;
    if (row >= alphaRows || column >= static_cast<uint64_t>(std::max(alpha.y_width, 0))) return 0;
    const uint32_t source = alphaRows - 1 - row;
    const uint8_t luma = Row(alpha.y, alpha.y_stride, source)[column];
    const uint8_t cr = Row(alpha.v, alpha.uv_stride, source / 2)[offsetX / 2 + x / 2];
    return Red(luma, cr);
}

void VideoFrameConverter::AlphaVideo(const yuv_buffer& picture, const yuv_buffer& alpha, uint32_t offsetX,
                                     CorvaneEngine::Image& frame, const RowFinished& finished) const {
    Convert(
        picture, frame, [&](uint32_t row, uint32_t x) { return AlphaAt(alpha, offsetX, row, x); }, finished);
}

void VideoFrameConverter::Mask(const yuv_buffer& picture, const std::vector<uint8_t>& mask, CorvaneEngine::Image& frame,
                               const RowFinished& finished) const {
    if (mask.size() < static_cast<size_t>(width_) * height_) return;
    Convert(
        picture, frame,
        [&](uint32_t row, uint32_t x) { return (mask[static_cast<size_t>(row) * width_ + x] * 255) >> 8; }, finished);
}

void VideoFrameConverter::StillPicture(const CorvaneEngine::Image& still, const yuv_buffer& alpha, uint32_t offsetX,
                                       CorvaneEngine::Image& frame, const RowFinished& finished) const {
    const uint32_t step = still.GetBytesPerPixel();
    if (!still.HasPixels() || (step != 1 && step != 3 && step != 4)) return;
    const uint32_t rows = std::min(height_, still.GetHeight());
    const uint32_t columns = std::min(width_, still.GetWidth());
    for (uint32_t row = 0; row < rows; ++row) {
        const uint8_t* in = still.Row(row);
        uint32_t* out = ImageRow(frame, row);
        for (uint32_t x = 0; x < columns; ++x, in += step) {
            const int32_t a = AlphaAt(alpha, offsetX, row, x);
            if (a <= 2) {
                out[x] = 0;
                continue;
            }
            const int32_t red = in[0];
            const int32_t green = step == 1 ? in[0] : in[1];
            const int32_t blue = step == 1 ? in[0] : in[2];
            out[x] = Pack(static_cast<uint32_t>(a), red, green, blue);
        }
        if (finished) finished(row);
    }
}

}  // namespace GameTools
