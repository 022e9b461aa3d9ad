/*
 * Checks a picture class byte by byte: creating buffers, converting between bit counts, filling,
 * drawing one picture into another, cutting, resizing, mirroring and swapping channels. The tests
 * write pixels through small helpers, run one operation and compare the exact bytes, so rounding
 * matters: fractions are cut off, not rounded. Operations exist in two shapes, one that changes
 * the picture itself and one that writes to or reads from a second picture.
 */
#include "engine/graphics/Image.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <vector>

using CorvaneEngine::Image;

namespace {

// An image whose pixel bytes count up from a seed, so every pixel differs.
void MakeCounting(Image& image, uint32_t width, uint32_t height, uint32_t bits, uint8_t seed = 1) {
    // A failed ASSERT only leaves this helper; the calling test goes on.
    ASSERT_TRUE(image.Create(width, height, bits));
    // Bytes wrap modulo 256. As 7 is odd, a value comes back only after 256 bytes.
    for (int32_t i = 0; i < image.GetByteSize(); ++i) image.GetPixels()[i] = static_cast<uint8_t>(seed + i * 7);
}

// Goes through Row, so it holds for any row layout. The position is not checked and must lie
// inside the image.
std::vector<uint8_t> Pixel(const Image& image, uint32_t x, uint32_t y) {
    const uint8_t* p = image.Row(y) + x * image.GetBytesPerPixel();
    return std::vector<uint8_t>(p, p + image.GetBytesPerPixel());
}

// Copies as many bytes as it is given, so the list must match the bytes per pixel or it spills
// into the next pixel.
void SetPixel(Image& image, uint32_t x, uint32_t y, std::vector<uint8_t> bytes) {
    std::memcpy(image.Row(y) + x * image.GetBytesPerPixel(), bytes.data(), bytes.size());
}

using Bytes = std::vector<uint8_t>;

}  // namespace

TEST(ImageTest, CreateSetsFieldsAndPixelFormat) {
    // Pairs of bit count and expected pixel format. 16 bits has format 0, yet it still gets its
    // full buffer of 5 * 3 * 2 = 30 bytes.
    const std::array<std::array<int, 2>, 4> cases = {{{8, 1}, {24, 2}, {32, 4}, {16, 0}}};
    for (const auto& [bits, format] : cases) {
        Image image;
        EXPECT_TRUE(image.IsEmpty());
        ASSERT_TRUE(image.Create(5, 3, bits));
        EXPECT_FALSE(image.IsEmpty());
        EXPECT_EQ(5 * 3 * bits / 8, image.GetByteSize());
        EXPECT_EQ(format, image.GetPixelFormat()) << bits;
        EXPECT_TRUE(image.HasPixels());
    }
    Image headerOnly;
    // The last argument leaves out the buffer. The image then has dimensions and is not empty, but
    // it has no pixels, so the two questions must be asked separately.
    ASSERT_TRUE(headerOnly.Create(300, 200, 24, false));
    EXPECT_FALSE(headerOnly.IsEmpty());
    EXPECT_FALSE(headerOnly.HasPixels());
    headerOnly.Clear();
    EXPECT_TRUE(headerOnly.IsEmpty());
    EXPECT_EQ(0u, headerOnly.GetWidth());
}

TEST(ImageTest, CreateKeepsTheBufferOnlyWhileItIsLargeEnough) {
    Image image;
    MakeCounting(image, 4, 4, 32);
    const uint8_t* before = image.GetPixels();
    // A copy of the 4 * 4 * 4 = 64 bytes, taken because the next Create may keep the very buffer
    // that before points to.
    const Bytes bytes(before, before + 64);
    ASSERT_TRUE(image.Create(4, 4, 32));
    // An equal size keeps both the address and the contents; Create does not clear a buffer it
    // reuses.
    EXPECT_EQ(before, image.GetPixels());
    EXPECT_EQ(bytes, Bytes(image.GetPixels(), image.GetPixels() + 64));

    // Same dimensions but a larger byte size asked for: a new buffer of the new size.
    ASSERT_TRUE(image.Create(4, 4, 32, true, 4096));
    // The requested size wins over the 64 bytes that the dimensions alone would give.
    EXPECT_EQ(4096, image.GetByteSize());
    std::memset(image.GetPixels(), 0xab, 4096);  // the sanitizer catches a short buffer

    // A header-only image gets its buffer from a later Create with pixels.
    Image headerOnly;
    headerOnly.Create(8, 8, 24, false);
    // The dimensions match those already set, so Create has to look at whether a buffer exists,
    // not just compare sizes.
    headerOnly.Create(8, 8, 24);
    ASSERT_TRUE(headerOnly.HasPixels());
}

