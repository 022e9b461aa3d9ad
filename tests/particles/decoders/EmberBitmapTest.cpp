// The effect kit's picture decoders against pictures spelled out byte by byte, compared
// as R, G, B, A bytes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "particles/decoders/CBitmapLoader.h"
#include "particles/files/CMemoryFile.h"
#include "tests/particles/decoders/EmberBitmapDecode.h"

namespace {

using Bytes = std::vector<uint8_t>;

using EmberTest::Decode;
using EmberTest::Decoded;

void Append(Bytes& out, const Bytes& more) { out.insert(out.end(), more.begin(), more.end()); }
// Writes the low byte first, as TGA and DDS store their numbers. Bits above the sixteenth are
// dropped by the casts.
void Le16(Bytes& out, uint32_t v) { Append(out, {uint8_t(v), uint8_t(v >> 8)}); }
void Le32(Bytes& out, uint32_t v) { Append(out, {uint8_t(v), uint8_t(v >> 8), uint8_t(v >> 16), uint8_t(v >> 24)}); }

// The case tables fill this struct by position, so a field added or moved here shifts the values
// in those rows. The order is type, depth, descriptor, mapType, mapEntry, width, height,
// mapLength, map, data. The default descriptor 0x20 puts the first row at the top; adding 0x10
// makes rows run from right to left.
struct Tga {
    uint8_t type = 2, depth = 24, descriptor = 0x20, mapType = 0, mapEntry = 0;
    uint16_t width = 1, height = 1, mapLength = 0;
    Bytes map, data;

    // Writes the 18-byte header, then the map and the data as they stand. Nothing compares
    // mapLength or the picture size with the bytes that follow, which lets the failure test build
    // files whose header and contents disagree.
    Bytes Build() const {
        // The leading 0 is the length of the id field, so the colour map starts directly at byte
        // 18.
        Bytes out = {0, mapType, type};
        // The map's first entry has number 0, so a pixel value of 1 means the second entry.
        Le16(out, 0);
        Le16(out, mapLength);
        out.push_back(mapEntry);
        Le16(out, 0);
        Le16(out, 0);
        Le16(out, width);
        Le16(out, height);
        out.push_back(depth);
        out.push_back(descriptor);
        Append(out, map);
        Append(out, data);
        return out;
    }
};

TEST(EmberBitmapTest, TgaDepthsOrdersAndPackets) {
    struct Case {
        const char* name;
        Tga tga;
        Bytes expected;
    };
    // Pixels are stored blue first, so 1, 2, 3 comes out as 3, 2, 1. The 16-bit pixel 0x7C1F has
    // red 31, green 0 and blue 31; 31 × 8 = 248, with the low bits left at zero, and alpha is 255
    // although its top bit is clear. In the packet byte 0x82 the high bit marks a run and the low
    // seven bits give the count less one, so 2 + 1 = 3 pixels.
    const Case cases[] = {
        {"8-bit grey", {3, 8, 0x20, 0, 0, 1, 1, 0, {}, {10}}, {10, 10, 10, 255}},
        {"16-bit", {2, 16, 0x20, 0, 0, 1, 1, 0, {}, {0x1F, 0x7C}}, {248, 0, 248, 255}},
        {"24-bit", {2, 24, 0x20, 0, 0, 1, 1, 0, {}, {1, 2, 3}}, {3, 2, 1, 255}},
        {"32-bit", {2, 32, 0x20, 0, 0, 1, 1, 0, {}, {1, 2, 3, 4}}, {3, 2, 1, 4}},
        {"bottom-up rows", {2, 32, 0x00, 0, 0, 1, 2, 0, {}, {1, 1, 1, 1, 2, 2, 2, 2}}, {2, 2, 2, 2, 1, 1, 1, 1}},
        {"right to left", {2, 32, 0x30, 0, 0, 2, 1, 0, {}, {1, 1, 1, 1, 2, 2, 2, 2}}, {2, 2, 2, 2, 1, 1, 1, 1}},
        {"run packet 0x82",
         {10, 24, 0x20, 0, 0, 3, 1, 0, {}, {0x82, 7, 8, 9}},
         {9, 8, 7, 255, 9, 8, 7, 255, 9, 8, 7, 255}},
        {"24-bit colour map", {1, 8, 0x20, 1, 24, 1, 1, 2, {0, 0, 0, 1, 2, 3}, {1}}, {3, 2, 1, 255}},
    };
    for (const Case& c : cases) {
        const Decoded d = Decode(c.tga.Build());
        ASSERT_TRUE(d.ok) << c.name;
        EXPECT_EQ(d.width, c.tga.width) << c.name;
        EXPECT_EQ(d.rgba, c.expected) << c.name;
    }
}

TEST(EmberBitmapTest, BottomUpTgaEqualsItsTopDownTwin) {
    Tga top{2, 32, 0x20, 0, 0, 2, 2, 0, {}, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16}};
    Tga bottom = top;
    // Clearing the descriptor makes the first stored row the bottom one. The data below swaps the
    // two rows of 2 × 4 = 8 bytes to match, so both files describe the same picture.
    bottom.descriptor = 0;
    bottom.data = {9, 10, 11, 12, 13, 14, 15, 16, 1, 2, 3, 4, 5, 6, 7, 8};
    EXPECT_EQ(Decode(top.Build()).rgba, Decode(bottom.Build()).rgba);
}

