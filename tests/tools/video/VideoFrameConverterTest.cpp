// The frame conversion on small synthetic pictures: the integer colour tables and their
// clamping, the alpha rules of masks, packed frames and alpha videos, and the row order.
#include "engine/graphics/Image.h"
#include "tools/VideoFrameConverter.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace {

using GameTools::VideoFrameConverter;

// A 4:2:0 picture of one colour, rows from the top.
struct Picture {
    uint32_t width;
    uint32_t height;
    std::vector<uint8_t> y, cb, cr;
    yuv_buffer buffer{};

    Picture(uint32_t w, uint32_t h, uint8_t luma, uint8_t u, uint8_t v)
        : width(w), height(h), y(w * h, luma), cb(w * h / 4, u), cr(w * h / 4, v) {
        buffer.y_width = static_cast<int>(w);
        buffer.y_height = static_cast<int>(h);
        buffer.y_stride = static_cast<int>(w);
        buffer.uv_width = static_cast<int>(w / 2);
        buffer.uv_height = static_cast<int>(h / 2);
        buffer.uv_stride = static_cast<int>(w / 2);
        buffer.y = y.data();
        buffer.u = cb.data();
        buffer.v = cr.data();
    }
    uint8_t& Y(uint32_t x, uint32_t top) { return y[top * width + x]; }
};

struct Frame {
    CorvaneEngine::Image image;
    explicit Frame(uint32_t size) { image.Create(size, size, 32, true, 0, 5); }
    uint32_t At(uint32_t x, uint32_t bottomRow) { return reinterpret_cast<uint32_t*>(image.Row(bottomRow))[x]; }
};

uint32_t Alpha(uint32_t pixel) { return pixel >> 24; }

TEST(VideoFrameConverterTest, ColourTablesClampTheirSums) {
    struct Case {
        uint8_t y, cb, cr;
        int32_t red, green, blue;
    };
    const Case cases[] = {
        {255, 255, 128, 255, 228, 255},  // blue sum 534 clamped
        {0, 0, 128, 0, 31, 0},           // blue sum -278 clamped
        {235, 128, 128, 254, 254, 254},  // studio white
        {16, 128, 128, 0, 0, 0},         // studio black
        {81, 90, 240, 253, 0, 0},        // red
        {145, 54, 34, 0, 254, 0},        // green
        {41, 240, 110, 0, 0, 255},       // blue
    };
    for (const Case& c : cases) {
        int32_t red = -1, green = -1, blue = -1;
        VideoFrameConverter::ToRgb(c.y, c.cb, c.cr, red, green, blue);
        EXPECT_EQ(red, c.red) << int(c.y) << " " << int(c.cb) << " " << int(c.cr);
        EXPECT_EQ(green, c.green) << int(c.y) << " " << int(c.cb) << " " << int(c.cr);
        EXPECT_EQ(blue, c.blue) << int(c.y) << " " << int(c.cb) << " " << int(c.cr);
    }
}

// Every luma, Cb and Cr combination converts to the colour of the integer tables, whichever
// path a pixel takes: a 530-pixel row has 16 blocks of 32 pixels (where the processor converts
// such blocks), one of 16 and two single pixels. Each chroma sample covers 2 × 2 pixels; 64 pictures
// shift the luma so that each sample meets all 256 luma values.
TEST(VideoFrameConverterTest, EveryColourMatchesTheTables) {
    constexpr uint32_t kWidth = 530;
    constexpr uint32_t kHeight = 512;
    Picture picture(kWidth, kHeight, 0, 0, 0);
    for (uint32_t row = 0; row < kHeight / 2; ++row) {
        for (uint32_t sample = 0; sample < kWidth / 2; ++sample) {
            picture.cb[row * (kWidth / 2) + sample] = static_cast<uint8_t>(sample);
            picture.cr[row * (kWidth / 2) + sample] = static_cast<uint8_t>(row);
        }
    }
    CorvaneEngine::Image frame;
    frame.Create(1024, kHeight, 32, true, 0, 5);
    int mismatches = 0;
    for (uint32_t shift = 0; shift < 64; ++shift) {
        for (uint32_t top = 0; top < kHeight; ++top) {
            for (uint32_t x = 0; x < kWidth; ++x)
                picture.Y(x, top) = static_cast<uint8_t>(4 * shift + 2 * (top % 2) + x % 2);
        }
        VideoFrameConverter(kWidth, kHeight).Plain(picture.buffer, frame);
        for (uint32_t top = 0; top < kHeight && mismatches < 5; ++top) {
            const auto* words = reinterpret_cast<const uint32_t*>(frame.Row(kHeight - 1 - top));
            for (uint32_t x = 0; x < kWidth; ++x) {
                const uint8_t y = picture.Y(x, top);
                const uint8_t cb = picture.cb[top / 2 * (kWidth / 2) + x / 2];
                const uint8_t cr = picture.cr[top / 2 * (kWidth / 2) + x / 2];
                int32_t red = 0, green = 0, blue = 0;
                VideoFrameConverter::ToRgb(y, cb, cr, red, green, blue);
                if (words[x] != VideoFrameConverter::Pack(255, red, green, blue) && ++mismatches <= 5) {
                    ADD_FAILURE() << "y " << int(y) << " cb " << int(cb) << " cr " << int(cr) << ": " << std::hex
                                  << words[x];
                }
            }
        }
    }
}