TEST(ImageTest, CreateRefusesSizesBeyondThirtyTwoBits) {
    Image image;
    // 65536 * 65536 * 4 is 2^34, which would wrap to 0 in 32 bits. It is refused even when no
    // pixels are asked for.
    EXPECT_FALSE(image.Create(65536, 65536, 32, false));
    EXPECT_TRUE(image.IsEmpty());
}

TEST(ImageTest, ConvertFormatBetweenBitCounts) {
    Image colour;
    colour.Create(2, 1, 24);
    SetPixel(colour, 0, 0, {0, 255, 0});
    SetPixel(colour, 1, 0, {10, 20, 30});
    Image grey;
    colour.ConvertFormat(8, &grey);
    // Grey is a weighted sum cut to a whole number: 0.707 * 255 = 180.3 gives 180.
    EXPECT_EQ(Bytes{180}, Pixel(grey, 0, 0));
    // The weights give 2.22 + 14.14 + 2.13 = 18.49, so 18.
    EXPECT_EQ(Bytes{static_cast<uint8_t>(0.222f * 10 + 0.707f * 20 + 0.071f * 30)}, Pixel(grey, 1, 0));

    Image rgba;
    rgba.Create(1, 1, 32);
    SetPixel(rgba, 0, 0, {1, 2, 3, 77});
    rgba.ConvertFormat(8, &grey);
    // From 32 bits, the grey value is the alpha byte and the colours are ignored.
    EXPECT_EQ(Bytes{77}, Pixel(grey, 0, 0));
    // Without a target the image converts itself. Alpha is dropped here, so the way back to 32
    // bits fills in 255 and not the former 77.
    rgba.ConvertFormat(24);
    EXPECT_EQ(24u, rgba.GetBits());
    EXPECT_EQ((Bytes{1, 2, 3}), Pixel(rgba, 0, 0));
    rgba.ConvertFormat(32);
    EXPECT_EQ((Bytes{1, 2, 3, 255}), Pixel(rgba, 0, 0));

    Image mask;
    mask.Create(1, 1, 8);
    SetPixel(mask, 0, 0, {99});
    mask.ConvertFormat(32);
    // A mask value goes to all four bytes, alpha included, unlike the opaque result from 24 bits.
    EXPECT_EQ((Bytes{99, 99, 99, 99}), Pixel(mask, 0, 0));

    Image copy;
    // With equal bit counts the conversion is a plain copy.
    colour.ConvertFormat(24, &copy);
    EXPECT_EQ(colour.GetByteSize(), copy.GetByteSize());
    EXPECT_EQ(Pixel(colour, 1, 0), Pixel(copy, 1, 0));
}

TEST(ImageTest, FillTruncatesEachComponent) {
    Image colour;
    colour.Create(3, 2, 24);
    colour.Fill(1.0f, 0.5f, 0.0f, 1.0f);
    // 0.5 * 255 = 127.5 is cut to 127.
    EXPECT_EQ((Bytes{255, 127, 0}), Pixel(colour, 2, 1));
    Image rgba;
    rgba.Create(1, 1, 32);
    rgba.Fill(0.0f, 0.0f, 1.0f, 0.5f);
    EXPECT_EQ((Bytes{0, 0, 255, 127}), Pixel(rgba, 0, 0));
    Image grey;
    grey.Create(1, 1, 8);
    grey.Fill(0.0f, 1.0f, 0.0f, 0.0f);
    // An 8-bit fill uses the same weights as ConvertFormat and ignores the alpha argument, which
    // is 0 here.
    EXPECT_EQ(Bytes{180}, Pixel(grey, 0, 0));
}

TEST(ImageTest, BlitClipsAtTheRightEdgeAndTakesRowsFromTheirStart) {
    Image target;
    target.Create(100, 20, 24);
    target.Fill(0, 0, 0, 0);
    Image source;
    MakeCounting(source, 10, 10, 24);
    // Only 100 - 95 = 5 of the 10 columns fit. Each source row must still advance by its full 30
    // bytes, or the second row would start in the middle of the first.
    target.Blit(95, 3, source);
    for (uint32_t row = 0; row < 10; ++row) {
        for (uint32_t i = 0; i < 5; ++i) EXPECT_EQ(Pixel(source, i, row), Pixel(target, 95 + i, 3 + row));
    }
    EXPECT_EQ((Bytes{0, 0, 0}), Pixel(target, 94, 3));
    // Row 3 + 10 = 13 is the first one below the drawn area.
    EXPECT_EQ((Bytes{0, 0, 0}), Pixel(target, 95, 13));

    Image untouched;
    untouched.Create(100, 20, 24);
    untouched.Fill(0, 0, 0, 0);
    // x equal to the width and y equal to the height are the first positions outside, so neither
    // call may write anything.
    untouched.Blit(100, 0, source);
    untouched.Blit(0, 20, source);
    for (int32_t i = 0; i < untouched.GetByteSize(); ++i) ASSERT_EQ(0, untouched.GetPixels()[i]);
}

