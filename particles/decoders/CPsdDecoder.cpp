/*
 * Decodes the merged picture of a PSD file, skipping its resource and layer sections. Decode walks
 * the header and sections in file order, works out how many colour planes the mode needs and
 * checks that count against the remaining bytes before reserving memory. The planes are stored one
 * after another, not interleaved, so ReadPlane is called in order and each is kept whole until the
 * final loop combines them into RGBA. Samples stay 16 bits wide until then, whatever the depth.
 */
#include "particles/decoders/CPsdDecoder.h"

#include <algorithm>

#include "particles/decoders/CBitmapLoader.h"

namespace CBitmapIO {

namespace {

enum EMode : uint32_t { kGrey = 1, kIndexed = 2, kRgb = 3, kCmyk = 4 };
constexpr uint32_t kMaximumChannels = 24;
constexpr uint64_t kMaximumPackedValues = 128;  // one run of two bytes

}  // namespace

bool CPsdDecoder::ReadValue(uint16_t& value) {
    uint32_t raw = 0;
    if (!(valueBytes_ == 1 ? cursor_.U8(raw) : cursor_.U16BE(raw))) return false;
    value = static_cast<uint16_t>(raw);
    return true;
}

// A header below 128 announces header + 1 separate values, any other 257 - header copies of one
// value: 2 means three values, 254 means one value three times. A stretch must end within its row,
// so one that would spill into the next fails.
bool CPsdDecoder::ReadPackedRow(uint16_t* row) {
    uint32_t done = 0;
    while (done < width_) {
        uint32_t header = 0;
        if (!cursor_.U8(header)) return false;
        const bool run = header >= 128;
        const uint32_t length = run ? 257 - header : header + 1;
        if (length > width_ - done) return false;
        uint16_t value = 0;
        for (uint32_t i = 0; i < length; ++i, ++done) {
            // A run reads its value once, at its first step, and repeats it from there.
            if ((!run || i == 0) && !ReadValue(value)) return false;
            row[done] = value;
        }
    }
    return true;
}

bool CPsdDecoder::ReadPlane(std::vector<uint16_t>& plane) {
    plane.resize(size_t{width_} * height_);
    for (uint32_t y = 0; y < height_; ++y) {
        uint16_t* row = &plane[size_t{width_} * y];
        if (packBits_) {
            if (!ReadPackedRow(row)) return false;
            continue;
        }
        for (uint32_t x = 0; x < width_; ++x) {
            if (!ReadValue(row[x])) return false;
        }
    }
    return true;
}

bool CPsdDecoder::Decode(const std::vector<uint8_t>& bytes, uint8_t defaultAlpha, CBitmapLoader& out) {
    CByteCursor cursor(bytes);
    uint32_t signature = 0, version = 0, channels = 0, height = 0, width = 0, depth = 0, mode = 0;
    if (!cursor.U32BE(signature) || !cursor.U16BE(version) || !cursor.Skip(6) || !cursor.U16BE(channels) ||
        !cursor.U32BE(height) || !cursor.U32BE(width) || !cursor.U16BE(depth) || !cursor.U16BE(mode)) {
        return false;
    }
    if (version != 1 || channels < 1 || channels > kMaximumChannels || width == 0 || height == 0) return false;
    if (depth != 8 && depth != 16) return false;
    uint32_t length = 0;
    std::vector<uint8_t> palette;
    if (!cursor.U32BE(length)) return false;
    // The length is compared with what remains before the palette is sized, so a false claim
    // cannot cause a large allocation. An indexed palette holds three equal parts, hence the
    // division by 3.
    if ((mode == kIndexed && length % 3 != 0) || length > cursor.Remaining()) return false;
    palette.resize(mode == kIndexed ? length : 0);
    if (!cursor.Bytes(palette.data(), palette.size()) || (mode != kIndexed && !cursor.Skip(length))) return false;
    for (int section = 0; section < 2; ++section) {
        if (!cursor.U32BE(length) || !cursor.Skip(length)) return false;
    }
    uint32_t compression = 0;
    if (!cursor.U16BE(compression)) return false;
    const bool packBits = compression != 0;
    // Skips the table of packed row lengths, two bytes per row of each channel; ReadPackedRow
    // finds the row ends by counting values.
    if (packBits && !cursor.Skip(uint64_t{channels} * height * 2)) return false;

    // The number of planes to read, with 0 for a refused mode or too few channels. RGB with five
    // channels reads four, the fourth as alpha; CMYK takes its alpha from the fifth.
    uint32_t needed = 0;
    if (mode == kGrey || mode == kIndexed) needed = 1;
    if (mode == kRgb && channels >= 3) needed = std::min<uint32_t>(channels, 4);
    if (mode == kCmyk && channels >= 4) needed = std::min<uint32_t>(channels, 5);
    if (needed == 0) return false;
    const uint64_t pixels = uint64_t{width} * height;
    const uint32_t valueBytes = depth / 8;
    // Raw data must hold every needed value: 100 by 100 pixels in 8-bit RGB need 30000 bytes.
    const uint64_t plausible = packBits ? cursor.Remaining() * kMaximumPackedValues : cursor.Remaining() / valueBytes;
    if (pixels > static_cast<uint64_t>(CBitmapLoader::kMaximumPixels) || pixels * needed > plausible) return false;

    CPsdDecoder decoder(cursor, width, height, valueBytes, packBits);
    std::vector<std::vector<uint16_t>> planes(needed);
    for (auto& plane : planes) {
        if (!decoder.ReadPlane(plane)) return false;
    }
    if (!out.Allocate(width, height)) return false;
    // Keeps the high byte of 16-bit samples, so 0xABCD becomes 0xAB. Palette indices below are
    // used unshifted.
    const uint32_t colourShift = valueBytes == 2 ? 8 : 0;
    const size_t paletteSize = palette.size() / 3;
    uint8_t* target = out.GetPixels();
    for (size_t i = 0; i < pixels; ++i, target += 4) {
        auto value = [&](size_t plane) { return static_cast<uint32_t>(planes[plane][i] >> colourShift); };
        target[3] = defaultAlpha;
        if (mode == kGrey) {
            target[0] = target[1] = target[2] = static_cast<uint8_t>(value(0));
        } else if (mode == kIndexed) {
            const size_t index = planes[0][i];
            if (index >= paletteSize) return false;
            // The palette stores all reds, then all greens, then all blues. With 256 entries,
            // index 5 takes bytes 5, 261 and 517.
            for (size_t c = 0; c < 3; ++c) target[c] = palette[c * paletteSize + index];
        } else if (mode == kRgb) {
            for (size_t c = 0; c < 3; ++c) target[c] = static_cast<uint8_t>(value(c));
            if (needed == 4) target[3] = static_cast<uint8_t>(value(3));
        } else {
            const uint32_t k = value(3);
            // Ink values are stored inverted, 255 meaning no ink, so multiplying by the black
            // plane darkens: 128 with 128 gives 64.
            for (size_t c = 0; c < 3; ++c) target[c] = static_cast<uint8_t>(value(c) * k / 256);
            if (needed == 5) target[3] = static_cast<uint8_t>(value(4));
        }
    }
    return true;
}

}  // namespace CBitmapIO
