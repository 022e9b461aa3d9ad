/*
 * Decodes a Targa picture held in memory into the loader's RGBA pixels. Decode parses the header,
 * steps over the ID field, lets ReadColourMap settle mapped_ and load map_, expands the pixels in
 * file order, and has Place move them to their final rows and columns. The parts follow one
 * another on a single cursor and ReadPixel depends on mapped_ and map_, so the order cannot
 * change. IsHeader applies the header check alone to a stream.
 */
#include "particles/decoders/CTgaDecoder.h"

#include <cstring>

#include "particles/CBitmapFile.h"
#include "particles/decoders/CBitmapLoader.h"

namespace CBitmapIO {

namespace {

// A flag on top of the base type: image type 10 is 8 | 2, true colour in run-length packets.
constexpr uint32_t kRunLength = 8;
constexpr uint32_t kColourMapped = 1;
constexpr uint32_t kTrueColour = 2;
constexpr uint32_t kGrey = 3;
constexpr uint32_t kTopFirst = 1u << 5;
constexpr uint32_t kRightToLeft = 1u << 4;
constexpr uint32_t kMaximumPacket = 128;

bool IsDepth(uint32_t depth) { return depth == 8 || depth == 16 || depth == 24 || depth == 32; }

}  // namespace

// The && chain reads the fields in file order and stops at the first short read. Both origin
// coordinates land in one local and are dropped; reading them only moves the cursor on.
bool CTgaDecoder::ReadHeader(CByteCursor& cursor, CHeader& header) {
    uint32_t origin = 0;
    return cursor.U8(header.idLength) && cursor.U8(header.mapType) && cursor.U8(header.imageType) &&
           cursor.U16LE(header.mapFirst) && cursor.U16LE(header.mapLength) && cursor.U8(header.mapEntrySize) &&
           cursor.U16LE(origin) && cursor.U16LE(origin) && cursor.U16LE(header.width) && cursor.U16LE(header.height) &&
           cursor.U8(header.depth) && cursor.U8(header.descriptor) && IsDepth(header.depth) && header.width > 0 &&
           header.height > 0;
}

bool CTgaDecoder::IsHeader(CFile& file) {
    const int start = file.Tell();
    uint8_t bytes[kHeaderSize] = {};
    const int read = file.Read(bytes, kHeaderSize);
    file.Seek(start, 0);
    // A short or failed read gives a cursor of fewer than 18 bytes, so ReadHeader fails instead of
    // judging the zero padding.
    CByteCursor cursor(bytes, read < 0 ? 0 : static_cast<size_t>(read));
    CHeader header{};
    return ReadHeader(cursor, header);
}

bool CTgaDecoder::Decode(const std::vector<uint8_t>& bytes, uint8_t defaultAlpha, CBitmapLoader& out) {
    CByteCursor cursor(bytes);
    CHeader header{};
    if (!ReadHeader(cursor, header) || !cursor.Skip(header.idLength)) return false;
    CTgaDecoder decoder(header, defaultAlpha);
    if (!decoder.ReadColourMap(cursor)) return false;
    std::vector<uint8_t> stored;
    // The loader is sized only after every pixel has been read, so bad pixel data leaves it
    // untouched.
    if (!decoder.ReadPixels(cursor, stored) || !out.Allocate(header.width, header.height)) return false;
    decoder.Place(stored, out.GetPixels());
    return true;
}

bool CTgaDecoder::ReadColourMap(CByteCursor& cursor) {
    const uint32_t type = header_.imageType & ~kRunLength;
    if (type != kColourMapped && type != kTrueColour && type != kGrey) return false;
    mapped_ = type == kColourMapped && header_.depth == 8;
    // Without a map, only pixels that are not indices can be decoded.
    if (header_.mapType == 0) return !mapped_;
    // Rounds up to whole bytes, so a 15-bit entry takes 2.
    const uint32_t entryBytes = (header_.mapEntrySize + 7) / 8;
    // A map the pixels do not use still lies in front of them and must be passed.
    if (!mapped_) return cursor.Skip(uint64_t{entryBytes} * header_.mapLength);
    if (header_.mapEntrySize != 15 && header_.mapEntrySize != 16 && header_.mapEntrySize != 24 &&
        header_.mapEntrySize != 32) {
        return false;
    }
    map_.resize(size_t{header_.mapLength} * 4);
    for (uint32_t i = 0; i < header_.mapLength; ++i) {
        uint8_t raw[4] = {};
        if (!cursor.Bytes(raw, entryBytes) || !Convert(raw, entryBytes, &map_[size_t{i} * 4])) return false;
    }
    return true;
}

bool CTgaDecoder::Convert(const uint8_t* raw, uint32_t size, uint8_t* rgba) const {
    switch (size) {
        case 1:
            rgba[0] = rgba[1] = rgba[2] = raw[0];
            // With a default of 0 the grey value doubles as alpha; a default of 255 gives 255.
            rgba[3] = raw[0] | defaultAlpha_;
            return true;
        case 2: {
            const uint32_t value = raw[0] | (uint32_t{raw[1]} << 8);
            // Each channel has five bits, shifted up to eight, so 31 becomes 248. Bit 15 is
            // ignored.
            rgba[0] = static_cast<uint8_t>(((value >> 10) & 0x1F) << 3);
            rgba[1] = static_cast<uint8_t>(((value >> 5) & 0x1F) << 3);
            rgba[2] = static_cast<uint8_t>((value & 0x1F) << 3);
            rgba[3] = defaultAlpha_;
            return true;
        }
        case 3:
        case 4:
            rgba[0] = raw[2];
            rgba[1] = raw[1];
            rgba[2] = raw[0];
            rgba[3] = size == 4 ? raw[3] : defaultAlpha_;
            return true;
        default:
            return false;
    }
}

bool CTgaDecoder::ReadPixel(CByteCursor& cursor, uint8_t* rgba) const {
    uint8_t raw[4] = {};
    const uint32_t size = header_.depth / 8;
    if (!cursor.Bytes(raw, size)) return false;
    if (!mapped_) return Convert(raw, size, rgba);
    const size_t index = raw[0];
    // With 16 entries map_ holds 64 bytes: index 15 starts at 60 and passes, index 16 starts at 64
    // and fails.
    if (index * 4 >= map_.size()) return false;
    std::memcpy(rgba, &map_[index * 4], 4);
    return true;
}

bool CTgaDecoder::ReadPixels(CByteCursor& cursor, std::vector<uint8_t>& stored) {
    const uint64_t count = uint64_t{header_.width} * header_.height;
    const bool runLength = (header_.imageType & kRunLength) != 0;
    // Each stored byte yields at most one raw pixel byte, or a run of 128 pixels.
    const uint64_t plausible =
        runLength ? uint64_t{cursor.Remaining()} * kMaximumPacket : uint64_t{cursor.Remaining()} / (header_.depth / 8);
    // Tested before the resize, so a large size in the header with little data behind it allocates
    // nothing.
    if (count > plausible || static_cast<int64_t>(count) > CBitmapLoader::kMaximumPixels) return false;
    stored.resize(static_cast<size_t>(count) * 4);
    uint64_t done = 0;
    while (done < count) {
        uint32_t packet = 0x7F;  // raw data: one long literal packet
        if (runLength && !cursor.U8(packet)) return false;
        const bool repeat = (packet & 0x80) != 0;
        // Packet byte 0x83 means a run of 4 pixels, 0x03 means 4 literal ones.
        const uint64_t length = runLength ? (packet & 0x7F) + 1 : count;
        if (length > count - done) return false;
        for (uint64_t i = 0; i < length; ++i, ++done) {
            uint8_t* rgba = &stored[static_cast<size_t>(done) * 4];
            // A run stores one pixel; the others copy the one before, which this packet has just
            // written.
            if (repeat && i > 0) {
                std::memcpy(rgba, rgba - 4, 4);
            } else if (!ReadPixel(cursor, rgba)) {
                return false;
            }
        }
    }
    return true;
}

void CTgaDecoder::Place(const std::vector<uint8_t>& stored, uint8_t* pixels) const {
    const size_t width = header_.width;
    const size_t height = header_.height;
    const bool topFirst = (header_.descriptor & kTopFirst) != 0;
    const bool rightToLeft = (header_.descriptor & kRightToLeft) != 0;
    for (size_t row = 0; row < height; ++row) {
        // In a bottom-up picture of 4 rows, stored row 0 goes to row 3.
        const size_t targetRow = topFirst ? row : height - 1 - row;
        for (size_t column = 0; column < width; ++column) {
            const size_t targetColumn = rightToLeft ? width - 1 - column : column;
            std::memcpy(&pixels[(targetRow * width + targetColumn) * 4], &stored[(row * width + column) * 4], 4);
        }
    }
}

}  // namespace CBitmapIO