TEST(ImageTest, BlitConvertsTheSourceToTheTargetBits) {
    Image rgbaTarget;
    rgbaTarget.Create(2, 2, 32);
    rgbaTarget.Fill(0, 0, 0, 0);
    Image colour;
    colour.Create(1, 1, 24);
    SetPixel(colour, 0, 0, {5, 6, 7});
    rgbaTarget.Blit(1, 1, colour);
    // A 24-bit source has no alpha, so the pixel arrives opaque.
    EXPECT_EQ((Bytes{5, 6, 7, 255}), Pixel(rgbaTarget, 1, 1));

    Image colourTarget;
    colourTarget.Create(1, 1, 24);
    Image rgba;
    rgba.Create(1, 1, 32);
    SetPixel(rgba, 0, 0, {9, 8, 7, 6});
    colourTarget.Blit(0, 0, rgba);
    EXPECT_EQ((Bytes{9, 8, 7}), Pixel(colourTarget, 0, 0));
}

TEST(ImageTest, BlendOverUsesTheSourceAlpha) {
    Image target;
    target.Create(3, 1, 32);
    SetPixel(target, 0, 0, {100, 100, 100, 200});
    SetPixel(target, 1, 0, {100, 100, 100, 200});
    SetPixel(target, 2, 0, {100, 100, 100, 255});
    Image source;
    source.Create(3, 1, 32);
    SetPixel(source, 0, 0, {50, 60, 70, 0});
    SetPixel(source, 1, 0, {50, 60, 70, 255});
    SetPixel(source, 2, 0, {200, 200, 200, 128});
    target.BlendOver(0, 0, source);
    // Source alpha 0 leaves the target pixel as it was, its own alpha included; 255 replaces it
    // completely.
    EXPECT_EQ((Bytes{100, 100, 100, 200}), Pixel(target, 0, 0));
    EXPECT_EQ((Bytes{50, 60, 70, 255}), Pixel(target, 1, 0));
    const float a = 128 / 255.0f;
    // With a = 0.502 this is 100.4 + 49.8 = 150.2, cut to 150. The expected values are computed in
    // float so that they are cut off like the result.
    const auto mixed = static_cast<uint8_t>(200 * a + 100 * (1 - a));
    const float alpha = 255 * (1 - a) + 128;  // just over 255 in float
    EXPECT_EQ((Bytes{mixed, mixed, mixed, static_cast<uint8_t>(alpha > 255 ? 255 : alpha)}), Pixel(target, 2, 0));
    EXPECT_EQ(255, Pixel(target, 2, 0)[3]);

    // A 24-bit source counts as opaque; an 8-bit target takes the grey average.
    Image grey;
    grey.Create(2, 1, 8);
    grey.Fill(0, 0, 0, 0);
    Image colour;
    colour.Create(1, 1, 24);
    SetPixel(colour, 0, 0, {30, 60, 91});
    grey.BlendOver(1, 0, colour);
    EXPECT_EQ((Bytes{0}), Pixel(grey, 0, 0));
    // This is the plain average (30 + 60 + 91) / 3 = 60.3. The weights used by ConvertFormat would
    // give 55.
    EXPECT_EQ((Bytes{60}), Pixel(grey, 1, 0));
}

TEST(ImageTest, CopyRectAndCropAreCutToTheSource) {
    Image source;
    MakeCounting(source, 6, 4, 24);
    Image part;
    // Ten columns are asked for, but only 6 - 4 = 2 remain from column 4; the two rows fit.
    part.CopyRect(source, 4, 1, 10, 2);
    ASSERT_EQ(2u, part.GetWidth());
    ASSERT_EQ(2u, part.GetHeight());
    EXPECT_EQ(Pixel(source, 4, 1), Pixel(part, 0, 0));
    EXPECT_EQ(Pixel(source, 5, 2), Pixel(part, 1, 1));

    // A rectangle starting outside the picture is empty, not a wrapped-around size.
    part.CopyRect(source, 7, 9, 3, 3);
    EXPECT_EQ(0u, part.GetWidth());
    EXPECT_EQ(0u, part.GetHeight());

    // Read before Crop, which replaces the contents of source itself.
    const auto corner = Pixel(source, 1, 1);
    source.Crop(1, 1, 2, 2);
    ASSERT_EQ(2u, source.GetWidth());
    EXPECT_EQ(corner, Pixel(source, 0, 0));
}