// Builds the 4-byte signature and the 124-byte header, 128 bytes together; callers append the
// blocks or pixels themselves. Leaving flags and linearSize at 0 means the header makes no claim
// about the data's size.
Bytes DdsHeader(uint32_t width, uint32_t height, uint32_t formatFlags, uint32_t fourCC, uint32_t bits,
                std::vector<uint32_t> masks, uint32_t flags = 0, uint32_t linearSize = 0) {
    Bytes out = {'D', 'D', 'S', ' '};
    // Height goes before width here, the reverse of the parameter order. The 124 is the header's
    // own size, and the last two values are depth 0 and one mip level.
    for (uint32_t v : {124u, flags, height, width, linearSize, 0u, 1u}) Le32(out, v);
    for (int i = 0; i < 11; ++i) Le32(out, 0);
    // The 32 is the size of the pixel format part, which runs from here through the four masks.
    for (uint32_t v : {32u, formatFlags, fourCC, bits}) Le32(out, v);
    // Missing masks become 0, so a caller that gives three has no alpha mask.
    masks.resize(4);
    for (uint32_t m : masks) Le32(out, m);
    for (int i = 0; i < 5; ++i) Le32(out, 0);
    return out;
}

constexpr uint32_t kFourCC = 4;
// Le32 writes the low byte first, so the constant comes out as the letters D, X, T and the digit
// from the top byte lands last. The uint8_t cast keeps a negative char from spreading its sign
// into the other bytes.
uint32_t Dxt(char d) { return 0x00545844u | (uint32_t(uint8_t(d)) << 24); }

// A colour block: both colours pure red (0xF800), every index `index`.
Bytes RedBlock(uint8_t index) {
    // A byte holds four 2-bit indices, one row of the block. Index 3 gives 3 + 12 + 48 + 192 =
    // 0xFF.
    const uint8_t all = uint8_t(index | index << 2 | index << 4 | index << 6);
    return {0x00, 0xF8, 0x00, 0xF8, all, all, all, all};
}

// Rows are taken from the top, four bytes per pixel. Nothing is checked, so the picture must have
// decoded and x and y must lie inside it. In the 6 × 6 picture, pixel (5, 5) starts at (5 · 6 + 5)
// · 4 = 140.
Bytes Pixel(const Decoded& d, int x, int y) {
    const size_t at = (size_t(y) * d.width + x) * 4;
    return Bytes(d.rgba.begin() + long(at), d.rgba.begin() + long(at) + 4);
}