// The two picture rows under one chroma row are converted together: with an even or an odd
// row count (the last picture row then has no partner), each row keeps its own luma and its
// own chroma row, on every path of a 50-pixel row (a block of 32, one of 16, two single pixels).
TEST(VideoFrameConverterTest, RowsSharingAChromaRowKeepTheirOwnColours) {
    constexpr uint32_t kWidth = 50;
    for (const uint32_t rows : {6u, 5u, 1u}) {
        Picture picture(kWidth, 6, 0, 0, 0);
        picture.buffer.y_height = static_cast<int>(rows);
        for (uint32_t top = 0; top < 6; ++top) {
            for (uint32_t x = 0; x < kWidth; ++x) picture.Y(x, top) = static_cast<uint8_t>(40 * top + 3 * x);
        }
        for (uint32_t i = 0; i < picture.cb.size(); ++i) {
            picture.cb[i] = static_cast<uint8_t>(60 + 7 * i);
            picture.cr[i] = static_cast<uint8_t>(200 - 5 * i);
        }
        Frame frame(64);
        VideoFrameConverter(kWidth, rows).Plain(picture.buffer, frame.image);
        for (uint32_t top = 0; top < rows; ++top) {
            for (uint32_t x = 0; x < kWidth; ++x) {
                const uint32_t sample = top / 2 * (kWidth / 2) + x / 2;
                int32_t red = 0, green = 0, blue = 0;
                VideoFrameConverter::ToRgb(picture.Y(x, top), picture.cb[sample], picture.cr[sample], red, green, blue);
                ASSERT_EQ(frame.At(x, rows - 1 - top), VideoFrameConverter::Pack(255, red, green, blue))
                    << rows << " rows, picture row " << top << " x " << x;
            }
        }
    }
}

// The picture's top row lands in the frame's top video row (frame rows go bottom first),
// each frame row gets one pixel per luma column, and the rest of the frame is untouched.
TEST(VideoFrameConverterTest, PlainConversionIsOpaqueAndTurnsRowsOver) {
    Picture picture(4, 4, 16, 128, 128);
    picture.Y(0, 0) = 235;
    Frame frame(8);
    std::fill(frame.image.GetPixels(), frame.image.GetPixels() + frame.image.GetByteSize(), uint8_t{0x11});
    VideoFrameConverter(4, 4).Plain(picture.buffer, frame.image);
    EXPECT_EQ(frame.At(0, 3), 0xFFFEFEFEu);
    EXPECT_EQ(frame.At(0, 0), 0xFF000000u);
    EXPECT_EQ(frame.At(3, 3), 0xFF000000u);
    EXPECT_EQ(frame.At(4, 3), 0x11111111u);
    EXPECT_EQ(frame.At(0, 4), 0x11111111u);
}

TEST(VideoFrameConverterTest, MaskValuesScaleAndSmallOnesClear) {
    struct Case {
        uint8_t mask;
        uint32_t pixel;
    };
    // Red video; alpha = mask × 255 >> 8.
    for (const Case& c :
         {Case{255, 0xFEFD0000u}, Case{128, 0x7FFD0000u}, Case{4, 0x03FD0000u}, Case{3, 0u}, Case{0, 0u}}) {
        Picture picture(2, 2, 81, 90, 240);
        Frame frame(2);
        VideoFrameConverter(2, 2).Mask(picture.buffer, std::vector<uint8_t>(4, c.mask), frame.image);
        EXPECT_EQ(frame.At(1, 1), c.pixel) << int(c.mask);
    }
}

// Packed: the left half keeps its colour with the blue of the right half as alpha; the
// right half turns transparent black.
TEST(VideoFrameConverterTest, PackedAlphaTakesTheRightHalf) {
    Picture picture(8, 2, 81, 90, 240);
    for (uint32_t row = 0; row < 2; ++row) {
        picture.Y(4, row) = 235;  // opaque
        picture.Y(5, row) = 235;
        picture.Y(6, row) = 17;  // alpha 1: cleared
        picture.Y(7, row) = 17;
    }
    picture.cb[2] = picture.cb[3] = 128;
    picture.cr[2] = picture.cr[3] = 128;
    Frame frame(8);
    VideoFrameConverter(8, 2).PackedAlpha(picture.buffer, frame.image);
    EXPECT_EQ(frame.At(0, 0), 0xFEFD0000u);
    EXPECT_EQ(frame.At(1, 1), 0xFEFD0000u);
    EXPECT_EQ(frame.At(2, 0), 0u);
    for (uint32_t x = 4; x < 8; ++x) EXPECT_EQ(frame.At(x, 0), 0u);
}

