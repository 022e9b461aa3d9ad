#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

namespace CorvaneEngine {

// Number lists in attribute values and variables: runs of letters, digits, '+', '-' and
// '.' are tokens, every other character separates them. Each token becomes one value;
// scanning stops once `out` is full, and entries past the last token keep their values.
// The result is the number of values written.

// Signed decimal integers.
std::size_t ParseNumbers(std::string_view text, std::span<int32_t> out);
// Floats, from UTF-16 text.
std::size_t ParseNumbers(std::u16string_view text, std::span<float> out);

// Token conversions shared by the list scanners. Each converts the token's longest
// numeric beginning and gives 0 when there is none.
float FloatFromToken(std::string_view token);
// Saturates at the 32-bit limits.
int32_t IntFromToken(std::string_view token);
// Base 10; a '-' sign wraps modulo 2^32 and values past the range give 0xFFFFFFFF.
uint32_t UIntFromToken(std::string_view token);

// Whether a character extends a number token: a letter or digit (narrow text is
// Windows-1252), '+', '-' or '.'.
bool IsNumberTokenChar(char c);
bool IsNumberTokenChar(char16_t c);

// Calls convert(token, index) for each token of `text` until `max` values are made; gives the count.
template <typename Char, typename Convert>
std::size_t ScanNumberTokens(std::basic_string_view<Char> text, std::size_t max, Convert convert) {
    std::size_t count = 0;
    std::size_t start = 0;
    for (std::size_t i = 0; i <= text.size() && count < max; ++i) {
        const bool ends = i == text.size() || !IsNumberTokenChar(text[i]);
        if (!ends) continue;
        if (i > start) {
            convert(text.substr(start, i - start), count);
            ++count;
        }
        start = i + 1;
    }
    return count;
}

}  // namespace CorvaneEngine
