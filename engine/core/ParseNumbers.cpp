#include "engine/core/ParseNumbers.h"

#include <locale.h>
#include <algorithm>
#include <clocale>
#include <cwctype>
#include <limits>
#include <string>

#include "engine/core/StringUtils.h"
#include "engine/core/Windows1252.h"

namespace CorvaneEngine {

namespace {

bool IsAsciiAlnum(char16_t c) {
    return (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
}

// Letters and digits beyond ASCII by the Unicode tables of the C library, through a
// locale object of our own so that nothing depends on the process locale.
bool IsUnicodeAlnum(char16_t c) {
    static const locale_t locale = newlocale(LC_ALL_MASK, "C.UTF-8", static_cast<locale_t>(nullptr));
    return locale != nullptr && iswalnum_l(c, locale) != 0;
}

// The magnitude of the leading decimal digits after an optional sign, saturated just
// past the 32-bit range.
uint64_t LeadingMagnitude(std::string_view token, bool& negative) {
    constexpr uint64_t limit = uint64_t{1} << 33;
    negative = !token.empty() && token[0] == '-';
    if (!token.empty() && (token[0] == '+' || token[0] == '-')) token.remove_prefix(1);
    uint64_t value = 0;
    for (char c : token) {
        if (c < '0' || c > '9') break;
        value = std::min(value * 10 + static_cast<uint64_t>(c - '0'), limit);
    }
    return value;
}

}  // namespace

bool IsNumberTokenChar(char16_t c) {
    return IsAsciiAlnum(c) || c == u'+' || c == u'-' || c == u'.' || (c >= 0x80 && IsUnicodeAlnum(c));
}

bool IsNumberTokenChar(char c) {
    if (static_cast<unsigned char>(c) < 0x80) return IsAsciiAlnum(c) || c == '+' || c == '-' || c == '.';
    char16_t unit = 0;
    return DecodeWindows1252(static_cast<unsigned char>(c), unit) && IsNumberTokenChar(unit);
}

float FloatFromToken(std::string_view token) {
    float value = 0.0f;
    StringToFloat(token, value);
    return value;
}

uint32_t UIntFromToken(std::string_view token) {
    uint32_t value = 0;
    StringToUInt(token, value);
    return value;
}

int32_t IntFromToken(std::string_view token) {
    bool negative = false;
    const uint64_t magnitude = LeadingMagnitude(token, negative);
    if (negative) {
        return magnitude >= uint64_t{1} << 31 ? std::numeric_limits<int32_t>::min() : -static_cast<int32_t>(magnitude);
    }
    return static_cast<int32_t>(std::min<uint64_t>(magnitude, std::numeric_limits<int32_t>::max()));
}

std::size_t ParseNumbers(std::string_view text, std::span<int32_t> out) {
    return ScanNumberTokens(text, out.size(),
                            [&](std::string_view token, std::size_t index) { out[index] = IntFromToken(token); });
}

std::size_t ParseNumbers(std::u16string_view text, std::span<float> out) {
    return ScanNumberTokens(text, out.size(), [&](std::u16string_view token, std::size_t index) {
        // Units outside ASCII never belong to a number; they end its numeric beginning.
        std::string narrow(token.size(), '\0');
        for (std::size_t i = 0; i < token.size(); ++i) {
            narrow[i] = token[i] < 0x80 ? static_cast<char>(token[i]) : '?';
        }
        out[index] = FloatFromToken(narrow);
    });
}

}  // namespace CorvaneEngine
