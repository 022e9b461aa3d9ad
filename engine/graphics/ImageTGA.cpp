// TGA pictures: 8-bit grey, 16-, 24- and 32-bit true colour, plain or run-length coded.
#include <algorithm>
#include <cstring>
#include <vector>

#include "engine/core/FileError.h"
#include "engine/core/StringUtils.h"
#include "engine/graphics/Image.h"
#include "engine/graphics/PictureSource.h"

namespace CorvaneEngine {

namespace {

// A bit test instead of a list of types: image type 10 & 8 is nonzero and means run-length
// packets, 2 & 8 is zero and means plain pixels.
constexpr uint8_t kRunLengthBit = 8;
constexpr uint8_t kTopDownBit = 0x20;
// A run-length packet of 1 + n bytes gives at most 128 pixels of n bytes.
constexpr uint64_t kMaxRunLengthRatio = 128;

// Expands run-length packets into exactly out.size() bytes; false when the data ends first.
bool ExpandRunLength(const uint8_t* data, size_t size, size_t pixelBytes, std::vector<uint8_t>& out) {
    size_t in = 0;
    size_t written = 0;
    while (written < out.size()) {
        if (in >= size) return false;
        const uint8_t head = data[in++];
        const size_t count = (head & 0x7f) + 1;
        // Whole pixels still wanted; out.size() must be a multiple of pixelBytes. With 5 pixels
        // left, a head of 0x87 gives count 8 but used 5, so a packet cannot write past the output.
        const size_t room = (out.size() - written) / pixelBytes;
        const size_t used = std::min(count, room);
        if (head >= 0x80) {
            if (size - in < pixelBytes) return false;
            // The single stored pixel is repeated, so the input moves on by one pixel whatever the
            // count.
            for (size_t i = 0; i < used; ++i, written += pixelBytes) {
                std::memcpy(&out[written], data + in, pixelBytes);
            }
            in += pixelBytes;
        } else {
            // A plain packet must hold all of its pixels, even those past the picture's end. The
            // division rounds a partial last pixel down, so it counts as missing.
            if ((size - in) / pixelBytes < count) return false;
            std::memcpy(&out[written], data + in, used * pixelBytes);
            written += used * pixelBytes;
            in += count * pixelBytes;
        }
        if (used < count) break;  // the last packet ran past the picture
    }
    return written == out.size();
}

// Turns one file row, stored blue first, into an image row, red first. A depth outside the four
// cases would leave the row unwritten, so ReadTGA refuses it beforehand.
void ConvertRow(const uint8_t* in, uint8_t* out, uint32_t width, uint32_t depth) {
    switch (depth) {
        case 8:
            std::memcpy(out, in, width);
            break;
        case 16:
            for (uint32_t i = 0; i < width; ++i, in += 2, out += 4) {
                // Low byte first, then five bits a channel: the bytes 00 7C give 0x7C00, so red is
                // 31 << 3 = 248, green and blue are 0, and the clear top bit gives alpha 0.
                const uint16_t v = static_cast<uint16_t>(in[0] | in[1] << 8);
                out[0] = static_cast<uint8_t>(((v >> 10) & 31) << 3);
                out[1] = static_cast<uint8_t>(((v >> 5) & 31) << 3);
                out[2] = static_cast<uint8_t>((v & 31) << 3);
                out[3] = (v & 0x8000) ? 255 : 0;
            }
            break;
        case 24:
            for (uint32_t i = 0; i < width; ++i, in += 3, out += 3) {
                out[0] = in[2];
                out[1] = in[1];
                out[2] = in[0];
            }
            break;
        case 32:
            for (uint32_t i = 0; i < width; ++i, in += 4, out += 4) {
                out[0] = in[2];
                out[1] = in[1];
                out[2] = in[0];
                out[3] = in[3];
            }
            break;
    }
}

}  // namespace

// Reads the header in file order, finds the pixel bytes in place or copies them, expands packets
// if there are any, then converts row by row. Bad or short data is reported by throwing; both
// returns give true.
bool Image::ReadTGA(PictureSource& source, bool loadPixels) {
    const uint8_t idLength = source.ReadU8();
    source.ReadU8();  // colour-map type: an 8-bit picture is read as grey levels
    const uint8_t imageType = source.ReadU8();
    source.ReadU16();  // first colour-map index
    const uint16_t colourMapLength = source.ReadU16();
    const uint8_t colourMapBits = source.ReadU8();
    source.ReadU16();  // x origin
    source.ReadU16();  // y origin
    const uint16_t width = source.ReadU16();
    const uint16_t height = source.ReadU16();
    const uint8_t depth = source.ReadU8();
    const uint8_t descriptor = source.ReadU8();
    if (depth != 8 && depth != 16 && depth != 24 && depth != 32) {
        throw FileError(u"Unsupported '" + source.Name() + u"' file format");
    }
    if (width == 0 || height == 0) throw FileError(u"Incorrect '" + source.Name() + u"' file format");
    // ConvertRow widens 16-bit pixels to four bytes, so the image must be created with 32 bits for
    // them.
    const uint32_t bits = depth == 16 ? 32 : depth;
    if (!loadPixels) {
        Create(width, height, bits, false);
        return true;
    }
    // Steps over the identification bytes and the colour map, and must come before Remaining and
    // Position are asked. A map of 256 entries of 24 bits takes 768 bytes.
    source.Skip(idLength + static_cast<size_t>(colourMapLength) * colourMapBits / 8);

    const size_t pixelBytes = depth / 8;
    // pixelBytes leads so that the product is computed in size_t; width * height on its own would
    // be an int product, which 65535 * 65535 overflows.
    const size_t expected = pixelBytes * width * height;
    const size_t available = source.Remaining();
    std::vector<uint8_t> copy;
    const uint8_t* data = source.Data();
    if (data != nullptr) {
        data += source.Position();
    } else {
        // Plain data that is too short is not copied, because the length check below throws before
        // data is used.
        if (available >= expected || (imageType & kRunLengthBit)) {
            copy.resize(available);
            source.Read(copy.data(), 1, available);
        }
        data = copy.data();
    }

    std::vector<uint8_t> expanded;
    if (imageType & kRunLengthBit) {
        // Checked before the resize, so a short file with a huge declared size fails without the
        // allocation: 100 bytes left can never expand to more than 12,800.
        if (expected > available * kMaxRunLengthRatio) throw source.ShortReadError(expected);
        expanded.resize(expected);
        if (!ExpandRunLength(data, available, pixelBytes, expanded)) throw source.ShortReadError(expected);
        data = expanded.data();
    } else if (available < expected) {
        throw source.ShortReadError(expected);
    }

    // The image is first changed here, after the length checks and the expansion, so a short file
    // throws with the image as it was.
    if (!Create(width, height, bits)) throw FileError(u"Incorrect '" + source.Name() + u"' file format");
    const size_t dataRowBytes = pixelBytes * width;
    for (uint32_t k = 0; k < height; ++k) {
        // Row 0 of the image is the bottom one: in a top-down picture of height 10, file row 0
        // goes to row 9.
        const uint32_t row = (descriptor & kTopDownBit) ? height - 1 - k : k;
        ConvertRow(data + k * dataRowBytes, Row(row), width, depth);
    }
    return true;
}

// Writes an uncompressed picture that ReadTGA can read back: header, grey colour map if needed,
// then the rows. Sizes are split into two bytes, low byte first, so 300 becomes 44, 1.
void Image::EncodeTGA(std::vector<uint8_t>& out) const {
    const bool grey = bits_ == 8;
    const uint8_t header[18] = {0,
                                static_cast<uint8_t>(grey ? 1 : 0),
                                static_cast<uint8_t>(grey ? 1 : 2),
                                0,
                                0,
                                0,
                                static_cast<uint8_t>(grey ? 0x01 : 0),
                                static_cast<uint8_t>(grey ? 24 : 0),
                                0,
                                0,
                                0,
                                0,
                                static_cast<uint8_t>(width_),
                                static_cast<uint8_t>(width_ >> 8),
                                static_cast<uint8_t>(height_),
                                static_cast<uint8_t>(height_ >> 8),
                                static_cast<uint8_t>(bits_),
                                kTopDownBit};
    out.assign(header, header + sizeof(header));
    // The 8-bit form is colour-mapped, with entry k holding k three times, so each pixel's index
    // equals its grey level. The header's 0x01 is the high byte of the map length, 256.
    if (grey) {
        for (int k = 0; k < 256; ++k) out.insert(out.end(), 3, static_cast<uint8_t>(k));
    }
    const size_t step = bits_ / 8;
    const size_t rowBytes = RowBytes();
    out.reserve(out.size() + rowBytes * height_);
    // Rows go out from the last to the first to match kTopDownBit in the header; y-- > 0 ends the
    // unsigned loop after row 0.
    for (uint32_t y = height_; y-- > 0;) {
        const size_t start = out.size();
        out.resize(start + rowBytes, 0);
        // The resize has already filled the row with zeros, so an image without pixels still gives
        // a file of full length.
        if (!HasPixels()) continue;
        uint8_t* row = out.data() + start;
        std::memcpy(row, Row(y), rowBytes);
        if (step >= 3) {
            for (size_t i = 0; i < rowBytes; i += step) std::swap(row[i], row[i + 2]);
        }
    }
}

}  // namespace CorvaneEngine
