// BMP pictures: uncompressed 8-bit (palette), 24-bit and 32-bit files.
#include <cstring>
#include <vector>

#include "engine/core/FileError.h"
#include "engine/core/StringUtils.h"
#include "engine/graphics/Image.h"
#include "engine/graphics/PictureSource.h"

namespace CorvaneEngine {

namespace {

constexpr uint16_t kBmpMagic = 0x4D42;
// The bytes ReadBMP consumes before the palette or rows: 2 + 8 + 4 + 4 + 4 + 4 + 2 + 2 + 4 + 20.
// EncodeBMP writes the same number.
constexpr size_t kHeaderSize = 54;
constexpr size_t kPaletteSize = 1024;

// Rows in the file are filled up to a multiple of 4 bytes: 5 pixels of 24 bits take 15 bytes and
// occupy 16.
size_t PaddedRowBytes(uint64_t width, uint32_t bits) { return static_cast<size_t>((width * bits / 8 + 3) / 4 * 4); }

// Low byte first, whatever the byte order of the machine.
void PutU16(std::vector<uint8_t>& out, uint32_t value) {
    out.push_back(static_cast<uint8_t>(value));
    out.push_back(static_cast<uint8_t>(value >> 8));
}

void PutU32(std::vector<uint8_t>& out, uint32_t value) {
    PutU16(out, value & 0xffff);
    PutU16(out, value >> 16);
}

FileError FormatError(const PictureSource& source) {
    return FileError(u"Incorrect '" + source.Name() + u"' file format");
}

FileError UnsupportedError(const PictureSource& source) {
    return FileError(u"Unsupported '" + source.Name() + u"' file format");
}

}  // namespace

bool Image::ReadBMP(PictureSource& source, bool loadPixels) {
    const uint16_t magic = source.ReadU16();
    source.Skip(8);
    const uint32_t dataOffset = source.ReadU32();
    source.ReadU32();  // info header size
    const int32_t width = static_cast<int32_t>(source.ReadU32());
    const int32_t storedHeight = static_cast<int32_t>(source.ReadU32());
    source.ReadU16();  // planes
    const uint16_t bitCount = source.ReadU16();
    const uint32_t compression = source.ReadU32();
    source.Skip(20);
    // INT32_MIN has no positive counterpart, so it must be refused before the height is negated.
    if (magic != kBmpMagic || width <= 0 || storedHeight == 0 || storedHeight == INT32_MIN) {
        throw FormatError(source);
    }
    if (bitCount != 8 && bitCount != 24 && bitCount != 32) throw UnsupportedError(source);

    // A negative height marks a file stored top row first.
    const bool topDown = storedHeight < 0;
    const uint32_t height = static_cast<uint32_t>(topDown ? -storedHeight : storedHeight);
    // Palette files are expanded to 24-bit colour, so an 8-bit file does not yield an 8-bit image.
    const uint32_t bits = bitCount == 32 ? 32 : 24;
    const size_t rowBytes = PaddedRowBytes(static_cast<uint32_t>(width), bitCount);
    const size_t pixelBytes = static_cast<size_t>(static_cast<uint32_t>(width)) * (bitCount / 8);
    if (!loadPixels) {
        if (!Create(static_cast<uint32_t>(width), height, bits, false)) throw FormatError(source);
        return true;
    }
    if (bitCount == 8 && (compression & 0xffff) != 0) throw UnsupportedError(source);

    // The data offset is followed when it points past the header (and palette) into the file.
    size_t paletteBytes = 0;
    uint8_t palette[kPaletteSize] = {};
    const bool offsetSane = dataOffset >= kHeaderSize && dataOffset < source.Size();
    if (bitCount == 8) {
        // A palette shorter than 256 entries is recognised by an early data offset: 118 leaves 64
        // bytes, which is 16 entries. The remaining entries stay zero, so indices beyond the
        // stored ones come out black.
        paletteBytes =
            offsetSane && dataOffset - kHeaderSize < kPaletteSize ? (dataOffset - kHeaderSize) / 4 * 4 : kPaletteSize;
        source.Read(palette, 1, paletteBytes);
    }
    if (offsetSane && dataOffset >= kHeaderSize + paletteBytes) source.Seek(dataOffset);

    // The rows must be in the file before anything is allocated for them.
    const uint64_t needed = height == 0 ? 0 : uint64_t{rowBytes} * (height - 1) + pixelBytes;
    if (needed > source.Remaining()) throw source.ShortReadError(needed);
    if (!Create(static_cast<uint32_t>(width), height, bits)) throw FormatError(source);

    std::vector<uint8_t> indices(bitCount == 8 ? pixelBytes : 0);
    for (uint32_t k = 0; k < height; ++k) {
        // Row 0 is the bottom row, so a file stored top first fills the image from the last row
        // down.
        uint8_t* row = Row(topDown ? height - 1 - k : k);
        const size_t rowStart = source.Position();
        if (bitCount == 8) {
            source.Read(indices.data(), 1, indices.size());
            for (size_t i = 0; i < indices.size(); ++i, row += 3) {
                // Any index stays inside the table, as 255 * 4 + 3 is its last byte. An entry
                // holds blue, green, red and a fourth byte that is not used.
                const uint8_t* entry = palette + indices[i] * 4;
                row[0] = entry[2];
                row[1] = entry[1];
                row[2] = entry[0];
            }
        } else {
            source.Read(row, 1, pixelBytes);
        }
        source.Seek(rowStart + rowBytes);
    }
    if (bitCount != 8) SwapRedBlue();  // the file holds blue, green, red (, alpha)
    return true;
}

void Image::EncodeBMP(std::vector<uint8_t>& out) const {
    const size_t rowBytes = PaddedRowBytes(width_, bits_);
    const uint32_t paletteSize = bits_ == 8 ? kPaletteSize : 0;
    const uint32_t imageSize = static_cast<uint32_t>(rowBytes * height_);
    out.clear();
    out.reserve(kHeaderSize + paletteSize + imageSize);
    PutU16(out, kBmpMagic);
    PutU32(out, static_cast<uint32_t>(kHeaderSize) + paletteSize + imageSize);
    PutU16(out, 0);
    PutU16(out, 0);
    PutU32(out, static_cast<uint32_t>(kHeaderSize) + paletteSize);
    PutU32(out, 40);
    PutU32(out, width_);
    // A positive height declares bottom row first, which is how the image stores its rows, so they
    // are written in order.
    PutU32(out, height_);
    PutU16(out, 1);
    PutU16(out, bits_);
    PutU32(out, 0);
    PutU32(out, imageSize);
    PutU32(out, 2835);
    PutU32(out, 2835);
    PutU32(out, 0);
    PutU32(out, 0);
    for (uint32_t k = 0; k < paletteSize / 4; ++k) {
        // Entry k is the grey level k, so the pixel bytes can serve as indices unchanged.
        for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(k));
    }
    const size_t step = bits_ / 8;
    const size_t pixelBytes = RowBytes();
    for (uint32_t y = 0; y < height_; ++y) {
        const size_t start = out.size();
        // The zero fill supplies the padding bytes, and whole black rows when the image has no
        // pixels. The row pointer is taken after this call because resize may move the block.
        out.resize(start + rowBytes, 0);
        if (!HasPixels()) continue;
        uint8_t* row = out.data() + start;
        std::memcpy(row, Row(y), pixelBytes);
        if (step >= 3) {
            // Red and blue change places in the output copy only, so the image itself keeps its
            // order.
            for (size_t i = 0; i < pixelBytes; i += step) std::swap(row[i], row[i + 2]);
        }
    }
}

}  // namespace CorvaneEngine