TEST(ImageTest, CreateDefaultIsAYellowCheckerboard) {
    Image image;
    image.CreateDefault();
    ASSERT_EQ(64u, image.GetWidth());
    ASSERT_EQ(24u, image.GetBits());
    // Squares are 8 pixels wide and are yellow where x / 8 + y / 8 is even: (63, 63) gives 7 + 7 =
    // 14, while (8, 0) gives 1.
    EXPECT_EQ((Bytes{255, 255, 0}), Pixel(image, 0, 0));
    EXPECT_EQ((Bytes{255, 255, 0}), Pixel(image, 7, 7));
    EXPECT_EQ((Bytes{0, 0, 0}), Pixel(image, 8, 0));
    EXPECT_EQ((Bytes{0, 0, 0}), Pixel(image, 0, 8));
    EXPECT_EQ((Bytes{255, 255, 0}), Pixel(image, 63, 63));
}

TEST(ImageTest, ResizeTakesTheNearestPixelWithCornersKept) {
    Image source;
    source.Create(2, 2, 8);
    SetPixel(source, 0, 0, {1});
    SetPixel(source, 1, 0, {2});
    SetPixel(source, 0, 1, {3});
    SetPixel(source, 1, 1, {4});
    Image result;
    result.ResizeFrom(source, 3, 3);
    // Source column = x * (2 - 1) / (3 - 1), cut to a whole number, so columns 0, 1 and 2 read 0,
    // 0 and 1. Rows work the same way, and the last pixel always meets the last source pixel.
    const std::array<std::array<uint8_t, 3>, 3> expected = {{{1, 1, 2}, {1, 1, 2}, {3, 3, 4}}};
    for (uint32_t y = 0; y < 3; ++y) {
        for (uint32_t x = 0; x < 3; ++x) EXPECT_EQ(Bytes{expected[y][x]}, Pixel(result, x, y)) << x << "," << y;
    }
    // One column or one row: no division by zero, the first source column or row.
    result.ResizeFrom(source, 1, 3);
    // The single column reads source column 0, while row 2 still reaches the last source row,
    // which holds 3.
    EXPECT_EQ(Bytes{3}, Pixel(result, 0, 2));
    result.ResizeFrom(source, 3, 1);
    EXPECT_EQ(Bytes{2}, Pixel(result, 2, 0));
    source.Resize(4, 1);
    EXPECT_EQ(4u, source.GetWidth());
    // Column 3 reads 3 * 1 / 3 = 1, and the single row reads row 0, which gives 2.
    EXPECT_EQ(Bytes{2}, Pixel(source, 3, 0));
}

TEST(ImageTest, FlipHorizontalMirrorsEachRow) {
    // Covers one to four bytes per pixel, so a mirror that reversed bytes instead of whole pixels
    // would show.
    for (uint32_t bits : {8u, 16u, 24u, 32u}) {
        Image image;
        MakeCounting(image, 5, 3, bits);
        Image original;
        // The flip works in place, so the comparison needs its own copy.
        original.CopyFrom(image);
        image.FlipHorizontal();
        // Column x moves to 4 - x. With an odd width the middle column stays where it is.
        EXPECT_EQ(Pixel(original, 0, 2), Pixel(image, 4, 2)) << bits;
        EXPECT_EQ(Pixel(original, 1, 0), Pixel(image, 3, 0)) << bits;
        image.FlipHorizontal();
        // Mirroring twice must restore every byte of the buffer.
        EXPECT_EQ(0, std::memcmp(original.GetPixels(), image.GetPixels(), image.GetByteSize())) << bits;
    }
}

TEST(ImageTest, SwapRedBlueLeavesGreyAlone) {
    Image image;
    image.Create(1, 1, 32);
    SetPixel(image, 0, 0, {1, 2, 3, 4});
    image.SwapRedBlue();
    // The first and third bytes change places; green and alpha stay.
    EXPECT_EQ((Bytes{3, 2, 1, 4}), Pixel(image, 0, 0));
    Image grey;
    grey.Create(2, 1, 8);
    SetPixel(grey, 0, 0, {1});
    SetPixel(grey, 1, 0, {2});
    grey.SwapRedBlue();
    // An 8-bit pixel has a single component, so there is nothing to exchange.
    EXPECT_EQ(Bytes{1}, Pixel(grey, 0, 0));
}