TEST(EmberBitmapTest, DdsBlocks) {
    // DXT1 with equal colours: index 3 is the transparent entry.
    Bytes dxt1 = DdsHeader(4, 4, kFourCC, Dxt('1'), 0, {});
    // DXT1 has a transparent entry when the first colour is not greater than the second, and equal
    // colours meet that. The expected pixel keeps its red of 248 with alpha 0, so a decoder that
    // cleared the colour as well would fail here.
    Append(dxt1, RedBlock(3));
    EXPECT_EQ(Pixel(Decode(dxt1), 0, 0), (Bytes{248, 0, 0, 0}));

    // DXT3: explicit 4-bit alpha times 17.
    Bytes dxt3 = DdsHeader(4, 4, kFourCC, Dxt('3'), 0, {});
    // Pixel 0 uses the low half of the first byte: 0xA is 10, and 10 · 17 = 170. The alpha block
    // comes before the colour block.
    Append(dxt3, {0x0A, 0, 0, 0, 0, 0, 0, 0});
    Append(dxt3, RedBlock(0));
    EXPECT_EQ(Pixel(Decode(dxt3), 0, 0), (Bytes{248, 0, 0, 170}));

    // DXT5, eight steps (a0 > a1): index 2 is (6·a0 + a1 + 3) / 7.
    Bytes eight = DdsHeader(4, 4, kFourCC, Dxt('5'), 0, {});
    // The two end values come first, then 3-bit indices from the lowest bit up. The byte 2 gives
    // pixel 0 index 2, so its alpha is (6 · 255 + 0 + 3) / 7 = 219.
    Append(eight, {255, 0, 2, 0, 0, 0, 0, 0});
    Append(eight, RedBlock(0));
    EXPECT_EQ(Pixel(Decode(eight), 0, 0)[3], 219);
    // Six steps (a0 ≤ a1): indices 6 and 7 are 0 and 255; pixel 1 has index 7, pixel 0 index 6.
    Bytes six = DdsHeader(4, 4, kFourCC, Dxt('5'), 0, {});
    // 0x3E is 00111110 in binary. Its lowest three bits are 110, index 6 for pixel 0, and the next
    // three are 111, index 7 for pixel 1.
    Append(six, {10, 20, 0x3E, 0, 0, 0, 0, 0});
    Append(six, RedBlock(0));
    const Decoded decodedSix = Decode(six);
    EXPECT_EQ(Pixel(decodedSix, 0, 0)[3], 0);
    EXPECT_EQ(Pixel(decodedSix, 1, 0)[3], 255);

    // A 6 × 6 picture is four blocks; pixels outside it are not written.
    Bytes partial = DdsHeader(6, 6, kFourCC, Dxt('1'), 0, {});
    // Six pixels round up to two blocks each way. Pixel (5, 5) belongs to the fourth block, at
    // column 1 and row 1 inside it, so the check below also shows that the last block lands in its
    // place.
    for (int i = 0; i < 4; ++i) Append(partial, RedBlock(0));
    const Decoded decodedPartial = Decode(partial);
    ASSERT_TRUE(decodedPartial.ok);
    EXPECT_EQ(decodedPartial.rgba.size(), 6u * 6u * 4u);
    EXPECT_EQ(Pixel(decodedPartial, 5, 5), (Bytes{248, 0, 0, 255}));
}

TEST(EmberBitmapTest, DdsMasks) {
    // The format flags 0x41 join RGB (0x40) with alpha (0x01). Written low byte first, 0x80102030
    // splits by the masks into alpha 0x80, red 0x10, green 0x20 and blue 0x30.
    Bytes argb = DdsHeader(1, 1, 0x41, 0, 32, {0xFF0000, 0xFF00, 0xFF, 0xFF000000});
    Le32(argb, 0x80102030);
    EXPECT_EQ(Decode(argb).rgba, (Bytes{0x10, 0x20, 0x30, 0x80}));

    // With 0x40 alone there is no alpha, so 255 is expected. In 0xF81F red and blue are both 31
    // and green is 0; 31 · 8 = 248, so five-bit colours are shifted up without filling the low
    // bits.
    Bytes rgb565 = DdsHeader(1, 1, 0x40, 0, 16, {0xF800, 0x7E0, 0x1F});
    Le16(rgb565, 0xF81F);
    EXPECT_EQ(Decode(rgb565).rgba, (Bytes{248, 0, 248, 255}));

    Bytes argb4444 = DdsHeader(1, 1, 0x41, 0, 16, {0xF00, 0xF0, 0xF, 0xF000});
    Le16(argb4444, 0xA000);
    // Four-bit alpha is widened to the full range, 10 · 17 = 0xAA, unlike the five-bit colours
    // above.
    EXPECT_EQ(Decode(argb4444).rgba[3], 0xAA);
}