// The alpha video's red is the alpha; an alpha picture smaller than the video gives alpha
// only inside itself (counted from the bottom row and from its x offset), clear elsewhere.
TEST(VideoFrameConverterTest, AlphaVideoIsReadOnlyInsideItsPicture) {
    Picture colour(8, 8, 145, 54, 34);
    Picture alpha(4, 4, 235, 128, 128);
    Frame frame(8);
    VideoFrameConverter(8, 8).AlphaVideo(colour.buffer, alpha.buffer, 0, frame.image);
    EXPECT_EQ(frame.At(0, 0), 0xFE00FE00u);
    EXPECT_EQ(frame.At(3, 3), 0xFE00FE00u);
    EXPECT_EQ(frame.At(4, 0), 0u);
    EXPECT_EQ(frame.At(0, 4), 0u);
    EXPECT_EQ(frame.At(7, 7), 0u);
    // From column 2 on only two columns are left.
    Frame offset(8);
    VideoFrameConverter(8, 8).AlphaVideo(colour.buffer, alpha.buffer, 2, offset.image);
    EXPECT_EQ(Alpha(offset.At(1, 0)), 0xFEu);
    EXPECT_EQ(Alpha(offset.At(0, 0)), 0xFEu);
    EXPECT_EQ(offset.At(2, 0), 0u);
}

TEST(VideoFrameConverterTest, StillPictureTakesItsColourAndTheVideosAlpha) {
    CorvaneEngine::Image still;
    still.Create(4, 4, 24);
    for (uint32_t row = 0; row < 4; ++row) {
        for (uint32_t x = 0; x < 4; ++x) {
            uint8_t* p = still.Row(row) + x * 3;
            p[0] = static_cast<uint8_t>(10 * row);
            p[1] = static_cast<uint8_t>(10 * x);
            p[2] = 200;
        }
    }
    Picture alpha(4, 4, 126, 128, 128);  // alpha 128
    alpha.Y(0, 3) = 16;                  // bottom-left clear
    Frame frame(4);
    VideoFrameConverter(4, 4).StillPicture(still, alpha.buffer, 0, frame.image);
    EXPECT_EQ(frame.At(0, 0), 0u);
    EXPECT_EQ(frame.At(1, 0), 0x80000AC8u);
    EXPECT_EQ(frame.At(2, 3), 0x801E14C8u);
}

// Every conversion reports each row it covers once, in order from the first, and only when
// the row is final: what the row held at its report is what it holds at the end (the packed
// conversion clears a row's right half before reporting it).
TEST(VideoFrameConverterTest, RowsAreReportedInOrderWhenFinished) {
    Picture colour(8, 4, 81, 90, 240);
    colour.Y(5, 1) = 235;
    Picture alpha(8, 4, 126, 128, 128);
    alpha.Y(2, 0) = 16;
    CorvaneEngine::Image still;
    still.Create(8, 4, 24);
    std::fill(still.GetPixels(), still.GetPixels() + still.GetByteSize(), uint8_t{90});
    const std::vector<uint8_t> mask(32, 200);
    const VideoFrameConverter converter(8, 4);
    using Conversion = std::function<void(CorvaneEngine::Image&, const VideoFrameConverter::RowFinished&)>;
    const std::pair<std::string, Conversion> conversions[] = {
        {"plain", [&](auto& frame, auto& finished) { converter.Plain(colour.buffer, frame, finished); }},
        {"packed", [&](auto& frame, auto& finished) { converter.PackedAlpha(colour.buffer, frame, finished); }},
        {"alpha video",
         [&](auto& frame, auto& finished) { converter.AlphaVideo(colour.buffer, alpha.buffer, 0, frame, finished); }},
        {"mask", [&](auto& frame, auto& finished) { converter.Mask(colour.buffer, mask, frame, finished); }},
        {"still",
         [&](auto& frame, auto& finished) { converter.StillPicture(still, alpha.buffer, 0, frame, finished); }},
    };
    for (const auto& [name, convert] : conversions) {
        Frame frame(8);
        std::fill(frame.image.GetPixels(), frame.image.GetPixels() + frame.image.GetByteSize(), uint8_t{0x11});
        std::vector<uint32_t> reported;
        std::vector<std::vector<uint32_t>> rowsAtReport;
        convert(frame.image, [&](uint32_t row) {
            reported.push_back(row);
            const auto* words = reinterpret_cast<const uint32_t*>(frame.image.Row(row));
            rowsAtReport.emplace_back(words, words + 8);
        });
        EXPECT_EQ(reported, (std::vector<uint32_t>{0, 1, 2, 3})) << name;
        for (size_t i = 0; i < reported.size(); ++i) {
            for (uint32_t x = 0; x < 8; ++x) {
                EXPECT_EQ(rowsAtReport[i][x], frame.At(x, reported[i])) << name << " row " << reported[i] << " x " << x;
            }
        }
    }
}

}  // namespace
