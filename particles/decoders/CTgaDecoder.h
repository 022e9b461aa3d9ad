#pragma once

#include <cstdint>
#include <vector>

#include "particles/files/CByteCursor.h"

namespace CBitmapIO {

class CBitmapLoader;
class CFile;

// Targa pictures: grey, colour-mapped and true colour, raw or run-length, rows stored
// bottom-up or top-down and left-to-right or right-to-left.
class CTgaDecoder {
public:
    static constexpr int kHeaderSize = 18;

    // True when the stream holds a header with a pixel depth of 8, 16, 24 or 32 and a
    // non-zero size; the stream's position is kept.
    static bool IsHeader(CFile& file);
    // Decodes the whole file. Fails for short data, run-length packets or colour-map
    // indices past their ends, and unsupported depths, types or map entry sizes.
    static bool Decode(const std::vector<uint8_t>& bytes, uint8_t defaultAlpha, CBitmapLoader& out);

private:
    struct CHeader {
        uint32_t idLength, mapType, imageType, mapFirst, mapLength, mapEntrySize;
        uint32_t width, height, depth, descriptor;
    };

    CTgaDecoder(const CHeader& header, uint8_t defaultAlpha) : header_(header), defaultAlpha_(defaultAlpha) {}

    static bool ReadHeader(CByteCursor& cursor, CHeader& header);
    bool ReadColourMap(CByteCursor& cursor);
    bool ReadPixels(CByteCursor& cursor, std::vector<uint8_t>& stored);
    bool ReadPixel(CByteCursor& cursor, uint8_t* rgba) const;
    bool Convert(const uint8_t* raw, uint32_t size, uint8_t* rgba) const;
    void Place(const std::vector<uint8_t>& stored, uint8_t* pixels) const;

    CHeader header_;
    uint8_t defaultAlpha_;
    bool mapped_ = false;
    std::vector<uint8_t> map_;  // R, G, B, A per entry
};

}  // namespace CBitmapIO
