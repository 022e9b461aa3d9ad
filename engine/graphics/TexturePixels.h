#pragma once

#include <cstdint>

namespace CorvaneEngine {

class Image;

// How a device texture's uncompressed level is written from its pictures: width x height
// pixels of 4 bytes, blue, green, red, alpha, rows in the picture's order and width x 4
// bytes apart. The alpha comes from the alpha picture when there is one (its fourth byte
// when it has 32 bits, else its first), else from a 32-bit colour picture, else 255.
class TexturePixels {
public:
    // Image pixel format whose pixels are already blue, green, red, alpha (screen captures).
    static constexpr int32_t kPixelFormatBGRA = 5;

    // Writes the level into destination (width x height x 4 bytes); returns the bytes
    // written. Rows of a picture with another bit count are left unwritten.
    static uint32_t WriteLevel(const Image& colour, const Image* alpha, uint8_t* destination);
};

}  // namespace CorvaneEngine
