#pragma once

#include <cstdint>
#include <vector>

namespace CBitmapIO {

class CBitmapLoader;

// PNG pictures through libpng: palettes, low-bit greys and transparency chunks expanded,
// interlacing handled, 16-bit samples stripped to 8.
class CPngDecoder {
public:
    static bool Decode(const std::vector<uint8_t>& bytes, uint8_t defaultAlpha, CBitmapLoader& out);
};

}  // namespace CBitmapIO
