/*
 * Converts one picture level to 4-byte pixels in the caller's buffer. Where the alpha comes from
 * is settled once for the whole level, and the rows are then copied or converted one at a time.
 */
#include "engine/graphics/TexturePixels.h"

#include <cstring>

#include "engine/graphics/Image.h"

namespace CorvaneEngine {

uint32_t TexturePixels::WriteLevel(const Image& colour, const Image* alpha, uint8_t* destination) {
    const uint32_t width = colour.GetWidth();
    const uint32_t height = colour.GetHeight();
    const uint32_t step = colour.GetBytesPerPixel();
    const size_t rowBytes = static_cast<size_t>(width) * 4;
    if (!colour.HasPixels()) return 0;
    // An alpha picture smaller than the colour picture on either side is ignored, and a larger one
    // is not scaled: for a 32 x 32 level, a 64 x 64 alpha gives the first 32 pixels of its first
    // 32 rows.
    const bool withAlpha =
        alpha != nullptr && alpha->HasPixels() && alpha->GetWidth() >= width && alpha->GetHeight() >= height;
    const uint32_t alphaStep = withAlpha ? alpha->GetBytesPerPixel() : 0;
    const uint32_t alphaByte = alphaStep == 4 ? 3 : 0;
    for (uint32_t y = 0; y < height; ++y) {
        const uint8_t* in = colour.Row(y);
        uint8_t* out = destination + y * rowBytes;
        const uint8_t* alphaRow = withAlpha ? alpha->Row(y) + alphaByte : nullptr;
        // These pixels already have the output's byte order and carry their own alpha, so the row
        // is copied whole.
        if (step == 4 && !withAlpha && colour.GetPixelFormat() == kPixelFormatBGRA) {
            std::memcpy(out, in, rowBytes);
            continue;
        }
        if (step != 1 && step != 3 && step != 4) continue;
        for (uint32_t x = 0; x < width; ++x, in += step, out += 4) {
            if (step == 1) {
                out[0] = out[1] = out[2] = in[0];
            } else {
                // The first and third bytes change places: 10, 20, 30 becomes 30, 20, 10.
                out[0] = in[2];
                out[1] = in[1];
                out[2] = in[0];
            }
            out[3] = withAlpha ? alphaRow[x * alphaStep] : step == 4 ? in[3] : 255;
        }
    }
    return static_cast<uint32_t>(rowBytes * height);
}

}  // namespace CorvaneEngine
