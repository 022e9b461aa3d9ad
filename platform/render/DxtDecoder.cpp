/*
 * Turns compressed 4 x 4 blocks into 32-bit texels. DecodeLevel walks the blocks and has
 * DecodeBlock expand each into a 16-texel scratch array, then copies the part that lies inside the
 * level. DecodeBlock writes colours first; for the 16-byte formats an alpha pass then replaces
 * only the top byte of each texel. No state is kept between calls.
 */
#include "platform/render/DxtDecoder.h"

#include <algorithm>

namespace Platform {

namespace {

struct Rgba {
    uint32_t r, g, b, a;
};

Rgba Expand565(uint16_t c) {
    uint32_t r = (c >> 11) & 31, g = (c >> 5) & 63, b = c & 31;
    return {(r << 3) | (r >> 2), (g << 2) | (g >> 4), (b << 3) | (b >> 2), 255};
}

uint32_t Pack(const Rgba& c) { return (c.a << 24) | (c.r << 16) | (c.g << 8) | c.b; }

uint16_t ReadU16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }

// Builds a palette of four entries from two endpoints, then picks one per texel with a 2-bit
// index. With c0 white and c1 black, entries 2 and 3 are the greys 170 and 85. With the endpoints
// swapped and `alwaysFourColors` false, entry 2 is 127 and entry 3 is transparent black.
void DecodeColorBlock(const uint8_t* block, bool alwaysFourColors, uint32_t texels[16]) {
    uint16_t c0 = ReadU16(block), c1 = ReadU16(block + 2);
    Rgba colors[4] = {Expand565(c0), Expand565(c1), {}, {}};
    const Rgba& a = colors[0];
    const Rgba& b = colors[1];
    if (alwaysFourColors || c0 > c1) {
        colors[2] = {(2 * a.r + b.r) / 3, (2 * a.g + b.g) / 3, (2 * a.b + b.b) / 3, 255};
        colors[3] = {(a.r + 2 * b.r) / 3, (a.g + 2 * b.g) / 3, (a.b + 2 * b.b) / 3, 255};
    } else {
        colors[2] = {(a.r + b.r) / 2, (a.g + b.g) / 2, (a.b + b.b) / 2, 255};
        colors[3] = {0, 0, 0, 0};
    }
    // The last byte is widened to unsigned before the shift, since as an int its top bit would
    // land in the sign.
    uint32_t bits = block[4] | (block[5] << 8) | (block[6] << 16) | (static_cast<uint32_t>(block[7]) << 24);
    for (int i = 0; i < 16; ++i) {
        texels[i] = Pack(colors[(bits >> (2 * i)) & 3]);
    }
}

void ApplyExplicitAlpha(const uint8_t* block, uint32_t texels[16]) {
    for (int i = 0; i < 16; ++i) {
        // Two texels share a byte, the even one in the low half: texel 5 reads the high half of
        // byte 2.
        uint32_t nibble = (block[i / 2] >> ((i & 1) * 4)) & 15;
        texels[i] = (texels[i] & 0x00FFFFFFu) | ((nibble * 17) << 24);
    }
}

void ApplyInterpolatedAlpha(const uint8_t* block, uint32_t texels[16]) {
    uint32_t a0 = block[0], a1 = block[1];
    uint32_t alphas[8] = {a0, a1};
    // The order of the endpoints selects the palette. For 255 and 0, six steps lie between them,
    // from 218 down to 36; for 0 and 255, only four do, from 51 to 204, and the last two entries
    // are fixed at 0 and 255.
    if (a0 > a1) {
        for (uint32_t i = 1; i <= 6; ++i) alphas[i + 1] = ((7 - i) * a0 + i * a1) / 7;
    } else {
        for (uint32_t i = 1; i <= 4; ++i) alphas[i + 1] = ((5 - i) * a0 + i * a1) / 5;
        alphas[6] = 0;
        alphas[7] = 255;
    }
    uint64_t bits = 0;
    // The 48 index bits are joined first because 3-bit indices cross byte borders: texel 5 uses
    // bits 15 to 17, from two bytes.
    for (int i = 0; i < 6; ++i) bits |= static_cast<uint64_t>(block[2 + i]) << (8 * i);
    for (int i = 0; i < 16; ++i) {
        uint32_t alpha = alphas[(bits >> (3 * i)) & 7];
        texels[i] = (texels[i] & 0x00FFFFFFu) | (alpha << 24);
    }
}

}  // namespace

uint32_t DxtDecoder::BlockBytes(TextureFormat format) { return format == TextureFormat::Dxt1 ? 8u : 16u; }

// Partial blocks take full space, so 5 x 5 in DXT1 needs 2 x 2 blocks, 32 bytes. A zero side
// counts as 1.
size_t DxtDecoder::LevelBytes(TextureFormat format, uint32_t width, uint32_t height) {
    size_t across = (std::max<uint32_t>(width, 1) + 3) / 4;
    size_t down = (std::max<uint32_t>(height, 1) + 3) / 4;
    return across * down * BlockBytes(format);
}

void DxtDecoder::DecodeBlock(TextureFormat format, const uint8_t* block, uint32_t texels[16]) {
    switch (format) {
        case TextureFormat::Dxt1:
            DecodeColorBlock(block, false, texels);
            break;
        case TextureFormat::Dxt2:
        case TextureFormat::Dxt3:
            // Colour sits in the second half of the block and must be decoded before the alpha
            // pass, because it overwrites whole texels.
            DecodeColorBlock(block + 8, true, texels);
            ApplyExplicitAlpha(block, texels);
            break;
        case TextureFormat::Dxt4:
        case TextureFormat::Dxt5:
            DecodeColorBlock(block + 8, true, texels);
            ApplyInterpolatedAlpha(block, texels);
            break;
        default:
            std::fill(texels, texels + 16, 0u);
            break;
    }
}

// `blocks` must hold as many bytes as LevelBytes gives for this size. At width 6 the second block
// of a row supplies only its columns 0 and 1.
void DxtDecoder::DecodeLevel(TextureFormat format, const uint8_t* blocks, uint32_t width, uint32_t height,
                             uint32_t* out) {
    uint32_t across = (width + 3) / 4, down = (height + 3) / 4;
    uint32_t blockBytes = BlockBytes(format);
    uint32_t texels[16];
    for (uint32_t by = 0; by < down; ++by) {
        for (uint32_t bx = 0; bx < across; ++bx) {
            DecodeBlock(format, blocks + (static_cast<size_t>(by) * across + bx) * blockBytes, texels);
            for (uint32_t row = 0; row < 4 && by * 4 + row < height; ++row) {
                for (uint32_t col = 0; col < 4 && bx * 4 + col < width; ++col) {
                    out[static_cast<size_t>(by * 4 + row) * width + bx * 4 + col] = texels[row * 4 + col];
                }
            }
        }
    }
}

}  // namespace Platform