TEST(EmberBitmapTest, BrokenPicturesFailWithoutAPicture) {
    // The packet claims three pixels, but the picture has room for two.
    Tga runPastEnd{10, 24, 0x20, 0, 0, 2, 1, 0, {}, {0x82, 1, 2, 3}};
    // The map has one entry, so index 1 is the first value past it.
    Tga indexPastMap{1, 8, 0x20, 1, 24, 1, 1, 1, {1, 2, 3}, {1}};
    Tga shortData{2, 32, 0x20, 0, 0, 4, 4, 0, {}, {1, 2, 3, 4}};
    // 65535 · 65535 · 4 is about 17 thousand million bytes, more than 32 bits can hold, so a size
    // worked out in 32 bits would wrap.
    Tga hugeRaw{2, 32, 0x20, 0, 0, 0xFFFF, 0xFFFF, 0, {}, {1, 2, 3, 4}};
    // An 8 × 8 DXT1 picture takes four blocks of 8 bytes, 32 in total. The flag 0x80000 makes the
    // declared size of 8 count, and since the four blocks really follow, that size is the sole
    // mismatch.
    Bytes dxtShortLinear = DdsHeader(8, 8, kFourCC, Dxt('1'), 0, {}, 0x80000, 8);
    for (int i = 0; i < 4; ++i) Append(dxtShortLinear, RedBlock(0));
    Bytes oddBits = DdsHeader(1, 1, 0x40, 0, 12, {0xF00, 0xF0, 0xF});
    Le32(oddBits, 0);
    Bytes zeroMask = DdsHeader(1, 1, 0x40, 0, 32, {0xFF0000, 0, 0xFF});
    Le32(zeroMask, 0);
    // 8 × 8 in DXT5 needs four blocks of 16 bytes, 64 in total, and 8 are given.
    Bytes dxtShortData = DdsHeader(8, 8, kFourCC, Dxt('5'), 0, {});
    Append(dxtShortData, RedBlock(0));
    Bytes unknownCode = DdsHeader(4, 4, kFourCC, Dxt('9'), 0, {});
    Append(unknownCode, RedBlock(0));
    // The JPEG case has nine bytes, so it passes the eight-byte minimum and is refused for its
    // fourth byte: 0xE1 stands where a JFIF file has 0xE0.
    const std::pair<const char*, Bytes> cases[] = {
        {"fewer than eight bytes", {0x89, 'P', 'N', 'G'}},
        {"not a picture", Bytes(32, 0)},
        {"JPEG without JFIF start", {0xFF, 0xD8, 0xFF, 0xE1, 0, 0, 0, 0, 0}},
        {"TGA run past the end", runPastEnd.Build()},
        {"TGA index past the map", indexPastMap.Build()},
        {"TGA short data", shortData.Build()},
        {"TGA size the data cannot hold", hugeRaw.Build()},
        {"DDS linear size short of level 0", dxtShortLinear},
        {"DDS 12-bit pixels", oddBits},
        {"DDS zero mask", zeroMask},
        {"DDS short data", dxtShortData},
        {"DDS unknown code", unknownCode},
    };
    for (const auto& [name, bytes] : cases) EmberTest::ExpectNoPicture(Decode(bytes), name);
}

TEST(EmberBitmapTest, DetectionNeedsEightBytesAndKeepsThePosition) {
    // The signature is correct and one byte is missing from the minimum, so the length alone
    // explains the None below.
    const Bytes shortFile = {'D', 'D', 'S', ' ', 0, 0, 0};
    Engine::CMemoryFile memory(shortFile.data(), int(shortFile.size()));
    EmberParticles::CBitmapFile stream(memory);
    EXPECT_EQ(CBitmapIO::CBitmapLoader::DetectFormat(stream), CBitmapIO::EFormat::None);
    const Bytes dds = DdsHeader(1, 1, 0x40, 0, 32, {1, 2, 3});
    Engine::CMemoryFile ddsMemory(dds.data(), int(dds.size()));
    EmberParticles::CBitmapFile ddsStream(ddsMemory);
    EXPECT_EQ(CBitmapIO::CBitmapLoader::DetectFormat(ddsStream), CBitmapIO::EFormat::Dds);
    // Detection reads from the stream and has to put the position back, since a decoder starts at
    // the same signature.
    EXPECT_EQ(ddsStream.Tell(), 0);
}

