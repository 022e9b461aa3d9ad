// JFIF pictures written here with libjpeg, decoded by the effect kit and compared as R, G, B,
// A bytes within the tolerance a lossy picture allows.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include <jpeglib.h>

#include "tests/particles/decoders/EmberBitmapDecode.h"

namespace {

using Bytes = std::vector<uint8_t>;

// Half of 16 is 8, so with full-resolution colour a quadrant covers exactly one 8 × 8 JPEG block
// and no block contains an edge. Another size could bring ringing that exceeds the tolerance.
constexpr int kSide = 16;
constexpr int kTolerance = 6;

// Four flat quadrants, so the compression moves no value far.
Bytes Quadrants(int components) {
    static const uint8_t colours[4][3] = {{200, 40, 40}, {40, 200, 40}, {40, 40, 200}, {220, 220, 220}};
    Bytes pixels;
    for (int y = 0; y < kSide; ++y) {
        for (int x = 0; x < kSide; ++x) {
            // The lower half adds 2 and the right half adds 1: x = 3, y = 12 gives colour 2, the
            // blue one. A grey picture takes the first value of the colour, so its quadrants are
            // 200, 40, 40 and 220.
            const uint8_t* colour = colours[(y >= kSide / 2) * 2 + (x >= kSide / 2)];
            if (components == 1) {
                pixels.push_back(colour[0]);
            } else {
                pixels.insert(pixels.end(), colour, colour + 3);
            }
        }
    }
    return pixels;
}

Bytes WriteJfif(const Bytes& pixels, int components) {
    jpeg_compress_struct info{};
    jpeg_error_mgr errors{};
    // The error handler must be in place before the compressor is created. The standard one ends
    // the process on a fatal error, so no failure comes back to this function.
    info.err = jpeg_std_error(&errors);
    jpeg_create_compress(&info);
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    // libjpeg keeps these two addresses and allocates the buffer itself. Both values are final
    // only after jpeg_finish_compress, and the buffer is then this function's to free.
    jpeg_mem_dest(&info, &buffer, &size);
    info.image_width = kSide;
    info.image_height = kSide;
    info.input_components = components;
    info.in_color_space = components == 1 ? JCS_GRAYSCALE : JCS_RGB;
    // Reads the colour space set above and fills in the other settings, so it has to come before
    // the quality and the sampling factors, which it would otherwise overwrite.
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, 98, TRUE);
    // Full-resolution colour, so the quadrants' edges keep their colours.
    for (int c = 0; c < info.num_components; ++c) {
        info.comp_info[c].h_samp_factor = 1;
        info.comp_info[c].v_samp_factor = 1;
    }
    jpeg_start_compress(&info, TRUE);
    while (info.next_scanline < info.image_height) {
        // next_scanline is advanced by jpeg_write_scanlines, which is what ends the loop. The cast
        // is needed because libjpeg takes rows as non-const.
        JSAMPROW row = const_cast<JSAMPROW>(pixels.data() + size_t(info.next_scanline) * kSide * components);
        jpeg_write_scanlines(&info, &row, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    Bytes out(buffer, buffer + size);
    std::free(buffer);
    return out;
}

TEST(EmberJpegTest, JfifPicturesMatchTheirPixelsWithinTheTolerance) {
    for (const int components : {3, 1}) {
        const Bytes pixels = Quadrants(components);
        const Bytes file = WriteJfif(pixels, components);
        ASSERT_GE(file.size(), 4u);
        // The file starts FF D8 FF, and E0 marks a JFIF segment. A different fourth byte would
        // mean that the decoder is being tested on another kind of file.
        ASSERT_EQ(file[3], 0xE0) << "libjpeg writes a JFIF marker first";
        const EmberTest::Decoded decoded = EmberTest::Decode(file);
        ASSERT_TRUE(decoded.ok) << components;
        ASSERT_EQ(decoded.width, kSide);
        ASSERT_EQ(decoded.height, kSide);
        for (int i = 0; i < kSide * kSide; ++i) {
            for (int channel = 0; channel < 3; ++channel) {
                // A grey picture has one sample per pixel, which is expected in red, green and
                // blue alike.
                const int expected = pixels[size_t(i) * components + (components == 1 ? 0 : channel)];
                EXPECT_NEAR(decoded.rgba[size_t(i) * 4 + channel], expected, kTolerance)
                    << components << " components, pixel " << i << " channel " << channel;
            }
            EXPECT_EQ(decoded.rgba[size_t(i) * 4 + 3], 255) << "pixel " << i;
        }
    }
}

}  // namespace
