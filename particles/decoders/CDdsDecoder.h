#pragma once

#include <cstdint>
#include <vector>

namespace CBitmapIO {

class CBitmapLoader;
class CByteCursor;

// DirectDraw surfaces: DXT1 to DXT5 blocks, or uncompressed pixels described by a bit
// count and channel masks. Every mip level must be present; only the first is decoded.
class CDdsDecoder {
public:
    static constexpr int kHeaderSize = 128;

    // Fails for a wrong header, an unknown code, a linear size short of the first level,
    // a bit count other than 8, 16, 24 or 32, a zero channel mask or short data.
    static bool Decode(const std::vector<uint8_t>& bytes, CBitmapLoader& out);

private:
    struct CHeader {
        uint32_t flags, height, width, linearSize, mipCount;
        uint32_t formatFlags, fourCC, bitCount, masks[4];
    };

    static bool ReadHeader(CByteCursor& cursor, CHeader& header);
    // Bytes of every level; 0 when the header describes no data this decoder reads.
    static uint64_t LevelSize(const CHeader& header, uint64_t width, uint64_t height);
    static bool DecodeUncompressed(const CHeader& header, const uint8_t* data, CBitmapLoader& out);
    static bool DecodeBlocks(const CHeader& header, const uint8_t* data, CBitmapLoader& out);
};

}  // namespace CBitmapIO