TEST(EmberBitmapTest, AlphaOnlyWritesTheChosenChannelIntoAnExistingPicture) {
    const Bytes grey = Tga{3, 8, 0x20, 0, 0, 1, 1, 0, {}, {77}}.Build();
    Engine::CMemoryFile memory(grey.data(), int(grey.size()));
    EmberParticles::CBitmapFile stream(memory);
    CBitmapIO::CBitmapLoader loader;
    // An alpha-only load writes into pixels that are already there, so the picture has to be
    // allocated first, at the size of the file's picture.
    ASSERT_TRUE(loader.Allocate(1, 1));
    ASSERT_TRUE(loader.Load(stream, 255, true, 0));
    // The grey 77 goes to alpha while red, green and blue stay at 0.
    EXPECT_EQ((Bytes(loader.GetPixels(), loader.GetPixels() + 4)), (Bytes{0, 0, 0, 77}));

    CBitmapIO::CBitmapLoader wrongSize;
    ASSERT_TRUE(wrongSize.Allocate(2, 1));
    // The first load moved through this same file, so it is rewound before the second one looks
    // for a header.
    memory.Seek(0, 0);
    EXPECT_FALSE(wrongSize.Load(stream, 255, true, 0));
    // A size mismatch, here 2 × 1 against 1 × 1, also gives up the buffer that Allocate had made,
    // so the loader is left without a picture.
    EXPECT_EQ(wrongSize.GetPixels(), nullptr);
}

}  // namespace

