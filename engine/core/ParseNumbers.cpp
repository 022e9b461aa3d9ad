#include "engine/core/ParseNumbers.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <string>

namespace CorvaneEngine {

namespace {

bool IsAsciiAlnum(unsigned c) {
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

// Letters of Windows-1252 above ASCII: Š Œ Ž š œ ž Ÿ ª µ º and À to ÿ without × and ÷.
bool IsWindows1252Letter(unsigned c) {
    switch (c) {
        case 0x83: case 0x8A: case 0x8C: case 0x8E: case 0x9A: case 0x9C: case 0x9E: case 0x9F:
        case 0xAA: case 0xB5: case 0xBA:
            return true;
        default:
            return c >= 0xC0 && c != 0xD7 && c != 0xF7;
    }
}

bool IsLatin1Letter(unsigned c) {
    return c == 0xAA || c == 0xB5 || c == 0xBA || (c >= 0xC0 && c != 0xD7 && c != 0xF7);
}

// Splits off an optional sign; gives the digits part and whether the sign was '-'.
std::string_view TakeSign(std::string_view token, bool& negative) {
    negative = false;
    if (!token.empty() && (token[0] == '+' || token[0] == '-')) {
        negative = token[0] == '-';
        token.remove_prefix(1);
    }
    return token;
}

bool StartsDecimal(std::string_view digits) {
    return !digits.empty() && ((digits[0] >= '0' && digits[0] <= '9') || digits[0] == '.');
}

// The magnitude of the token's leading decimal digits, saturated just past 2^32.
uint64_t LeadingDigits(std::string_view digits) {
    constexpr uint64_t limit = uint64_t{1} << 33;
    uint64_t value = 0;
    for (char c : digits) {
        if (c < '0' || c > '9') break;
        value = value * 10 + static_cast<uint64_t>(c - '0');
        if (value > limit) value = limit;
    }
    return value;
}

float ToFloat(double value) {
    if (std::isfinite(value) && std::fabs(value) > std::numeric_limits<float>::max()) {
        return value < 0 ? -std::numeric_limits<float>::infinity() : std::numeric_limits<float>::infinity();
    }
    return static_cast<float>(value);
}

}  // namespace

bool IsNumberTokenChar(char c) {
    const unsigned byte = static_cast<unsigned char>(c);
    return IsAsciiAlnum(byte) || c == '+' || c == '-' || c == '.' || (byte >= 0x80 && IsWindows1252Letter(byte));
}

bool IsNumberTokenChar(char16_t c) {
    const unsigned unit = c;
    return IsAsciiAlnum(unit) || c == u'+' || c == u'-' || c == u'.' || (unit >= 0x80 && unit <= 0xFF && IsLatin1Letter(unit)) ||
           unit > 0xFF;
}

float FloatFromToken(std::string_view token) {
    bool negative = false;
    const std::string_view digits = TakeSign(token, negative);
    // Only decimal notation: no hexadecimal, infinity or NaN spellings.
    if (!StartsDecimal(digits)) return 0.0f;
    const bool hexPrefix = digits.size() > 1 && digits[0] == '0' && (digits[1] == 'x' || digits[1] == 'X');
    double value = 0.0;
    if (!hexPrefix) {
        const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value, std::chars_format::general);
        if (error == std::errc::result_out_of_range) {
            value = std::strtod(std::string(digits.data(), end).c_str(), nullptr);
        } else if (error != std::errc()) {
            value = 0.0;
        }
    }
    return ToFloat(negative ? -value : value);
}

int32_t IntFromToken(std::string_view token) {
    bool negative = false;
    const uint64_t magnitude = LeadingDigits(TakeSign(token, negative));
    if (negative) {
        return magnitude >= uint64_t{1} << 31 ? std::numeric_limits<int32_t>::min() : -static_cast<int32_t>(magnitude);
    }
    return magnitude > static_cast<uint64_t>(std::numeric_limits<int32_t>::max()) ? std::numeric_limits<int32_t>::max()
                                                                                  : static_cast<int32_t>(magnitude);
}

uint32_t UIntFromToken(std::string_view token) {
    bool negative = false;
    const uint64_t magnitude = LeadingDigits(TakeSign(token, negative));
    if (magnitude > std::numeric_limits<uint32_t>::max()) return std::numeric_limits<uint32_t>::max();
    const auto value = static_cast<uint32_t>(magnitude);
    return negative ? 0u - value : value;
}

std::size_t ParseNumbers(std::string_view text, std::span<int32_t> out) {
    return ScanNumberTokens(text, out.size(), [&](std::string_view token, std::size_t index) { out[index] = IntFromToken(token); });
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
