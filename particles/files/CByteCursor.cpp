/*
 * Loads the remainder of a stream into one vector for parsing in memory.
 */
#include "particles/files/CByteCursor.h"

#include "particles/CBitmapFile.h"

namespace CBitmapIO {

std::vector<uint8_t> CByteCursor::ReadRest(CFile& file) {
    const int start = file.Tell();
    const int length = file.GetLength();
    if (start < 0 || length <= start) return {};
    std::vector<uint8_t> bytes(static_cast<size_t>(length - start));
    const int read = file.Read(bytes.data(), static_cast<int>(bytes.size()));
    // After a short read only the bytes that arrived are kept.
    bytes.resize(static_cast<size_t>(read < 0 ? 0 : read));
    return bytes;
}

}  // namespace CBitmapIO
