#pragma once

#include <cstdint>
#include <vector>

namespace CBitmapIO {

class CBitmapLoader;

// JPEG 2000 (JP2) pictures through OpenJPEG. One or two components are grey (the second
// the alpha), three or four are red, green, blue (the fourth the alpha). Components sized
// or subsampled unlike the picture, or deeper than 16 bits, are refused.
class CJpeg2000Decoder {
public:
    static bool Decode(const std::vector<uint8_t>& bytes, uint8_t defaultAlpha, CBitmapLoader& out);
};

}  // namespace CBitmapIO
