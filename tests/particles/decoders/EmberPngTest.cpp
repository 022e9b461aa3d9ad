// PNG pictures written here with libpng, decoded by the effect kit and compared as
// R, G, B, A bytes.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include <png.h>

#include "tests/particles/decoders/EmberBitmapDecode.h"

namespace {

using Bytes = std::vector<uint8_t>;

// The case table fills this struct by position, so the order of the fields matters there.
struct Png {
    png_uint_32 width = 1, height = 1;
    int depth = 8;
    int colourType = PNG_COLOR_TYPE_RGB;
    int interlace = PNG_INTERLACE_NONE;
    std::vector<png_color> palette;
    Bytes transparency;
    Bytes data;  // the rows as stored, each row width × pixel bytes
};

// libpng calls this with pieces of the file in order. The pointer it hands back is the one given
// to png_set_write_fn, so that must be a Bytes.
void AppendToBytes(png_structp png, png_bytep data, png_size_t length) {
    auto& out = *static_cast<Bytes*>(png_get_io_ptr(png));
    out.insert(out.end(), data, data + length);
}

// Passing no flush function would make libpng use its own, which treats the output pointer as a
// FILE.
void NoFlush(png_structp /*png*/) {}

Bytes Write(const Png& picture) {
    Bytes out;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    // With no handlers given, a libpng error prints a message and jumps back here. The test is
    // then marked as failed and the caller gets empty bytes.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        ADD_FAILURE() << "libpng could not write the picture";
        return {};
    }
    png_set_write_fn(png, &out, AppendToBytes, NoFlush);
    png_set_IHDR(png, info, picture.width, picture.height, picture.depth, picture.colourType, picture.interlace,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    if (!picture.palette.empty()) png_set_PLTE(png, info, picture.palette.data(), int(picture.palette.size()));
    // For a palette picture this is one alpha per entry, starting from entry 0; entries past the
    // end of the list stay opaque. The null pointer is the transparent colour that pictures
    // without a palette would use.
    if (!picture.transparency.empty()) {
        png_set_tRNS(png, info, picture.transparency.data(), int(picture.transparency.size()), nullptr);
    }
    // Writes the header chunks, so the palette and the transparency must have been set before it.
    png_write_info(png, info);
    // The row size is derived from the data, so the data must hold whole rows. Two 1-bit pixels
    // still take a full byte.
    const size_t rowBytes = picture.data.size() / picture.height;
    std::vector<png_bytep> rows;
    for (png_uint_32 y = 0; y < picture.height; ++y) {
        // The rows point into the picture's own data, which has to stay in place until the image
        // is written.
        rows.push_back(const_cast<png_bytep>(picture.data.data() + y * rowBytes));
    }
    // Makes the Adam7 passes itself, so interlaced pictures are given as plain full rows as well.
    png_write_image(png, rows.data());
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    return out;
}

TEST(EmberPngTest, ColourTypesDecodeToRgba) {
    struct Case {
        const char* name;
        Png picture;
        Bytes expected;
    };
    // In 1-bit grey the highest bit is the first pixel, so 0x80 is white, then black. The palette
    // case gives one alpha value for two entries: entry 0 gets 128 and entry 1 stays at 255.
    // 16-bit samples are stored high byte first, so AB CD becomes 0xAB. The interlaced case
    // expects its nine values back in reading order.
    const Case cases[] = {
        {"grey",
         {2, 1, 8, PNG_COLOR_TYPE_GRAY, PNG_INTERLACE_NONE, {}, {}, {10, 200}},
         {10, 10, 10, 255, 200, 200, 200, 255}},
        {"1-bit grey",
         {2, 1, 1, PNG_COLOR_TYPE_GRAY, PNG_INTERLACE_NONE, {}, {}, {0x80}},
         {255, 255, 255, 255, 0, 0, 0, 255}},
        {"grey with alpha",
         {2, 1, 8, PNG_COLOR_TYPE_GRAY_ALPHA, PNG_INTERLACE_NONE, {}, {}, {10, 20, 30, 40}},
         {10, 10, 10, 20, 30, 30, 30, 40}},
        {"RGB", {1, 1, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, {}, {}, {1, 2, 3}}, {1, 2, 3, 255}},
        {"RGBA", {1, 1, 8, PNG_COLOR_TYPE_RGB_ALPHA, PNG_INTERLACE_NONE, {}, {}, {1, 2, 3, 4}}, {1, 2, 3, 4}},
        {"palette with transparency",
         {2, 1, 8, PNG_COLOR_TYPE_PALETTE, PNG_INTERLACE_NONE, {{10, 20, 30}, {40, 50, 60}}, {128}, {0, 1}},
         {10, 20, 30, 128, 40, 50, 60, 255}},
        {"16-bit RGB keeps the high byte",
         {1, 1, 16, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, {}, {}, {0xAB, 0xCD, 0x12, 0x34, 0x56, 0x78}},
         {0xAB, 0x12, 0x56, 255}},
        {"interlaced",
         {3, 3, 8, PNG_COLOR_TYPE_GRAY, PNG_INTERLACE_ADAM7, {}, {}, {1, 2, 3, 4, 5, 6, 7, 8, 9}},
         {1, 1,   1, 255, 2, 2,   2, 255, 3, 3,   3, 255, 4, 4,   4, 255, 5, 5,
          5, 255, 6, 6,   6, 255, 7, 7,   7, 255, 8, 8,   8, 255, 9, 9,   9, 255}},
    };
    for (const Case& c : cases) {
        const EmberTest::Decoded d = EmberTest::Decode(Write(c.picture));
        ASSERT_TRUE(d.ok) << c.name;
        EXPECT_EQ(d.rgba, c.expected) << c.name;
    }
}

}  // namespace
