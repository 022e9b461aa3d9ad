/*
 * Checks how a colour picture and an optional alpha picture are merged into one texture level of
 * four bytes a pixel. A table gives the source pixels and the expected bytes; the loop builds 2 x
 * 1 pictures from each row and writes them into a prefilled buffer.
 */
#include "engine/graphics/TexturePixels.h"

#include <gtest/gtest.h>

#include "tests/engine/graphics/PictureTestSupport.h"

using CorvaneEngine::Image;
using CorvaneEngine::TexturePixels;
using namespace PictureTest;

TEST(TexturePixelsTest, LevelsAreWrittenBlueGreenRedAlpha) {
    struct Case {
        const char* what;
        uint32_t colourBits;
        Bytes colourPixel;
        int32_t pixelFormat;
        uint32_t alphaBits;  // 0: no alpha picture
        Bytes alphaPixel;
        Bytes expected;
    };
    // A 32-bit alpha picture supplies its fourth byte (99), an 8-bit or 24-bit one its first (55,
    // 44), and either replaces the colour picture's own alpha.
    const Case cases[] = {
        {"24-bit, opaque", 24, {10, 20, 30}, 0, 0, {}, {30, 20, 10, 255}},
        {"32-bit keeps its alpha", 32, {10, 20, 30, 40}, 0, 0, {}, {30, 20, 10, 40}},
        {"32-bit already in device order",
         32,
         {10, 20, 30, 40},
         TexturePixels::kPixelFormatBGRA,
         0,
         {},
         {10, 20, 30, 40}},
        {"grey with a 32-bit alpha picture", 8, {77}, 0, 32, {1, 2, 3, 99}, {77, 77, 77, 99}},
        {"24-bit with an 8-bit alpha picture", 24, {10, 20, 30}, 0, 8, {55}, {30, 20, 10, 55}},
        {"32-bit with an alpha picture", 32, {10, 20, 30, 40}, 0, 8, {66}, {30, 20, 10, 66}},
        {"24-bit with a 24-bit alpha picture", 24, {10, 20, 30}, 0, 24, {44, 1, 2}, {30, 20, 10, 44}},
        {"grey, opaque", 8, {77}, 0, 0, {}, {77, 77, 77, 255}},
        {"16-bit rows are left unwritten", 16, {1, 2}, 0, 0, {}, {0xEE, 0xEE, 0xEE, 0xEE}},
    };
    for (const Case& c : cases) {
        Image colour;
        colour.Create(2, 1, c.colourBits, true, 0, c.pixelFormat);
        SetPixel(colour, 0, 0, c.colourPixel);
        SetPixel(colour, 1, 0, c.colourPixel);
        Image alpha;
        if (c.alphaBits != 0) {
            alpha.Create(2, 1, c.alphaBits);
            SetPixel(alpha, 0, 0, c.alphaPixel);
            SetPixel(alpha, 1, 0, c.alphaPixel);
        }
        // The 0xEE filling makes unwritten bytes visible, which the 16-bit case relies on.
        Bytes level(8, 0xEE);
        // The size is 2 pixels x 4 bytes, returned even when nothing is written.
        EXPECT_EQ(8u, TexturePixels::WriteLevel(colour, c.alphaBits ? &alpha : nullptr, level.data())) << c.what;
        // Comparing the second pixel proves that reading and writing both move on correctly.
        EXPECT_EQ(c.expected, Bytes(level.begin() + 4, level.end())) << c.what;
    }
}
