/*
 * Turns the first mip level of a DDS file into RGBA pixels. Decode reads the header, checks the
 * format fields and the size, and walks the cursor over the claimed levels before it allocates
 * anything. That walk is what lets DecodeBlocks and DecodeUncompressed read through a bare pointer
 * without bounds checks, so it has to come first and must use the same sizes as they do. Block
 * formats are unpacked 4 by 4 pixels at a time, uncompressed ones pixel by pixel through the
 * channel masks.
 */
#include "particles/decoders/CDdsDecoder.h"

#include <algorithm>
#include <bit>

#include "particles/decoders/CBitmapLoader.h"
#include "particles/files/CByteCursor.h"

namespace CBitmapIO {

namespace {

constexpr uint32_t kHeaderStructureSize = 124;
constexpr uint32_t kPixelFormatSize = 32;
constexpr uint32_t kLinearSizeFlag = 0x80000;
constexpr uint32_t kAlphaPixels = 0x1;
constexpr uint32_t kFourCCFlag = 0x4;
// Halving a 32-bit side 31 times reaches 1, so 32 levels cover any size, and a huge claimed count
// cannot prolong the loop in Decode.
constexpr int kMaximumLevels = 32;

constexpr uint32_t Code(char d) { return 0x00545844u | (static_cast<uint32_t>(d) << 24); }  // "DXT" + d

// 1 for DXT1, 2 for DXT2/DXT3, 3 for DXT4/DXT5, 0 otherwise.
int BlockKind(uint32_t fourCC) {
    if (fourCC == Code('1')) return 1;
    if (fourCC == Code('2') || fourCC == Code('3')) return 2;
    if (fourCC == Code('4') || fourCC == Code('5')) return 3;
    return 0;
}

// Goes from the last byte to the first, so the bytes 34 12 give 0x1234. More than 8 bytes would
// push the high ones out of the result.
uint64_t Little(const uint8_t* bytes, int count) {
    uint64_t value = 0;
    for (int i = count - 1; i >= 0; --i) value = (value << 8) | bytes[i];
    return value;
}

// The masked channel as an 8-bit value.
uint32_t Channel(uint32_t pixel, uint32_t mask) {
    // The mask must not be zero: the shift would then be 32, which is undefined for a 32-bit
    // value. Decode refuses such masks beforehand. With mask 0xF800 the shift is 11 and the width
    // 5, so a full channel of 31 becomes 31 << 3 = 248; a 10-bit channel loses its two low bits
    // instead.
    const int shift = std::countr_zero(mask);
    const uint32_t value = (pixel & mask) >> shift;
    const int bits = std::bit_width(mask >> shift);
    return bits >= 8 ? value >> (bits - 8) : value << (8 - bits);
}

uint32_t AlphaChannel(uint32_t pixel, uint32_t mask) {
    const int bits = std::bit_width(mask >> std::countr_zero(mask));
    const uint32_t value = Channel(pixel, mask);
    // Alpha must reach 255 to be opaque, which the plain shift in Channel does not give: one bit
    // would yield 128 and four bits 240. One bit is therefore widened to 0 or 255, and for four
    // bits the high half is copied down, 240 | 15 = 255.
    if (bits == 1) return value != 0 ? 255 : 0;
    if (bits >= 2 && bits <= 4) return value | (value >> 4);
    return value;
}

struct CColourBlock {
    uint8_t colours[4][4];  // R, G, B, A
    uint32_t indices;
};

// Unpacks two 5-6-5 endpoints and blends the other palette entries from them. For 0xF800 and
// 0x001F the endpoints are (248, 0, 0) and (0, 0, 248); entry 2 becomes (165, 0, 83) and entry 3
// (83, 0, 165), the added 1 rounding each third to nearest.
CColourBlock ReadColourBlock(const uint8_t* block, bool oneBitAlpha) {
    CColourBlock result{};
    const uint32_t first = static_cast<uint32_t>(Little(block, 2));
    const uint32_t second = static_cast<uint32_t>(Little(block + 2, 2));
    const uint32_t a[3] = {((first >> 11) & 0x1F) << 3, ((first >> 5) & 0x3F) << 2, (first & 0x1F) << 3};
    const uint32_t b[3] = {((second >> 11) & 0x1F) << 3, ((second >> 5) & 0x3F) << 2, (second & 0x1F) << 3};
    // The order of the endpoints acts as a switch only when the caller allows one-bit alpha; other
    // kinds keep four opaque entries whatever the order.
    const bool threeColours = oneBitAlpha && first <= second;
    for (int c = 0; c < 3; ++c) {
        result.colours[0][c] = static_cast<uint8_t>(a[c]);
        result.colours[1][c] = static_cast<uint8_t>(b[c]);
        result.colours[2][c] = static_cast<uint8_t>(threeColours ? (a[c] + b[c]) / 2 : (2 * a[c] + b[c] + 1) / 3);
        result.colours[3][c] = static_cast<uint8_t>((a[c] + 2 * b[c] + 1) / 3);
    }
    for (auto& colour : result.colours) colour[3] = 255;
    if (threeColours) result.colours[3][3] = 0;
    result.indices = static_cast<uint32_t>(Little(block + 4, 4));
    return result;
}

// Each pixel has four bits, the lowest first. Multiplying by 17 spreads 0 to 15 over the full
// range: 8 gives 136 and 15 gives 255.
void ExplicitAlpha(const uint8_t* block, uint8_t* alphas) {
    const uint64_t bits = Little(block, 8);
    for (int i = 0; i < 16; ++i) alphas[i] = static_cast<uint8_t>(((bits >> (4 * i)) & 0xF) * 17);
}

// The order of the two end values picks the table. With 255 and 0 there are six steps between
// them, the first being (6 * 255 + 3) / 7 = 219. With 0 and 255 there are four, the first (255 +
// 2) / 5 = 51, and the last two entries are fixed at 0 and 255. Each pixel then picks an entry
// with three bits.
void InterpolatedAlpha(const uint8_t* block, uint8_t* alphas) {
    const uint32_t a0 = block[0];
    const uint32_t a1 = block[1];
    uint32_t table[8] = {a0, a1};
    if (a0 > a1) {
        for (uint32_t i = 1; i <= 6; ++i) table[i + 1] = ((7 - i) * a0 + i * a1 + 3) / 7;
    } else {
        for (uint32_t i = 1; i <= 4; ++i) table[i + 1] = ((5 - i) * a0 + i * a1 + 2) / 5;
        table[6] = 0;
        table[7] = 255;
    }
    const uint64_t bits = Little(block + 2, 6);
    for (int i = 0; i < 16; ++i) alphas[i] = static_cast<uint8_t>(table[(bits >> (3 * i)) & 7]);
}

}  // namespace

bool CDdsDecoder::ReadHeader(CByteCursor& cursor, CHeader& header) {
    uint32_t magic = 0, size = 0, depth = 0, formatSize = 0;
    if (!cursor.U32LE(magic) || !cursor.U32LE(size) || !cursor.U32LE(header.flags) || !cursor.U32LE(header.height) ||
        !cursor.U32LE(header.width) || !cursor.U32LE(header.linearSize) || !cursor.U32LE(depth) ||
        !cursor.U32LE(header.mipCount) || !cursor.Skip(11 * 4) || !cursor.U32LE(formatSize) ||
        !cursor.U32LE(header.formatFlags) || !cursor.U32LE(header.fourCC) || !cursor.U32LE(header.bitCount)) {
        return false;
    }
    for (uint32_t& mask : header.masks) {
        if (!cursor.U32LE(mask)) return false;
    }
    constexpr int kReadSoFar = 108;  // up to the channel masks; the capability words follow
    if (!cursor.Skip(kHeaderSize - kReadSoFar)) return false;
    // A count of 0 means no mip chain, yet the picture itself is still one level that Decode must
    // measure.
    if (header.mipCount == 0) header.mipCount = 1;
    return size == kHeaderStructureSize && formatSize == kPixelFormatSize && header.width > 0 && header.height > 0;
}

// Blocks are counted rounded up, since a partly covered block is stored whole: 5 by 5 pixels in
// DXT1 take 2 * 2 * 8 = 32 bytes.
uint64_t CDdsDecoder::LevelSize(const CHeader& header, uint64_t width, uint64_t height) {
    if ((header.formatFlags & kFourCCFlag) != 0) {
        const uint64_t blockBytes = BlockKind(header.fourCC) == 1 ? 8 : 16;
        return std::max<uint64_t>(1, (width + 3) / 4) * std::max<uint64_t>(1, (height + 3) / 4) * blockBytes;
    }
    return width * height * (header.bitCount / 8);
}

bool CDdsDecoder::Decode(const std::vector<uint8_t>& bytes, CBitmapLoader& out) {
    CByteCursor cursor(bytes);
    CHeader header{};
    if (!ReadHeader(cursor, header)) return false;
    const bool compressed = (header.formatFlags & kFourCCFlag) != 0;
    if (compressed && BlockKind(header.fourCC) == 0) return false;
    if (!compressed) {
        const uint32_t bits = header.bitCount;
        if (bits != 8 && bits != 16 && bits != 24 && bits != 32) return false;
        const bool alpha = (header.formatFlags & kAlphaPixels) != 0;
        if (header.masks[0] == 0 || header.masks[1] == 0 || header.masks[2] == 0 || (alpha && header.masks[3] == 0)) {
            return false;
        }
    }
    // Checked before any level is measured, so the products in LevelSize stay small.
    if (uint64_t{header.width} * header.height > static_cast<uint64_t>(CBitmapLoader::kMaximumPixels)) return false;
    const uint64_t firstLevel = LevelSize(header, header.width, header.height);
    if (compressed && (header.flags & kLinearSizeFlag) != 0 && header.linearSize < firstLevel) return false;
    // Taken before the walk below moves the cursor, so it stays at the first level.
    const uint8_t* data = cursor.Here();
    uint64_t width = header.width;
    uint64_t height = header.height;
    const int levels = static_cast<int>(std::min<uint32_t>(header.mipCount, kMaximumLevels));
    for (int level = 0; level < levels; ++level) {
        // Small levels still cost a whole block each: 8 by 8 pixels in DXT1 with four levels need
        // 32 + 8 + 8 + 8 = 56 bytes.
        if (!cursor.Skip(LevelSize(header, width, height))) return false;
        width = std::max<uint64_t>(1, width / 2);
        height = std::max<uint64_t>(1, height / 2);
    }
    if (!out.Allocate(header.width, header.height)) return false;
    return compressed ? DecodeBlocks(header, data, out) : DecodeUncompressed(header, data, out);
}

bool CDdsDecoder::DecodeUncompressed(const CHeader& header, const uint8_t* data, CBitmapLoader& out) {
    const int pixelBytes = static_cast<int>(header.bitCount / 8);
    const bool alpha = (header.formatFlags & kAlphaPixels) != 0;
    const size_t count = static_cast<size_t>(out.GetWidth()) * static_cast<size_t>(out.GetHeight());
    uint8_t* pixels = out.GetPixels();
    for (size_t i = 0; i < count; ++i) {
        const auto pixel = static_cast<uint32_t>(Little(data + i * pixelBytes, pixelBytes));
        for (int c = 0; c < 3; ++c) pixels[i * 4 + c] = static_cast<uint8_t>(Channel(pixel, header.masks[c]));
        pixels[i * 4 + 3] = static_cast<uint8_t>(alpha ? AlphaChannel(pixel, header.masks[3]) : 255);
    }
    return true;
}

bool CDdsDecoder::DecodeBlocks(const CHeader& header, const uint8_t* data, CBitmapLoader& out) {
    const int kind = BlockKind(header.fourCC);
    const size_t blockBytes = kind == 1 ? 8 : 16;
    const int width = out.GetWidth();
    const int height = out.GetHeight();
    uint8_t* pixels = out.GetPixels();
    for (int blockY = 0; blockY < height; blockY += 4) {
        for (int blockX = 0; blockX < width; blockX += 4, data += blockBytes) {
            uint8_t alphas[16];
            std::fill(std::begin(alphas), std::end(alphas), uint8_t{255});
            if (kind == 2) ExplicitAlpha(data, alphas);
            if (kind == 3) InterpolatedAlpha(data, alphas);
            // Outside DXT1 the 8 alpha bytes come first and the colour half follows.
            const CColourBlock block = ReadColourBlock(data + (kind == 1 ? 0 : 8), kind == 1);
            for (int i = 0; i < 16; ++i) {
                const int x = blockX + i % 4;
                const int y = blockY + i / 4;
                // Blocks on the right and bottom edges may reach past the picture. At width 5 the
                // second block supplies just its first column.
                if (x >= width || y >= height) continue;
                uint8_t* pixel = &pixels[(static_cast<size_t>(y) * width + x) * 4];
                const uint8_t* colour = block.colours[(block.indices >> (2 * i)) & 3];
                std::copy(colour, colour + 4, pixel);
                // DXT1 keeps the alpha from its palette entry; the other kinds overwrite it with
                // the separately stored one.
                if (kind != 1) pixel[3] = alphas[i];
            }
        }
    }
    return true;
}

}  // namespace CBitmapIO
