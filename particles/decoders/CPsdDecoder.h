#pragma once

#include <cstdint>
#include <vector>

#include "particles/files/CByteCursor.h"

namespace CBitmapIO {

class CBitmapLoader;

// Photoshop pictures: greyscale, indexed, RGB and CMYK at 8 or 16 bits per value, raw or
// PackBits, planes stored one after another.
class CPsdDecoder {
public:
    // Fails for a wrong header, an unsupported mode or depth, a PackBits run past its row,
    // a palette index past the palette and short data.
    static bool Decode(const std::vector<uint8_t>& bytes, uint8_t defaultAlpha, CBitmapLoader& out);

private:
    CPsdDecoder(CByteCursor& cursor, uint32_t width, uint32_t height, uint32_t valueBytes, bool packBits)
        : cursor_(cursor), width_(width), height_(height), valueBytes_(valueBytes), packBits_(packBits) {}

    // The next plane, one value per pixel.
    bool ReadPlane(std::vector<uint16_t>& plane);
    bool ReadValue(uint16_t& value);
    bool ReadPackedRow(uint16_t* row);

    CByteCursor& cursor_;
    uint32_t width_, height_, valueBytes_;
    bool packBits_;
};

}  // namespace CBitmapIO
