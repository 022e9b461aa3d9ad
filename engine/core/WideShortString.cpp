/*
 * Converts between UTF-16 text in memory and counted, zero-ended little-endian units in a binary
 * file. Both directions go through a byte buffer, so the result does not depend on the machine's
 * byte order.
 */
#include "engine/core/WideShortString.h"

#include <cstdint>

namespace GameFramework {

void ReadWideString(CorvaneEngine::FileBinary& file, std::u16string& text) {
    uint8_t count = 0;
    file.Read(&count, 1, 1);
    // Room for the largest count: 255 units take 510 bytes.
    unsigned char bytes[2 * 256];
    file.Read(bytes, 2, count);
    text.clear();
    for (uint8_t i = 0; i < count; ++i) {
        // Low byte first: 0x41, 0x04 gives 0x0441.
        auto unit = static_cast<char16_t>(bytes[2 * i] | bytes[2 * i + 1] << 8);
        if (unit == 0) break;
        text += unit;
    }
    if (text.size() > CorvaneEngine::FileBinary::kMaxShortStringLength) file.ThrowUnendedShortString();
}

void WriteWideString(CorvaneEngine::FileBinary& file, std::u16string_view text) {
    // Has to come before the cast: 255 units plus the zero make 256, which would wrap to a count
    // of 0.
    file.CheckShortStringLength(text.size());
    auto count = static_cast<uint8_t>(text.size() + 1);
    std::string units;
    for (char16_t unit : text) {
        units += static_cast<char>(unit & 0xff);
        units += static_cast<char>(unit >> 8);
    }
    units.append(2, '\0');
    file.Write(&count, 1, 1);
    file.Write(units.data(), 2, count);
}

}  // namespace GameFramework
