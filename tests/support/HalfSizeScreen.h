#pragma once

#include "engine/graphics/Image.h"
#include "tests/support/GoldenImage.h"

namespace TestSupport {

// A screen read back at half its size, each pixel the mean of four: small enough to keep as
// a reviewed picture, and still showing every object. Image rows run bottom first; the
// picture's run top-down.
inline Picture HalfSizeScreen(const CorvaneEngine::Image& screen) {
    Picture picture;
    picture.width = screen.GetWidth() / 2;
    picture.height = screen.GetHeight() / 2;
    const uint32_t bytes = screen.GetBits() / 8;
    for (uint32_t y = 0; y < picture.height; ++y) {
        const uint32_t row = screen.GetHeight() - 2 - 2 * y;
        for (uint32_t x = 0; x < picture.width; ++x) {
            uint32_t sum[3] = {0, 0, 0};
            for (uint32_t dy = 0; dy < 2; ++dy) {
                for (uint32_t dx = 0; dx < 2; ++dx) {
                    const uint8_t* pixel = screen.Row(row + dy) + (2 * x + dx) * bytes;
                    for (int c = 0; c < 3; ++c) sum[c] += pixel[c];
                }
            }
            picture.pixels.push_back(0xFF000000u | ((sum[0] + 2) / 4) << 16 | ((sum[1] + 2) / 4) << 8 |
                                     ((sum[2] + 2) / 4));
        }
    }
    return picture;
}

}  // namespace TestSupport
