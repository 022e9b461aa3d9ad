#include "engine/core/Windows1252.h"

namespace CorvaneEngine {
namespace {

// Bytes 0x80 to 0x9F; 0 marks a byte the code page leaves undefined. Every other byte is
// the Unicode character of the same number.
constexpr char16_t kHighControls[32] = {
    0x20AC, 0x0000, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x0000, 0x017D, 0x0000, 0x0000, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x0000, 0x017E, 0x0178,
};

}  // namespace

bool DecodeWindows1252(unsigned char byte, char16_t& unit) {
    if (byte < 0x80 || byte >= 0xA0) {
        unit = byte;
        return true;
    }
    unit = kHighControls[byte - 0x80];
    return unit != 0;
}

bool EncodeWindows1252(char16_t unit, unsigned char& byte) {
    if (unit < 0x80 || (unit >= 0xA0 && unit <= 0xFF)) {
        byte = static_cast<unsigned char>(unit);
        return true;
    }
    if (unit < 0x100) return false;
    for (int i = 0; i < 32; ++i) {
        if (kHighControls[i] == unit) {
            byte = static_cast<unsigned char>(0x80 + i);
            return true;
        }
    }
    return false;
}

}  // namespace CorvaneEngine