namespace {

// The name picks the folder: anything without ".png" is looked for among the JPEG files. A file
// that cannot be opened gives empty bytes and no failure here, so callers have to check what they
// get.
Bytes ReadFixture(const std::string& name) {
    const std::string folder = name.find(".png") != std::string::npos ? "fuzz_png/" : "fuzz_jpeg/";
    std::FILE* file = std::fopen((std::string(CORVANE_SOURCE_DIR) + "/fuzz/corpus/" + folder + name).c_str(), "rb");
    Bytes bytes;
    if (file == nullptr) return bytes;
    // This has to be an int: in a char, the byte 0xFF could not be told from EOF.
    int c;
    while ((c = std::fgetc(file)) != EOF) bytes.push_back(uint8_t(c));
    std::fclose(file);
    return bytes;
}

uint32_t Be32(const Bytes& bytes, size_t at) {
    return uint32_t(bytes[at]) << 24 | uint32_t(bytes[at + 1]) << 16 | uint32_t(bytes[at + 2]) << 8 | bytes[at + 3];
}

TEST(EmberBitmapTest, PngPicturesDecodeToTheirHeaderSize) {
    for (const char* name : {"bits1.png", "grey16.png", "interlaced.png", "palette.png"}) {
        const Bytes png = ReadFixture(name);
        // The signature takes 8 bytes and the IHDR length and name another 8, so width is at 16
        // and height at 20. This check keeps both reads inside the file.
        ASSERT_GT(png.size(), 24u) << name;
        const Decoded d = Decode(png);
        ASSERT_TRUE(d.ok) << name;
        EXPECT_EQ(uint32_t(d.width), Be32(png, 16)) << name;
        EXPECT_EQ(uint32_t(d.height), Be32(png, 20)) << name;
        Bytes cut(png.begin(), png.begin() + long(png.size() / 2));
        EXPECT_FALSE(Decode(cut).ok) << name << " cut short";
    }
}

TEST(EmberBitmapTest, JfifPicturesDecode) {
    for (const char* name : {"colour.jpg", "grey.jpg"}) {
        const Bytes jpeg = ReadFixture(name);
        const Decoded d = Decode(jpeg);
        ASSERT_TRUE(d.ok) << name;
        EXPECT_GT(d.width, 0) << name;
        EXPECT_EQ(d.rgba[3], 255) << name;
        if (std::string(name) == "grey.jpg") {
            EXPECT_EQ(d.rgba[0], d.rgba[1]);
            EXPECT_EQ(d.rgba[1], d.rgba[2]);
        }
        // A picture cut short still ends (its rows past the data are libjpeg's fill).
        Bytes cut(jpeg.begin(), jpeg.begin() + long(jpeg.size() * 3 / 4));
        // Nothing is asserted about the result, so this step can fail only by crashing or not
        // returning.
        Decode(cut);
    }
}

void Be16(Bytes& out, uint32_t v) { Append(out, {uint8_t(v >> 8), uint8_t(v)}); }
// PSD numbers are stored high byte first. This overload writes and the one above reads; the
// argument types tell them apart.
void Be32(Bytes& out, uint32_t v) { Append(out, {uint8_t(v >> 24), uint8_t(v >> 16), uint8_t(v >> 8), uint8_t(v)}); }

// A PSD of `width` × 1 pixels at depth 8; `data` follows the compression word.
Bytes Psd(uint32_t mode, uint32_t channels, uint32_t width, const Bytes& palette, uint32_t compression,
          const Bytes& data) {
    Bytes out = {'8', 'B', 'P', 'S'};
    Be16(out, 1);
    Append(out, Bytes(6, 0));
    Be16(out, channels);
    // The height, fixed at 1, comes before the width.
    Be32(out, 1);
    Be32(out, width);
    Be16(out, 8);
    Be16(out, mode);
    Be32(out, uint32_t(palette.size()));
    Append(out, palette);
    // The two zeros are the lengths of the image resources and of the layer section, so the
    // compression word follows directly.
    Be32(out, 0);
    Be32(out, 0);
    Be16(out, compression);
    // Compressed data begins with a 16-bit length per row and channel, and with one row that is
    // two bytes per channel. They are written as 0, so the PackBits cases pass only if the decoder
    // goes by the packets themselves.
    if (compression != 0) Append(out, Bytes(size_t(channels) * 2, 0));
    Append(out, data);
    return out;
}

TEST(EmberBitmapTest, PsdModesAndCompression) {
    struct Case {
        const char* name;
        Bytes file;
        Bytes expected;
    };
    // The PackBits byte 0xFE is −2 and repeats the next byte 1 + 2 = 3 times, while 0x01 copies
    // two bytes. A palette holds its reds, then greens, then blues, so in {1, 2, 3, 4, 5, 6} entry
    // 1 is 2, 4, 6. CMYK values are stored inverted and each ink is scaled by black: 255 · 128 /
    // 256 gives 127 once the fraction is dropped.
    const Case cases[] = {
        {"grey raw", Psd(1, 1, 2, {}, 0, {10, 20}), {10, 10, 10, 255, 20, 20, 20, 255}},
        {"grey PackBits", Psd(1, 1, 3, {}, 1, {0xFE, 7}), {7, 7, 7, 255, 7, 7, 7, 255, 7, 7, 7, 255}},
        {"PackBits literals", Psd(1, 1, 2, {}, 1, {0x01, 5, 6}), {5, 5, 5, 255, 6, 6, 6, 255}},
        {"indexed", Psd(2, 1, 1, {1, 2, 3, 4, 5, 6}, 0, {1}), {2, 4, 6, 255}},
        {"RGB three planes", Psd(3, 3, 1, {}, 0, {1, 2, 3}), {1, 2, 3, 255}},
        {"RGB four planes", Psd(3, 4, 1, {}, 0, {1, 2, 3, 4}), {1, 2, 3, 4}},
        {"CMYK", Psd(4, 4, 1, {}, 0, {128, 64, 255, 128}), {64, 32, 127, 255}},
    };
    for (const Case& c : cases) {
        const Decoded d = Decode(c.file);
        ASSERT_TRUE(d.ok) << c.name;
        EXPECT_EQ(d.rgba, c.expected) << c.name;
    }
    Bytes paletteLongerThanFile = Psd(2, 1, 1, {}, 0, {0});
    // Bytes 26 to 29 hold the palette length, directly after the 26-byte header, so the file now
    // claims a palette of 0xFFFFFFFF bytes.
    std::fill_n(paletteLongerThanFile.begin() + 26, 4, 0xFF);
    // The byte 0xFD is −3, a run of four in a row of two. Three palette bytes make one entry, so
    // index 1 lies past it.
    const std::pair<const char*, Bytes> broken[] = {
        {"PackBits run past the row", Psd(1, 1, 2, {}, 1, {0xFD, 7})},
        {"palette longer than the file", paletteLongerThanFile},
        {"index past the palette", Psd(2, 1, 1, {1, 2, 3}, 0, {1})},
        {"short plane", Psd(3, 3, 1, {}, 0, {1, 2})},
        {"palette not in threes", Psd(2, 1, 1, {1, 2}, 0, {0})},
        {"RGB with two channels", Psd(3, 2, 1, {}, 0, {1, 2})},
    };
    for (const auto& [name, bytes] : broken) {
        const Decoded d = Decode(bytes);
        EXPECT_FALSE(d.ok) << name;
        EXPECT_FALSE(d.hasBuffer) << name;
    }
}

}  // namespace
