#pragma once

#include <cstdint>
#include <vector>

namespace CBitmapIO {

class CBitmapLoader;

// JPEG pictures through libjpeg; grey and three-component colour. Data that runs dry
// ends the picture as if it had its end-of-image marker.
class CJpegDecoder {
public:
    static bool Decode(const std::vector<uint8_t>& bytes, uint8_t defaultAlpha, CBitmapLoader& out);
};

}  // namespace CBitmapIO
