/*
 * Converts, trims, replaces, splits and formats text, both as narrow Windows-1252 strings and as
 * 16-bit strings. Narrow case changes go through the 16-bit unit of each byte and back, so both
 * kinds of text follow the same case tables. Trimming and replacing are written once as templates
 * and used for both kinds. Numbers are formatted as narrow text and widened afterwards. The only
 * state kept between calls is a pair of locale objects, made on first use.
 */
#include "engine/core/StringUtils.h"

#include "engine/core/Windows1252.h"
#include "platform/system/MessageBox.h"
#include "platform/system/Utf8.h"

#include <locale.h>
#include <cerrno>
#include <cfloat>
#include <charconv>
#include <clocale>
#include <cmath>
#include <cstdlib>
#include <cwctype>

namespace CorvaneEngine {
namespace {

// Unicode case and space tables of the C library, through a locale object of our own so
// that nothing depends on the process locale.
locale_t UnicodeLocale() {
    // Made once and kept for the whole run. newlocale can return null; the callers then fall back
    // to the functions that follow the process locale.
    static const locale_t locale = newlocale(LC_ALL_MASK, "C.UTF-8", static_cast<locale_t>(nullptr));
    return locale;
}

// In the "C" locale the decimal separator is a point, whatever the process locale uses.
locale_t NeutralNumberLocale() {
    static const locale_t locale = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
    return locale;
}

// Up to 15 decimal digits the digits form an integer below 2^53, and ten to the power of
// up to 15 is a double too, so one division rounds the quotient exactly as strtod rounds
// the text.
constexpr int kMaxExactDigits = 15;
// Indexed by the number of digits after the point, which cannot exceed the 15 digits allowed in
// all.
constexpr double kPowersOfTen[kMaxExactDigits + 1] = {1e0, 1e1, 1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                                      1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};

// Text that is nothing but a sign, digits and at most one point, with 1 to 15 digits in
// all (the form of nearly every number in the data files): its value, as strtod reads it.
// False for any other text, which strtod then reads.
bool ReadShortDecimal(std::string_view text, double& number) {
    std::size_t i = 0;
    const bool negative = !text.empty() && text[0] == '-';
    if (!text.empty() && (text[0] == '-' || text[0] == '+')) i = 1;
    // The point is left out of the integer and put back by the division: "-12.50" gives mantissa
    // 1250 with 2 fraction digits, 1250 / 100 = 12.5, then -12.5.
    uint64_t mantissa = 0;
    int digits = 0;
    int fractionDigits = 0;
    bool point = false;
    for (; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '.' && !point) {
            point = true;
            continue;
        }
        // A second point, a space, an exponent or a sixteenth digit ends the attempt with `number`
        // untouched. Leading zeros count as digits too.
        if (c < '0' || c > '9' || ++digits > kMaxExactDigits) return false;
        mantissa = mantissa * 10 + static_cast<uint64_t>(c - '0');
        if (point) ++fractionDigits;
    }
    // Empty text, a lone sign and a lone point get this far without a digit.
    if (digits == 0) return false;
    const double magnitude = static_cast<double>(mantissa) / kPowersOfTen[fractionDigits];
    // The sign is applied to the double, because an integer zero could not carry it: "-0" gives
    // -0.0, as strtod does.
    number = negative ? -magnitude : magnitude;
    return true;
}

// Half of a surrogate pair is no character by itself, so the case functions leave it alone, and
// characters above 0xFFFF keep their case.
bool IsSurrogate(char16_t unit) { return unit >= 0xD800 && unit <= 0xDFFF; }

// One unit always becomes exactly one unit, and a partner above 0xFFFF is refused. Changing case
// therefore never changes a string's length, which ReplaceAllNoCase depends on.
char16_t LowerUnit(char16_t unit) {
    if (IsSurrogate(unit)) return unit;
    locale_t locale = UnicodeLocale();
    wint_t lower = locale != nullptr ? towlower_l(unit, locale) : std::towlower(unit);
    return lower <= 0xFFFF ? static_cast<char16_t>(lower) : unit;
}

char16_t UpperUnit(char16_t unit) {
    if (IsSurrogate(unit)) return unit;
    locale_t locale = UnicodeLocale();
    wint_t upper = locale != nullptr ? towupper_l(unit, locale) : std::towupper(unit);
    return upper <= 0xFFFF ? static_cast<char16_t>(upper) : unit;
}

bool IsWideSpace(char16_t unit) {
    locale_t locale = UnicodeLocale();
    return locale != nullptr ? iswspace_l(unit, locale) != 0 : std::iswspace(unit) != 0;
}

// The range covers the codes 9 to 13, from tab to carriage return. Zero is no space, so a scan
// over terminated text stops at its end.
bool IsNarrowSpace(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

// A byte's case partner within the code page; the byte itself when it has none there.
char MapNarrowCase(char c, char16_t (*mapUnit)(char16_t)) {
    char16_t unit;
    unsigned char mapped;
    if (!DecodeWindows1252(static_cast<unsigned char>(c), unit)) return c;
    // The partner may lie outside the code page. 0xFF (U+00FF) has the upper case U+0178, which is
    // byte 0x9F; 0xB5 has the upper case U+039C, which has no byte, so 0xB5 stays.
    if (!EncodeWindows1252(mapUnit(unit), mapped)) return c;
    return static_cast<char>(mapped);
}

// The space, the delete character 0x7F, the no-break space 0xA0 and bytes that do not decode all
// count as not graphic.
bool IsNarrowGraphic(char c) {
    unsigned char byte = static_cast<unsigned char>(c);
    char16_t unit;
    return byte > 0x20 && byte != 0x7F && byte != 0xA0 && DecodeWindows1252(byte, unit);
}

template <typename String, typename IsSpace>
void TrimLeftWhere(String& text, IsSpace isSpace) {
    // The whole run is measured first and erased in one go; text made only of such characters ends
    // up empty.
    size_t first = 0;
    while (first < text.size() && isSpace(text[first])) ++first;
    text.erase(0, first);
}

template <typename String, typename IsSpace>
void TrimRightWhere(String& text, IsSpace isSpace) {
    // `end` is one past the last character kept, so `end - 1` is read only while `end` is above
    // zero.
    size_t end = text.size();
    while (end > 0 && isSpace(text[end - 1])) --end;
    text.erase(end);
}

// The caller names String, which selects the matching overload of a function such as ToLower and
// lets a lambda without captures convert to the pointer.
template <typename String, typename View>
String ChangedCopy(View text, void (*change)(String&)) {
    String copy(text);
    change(copy);
    return copy;
}

// Replaces every match of the pattern in `searched` (which may be a lower-cased twin of
// `text`) in both strings; the search resumes after the inserted replacement.
template <typename String, typename View>
int ReplaceMatches(String& text, String* searched, View pattern, View replacement) {
    // An empty pattern is found at every position, so the loop below would never end.
    if (pattern.empty()) return 0;
    String& haystack = searched != nullptr ? *searched : text;
    int count = 0;
    size_t position = 0;
    // Replacing "a" by "aa" in "aba" gives "aaba" and goes on at 2, then finds the "a" at 3 and
    // gives "aabaa": two matches, with no inserted text searched again. Neither view may point
    // into `text`, whose characters change during the loop.
    while ((position = haystack.find(pattern, position)) != String::npos) {
        text.replace(position, pattern.size(), replacement);
        // The twin gets the same edit, so that an offset found in it still fits `text`.
        if (searched != nullptr) searched->replace(position, pattern.size(), replacement);
        position += replacement.size();
        ++count;
    }
    return count;
}

std::string PaddedDigits(bool negative, uint64_t magnitude, int minDigits, bool precision) {
    if (minDigits < 0) minDigits = 0;
    // As in printf, zero with an explicit precision of 0 prints nothing; without `precision` it
    // prints "0".
    if (magnitude == 0 && minDigits == 0 && precision) return std::string();
    // The largest 64-bit value has 20 digits, so to_chars cannot run out of room.
    char digits[24];
    auto result = std::to_chars(digits, digits + sizeof digits, magnitude);
    std::string text(digits, result.ptr);
    // The sign is added after the padding and does not count as a digit: -5 with at least 3 digits
    // becomes "005", then "-005".
    if (text.size() < static_cast<size_t>(minDigits)) text.insert(0, minDigits - text.size(), '0');
    if (negative) text.insert(0, 1, '-');
    return text;
}

}  // namespace

void ToLower(std::string& text) {
    for (char& c : text) c = MapNarrowCase(c, LowerUnit);
}

void ToLower(std::u16string& text) {
    for (char16_t& unit : text) unit = LowerUnit(unit);
}

std::string ToLowerCopy(std::string_view text) { return ChangedCopy<std::string>(text, ToLower); }

std::u16string ToLowerCopy(std::u16string_view text) { return ChangedCopy<std::u16string>(text, ToLower); }

void ToUpper(std::string& text) {
    for (char& c : text) c = MapNarrowCase(c, UpperUnit);
}

void TrimLeft(std::string& text) { TrimLeftWhere(text, IsNarrowSpace); }
void TrimLeft(std::u16string& text) { TrimLeftWhere(text, IsWideSpace); }
void TrimRight(std::string& text) { TrimRightWhere(text, IsNarrowSpace); }
void TrimRight(std::u16string& text) { TrimRightWhere(text, IsWideSpace); }

void TrimLeftChar(char c, std::string& text) {
    TrimLeftWhere(text, [c](char x) { return x == c; });
}

void TrimRightChar(char c, std::string& text) {
    TrimRightWhere(text, [c](char x) { return x == c; });
}

std::u16string TrimLeftCopy(std::u16string_view text) { return ChangedCopy<std::u16string>(text, TrimLeft); }

std::u16string TrimRightCopy(std::u16string_view text) { return ChangedCopy<std::u16string>(text, TrimRight); }

std::u16string TrimCopy(std::u16string_view text) {
    return ChangedCopy<std::u16string>(text, [](std::u16string& copy) {
        TrimRight(copy);
        TrimLeft(copy);
    });
}

// Spaces, tabs and line breaks go as well, so the words of a text run together.
void RemoveNonPrintable(std::string& text) {
    std::erase_if(text, [](char c) { return !IsNarrowGraphic(c); });
}

void ReplaceAll(std::string& text, std::string_view pattern, std::string_view replacement, int* count) {
    int replaced = ReplaceMatches<std::string, std::string_view>(text, nullptr, pattern, replacement);
    // Written even when nothing matched, as 0.
    if (count != nullptr) *count = replaced;
}

void ReplaceAll(std::u16string& text, std::u16string_view pattern, std::u16string_view replacement) {
    ReplaceMatches<std::u16string, std::u16string_view>(text, nullptr, pattern, replacement);
}

void ReplaceAllNoCase(std::string& text, std::string_view pattern, std::string_view replacement) {
    // Matches are looked up in the lowered twin while `text` is edited alongside, so the parts
    // around a match keep their case: "abc" replaced by "Q" turns "xABCx" into "xQx".
    std::string lowered = ToLowerCopy(text);
    std::string loweredPattern = ToLowerCopy(pattern);
    ReplaceMatches<std::string, std::string_view>(text, &lowered, loweredPattern, replacement);
}

void ReplaceAllNoCase(std::u16string& text, std::u16string_view pattern, std::u16string_view replacement) {
    std::u16string lowered = ToLowerCopy(text);
    std::u16string loweredPattern = ToLowerCopy(pattern);
    ReplaceMatches<std::u16string, std::u16string_view>(text, &lowered, loweredPattern, replacement);
}

void RemoveAll(std::string& text, std::string_view pattern) { ReplaceAll(text, pattern, std::string_view()); }

void RemoveAll(std::u16string& text, std::u16string_view pattern) { ReplaceAll(text, pattern, std::u16string_view()); }

void SplitString(std::string_view text, char delimiter, std::vector<std::string>& pieces) {
    // `text` must not view a string inside `pieces`, which is emptied before `text` is read. Empty
    // text leaves the list empty.
    pieces.clear();
    if (text.empty()) return;
    std::string trimmed(text);
    TrimLeftChar(delimiter, trimmed);
    TrimRightChar(delimiter, trimmed);
    size_t start = 0;
    size_t found;
    while ((found = trimmed.find(delimiter, start)) != std::string::npos) {
        pieces.push_back(trimmed.substr(start, found - start));
        start = found + 1;
    }
    // Delimiters at both ends are trimmed, but inner ones side by side give empty pieces: ",a,,b,"
    // yields "a", "" and "b". Text of delimiters alone yields one empty piece.
    pieces.push_back(trimmed.substr(start));
}

std::string WithTrailingBackslash(std::string_view path) {
    std::string result(path);
    // back() needs a character, so the empty path is tested first; it becomes a single backslash.
    if (result.empty() || result.back() != '\\') result += '\\';
    return result;
}

std::u16string ToWideString(std::string_view text) {
    std::u16string wide;
    wide.reserve(text.size());
    for (char c : text) {
        // The text ends at its first zero, even when the view goes on.
        if (c == '\0') break;
        char16_t unit;
        // A byte that does not decode is dropped, so the result can be shorter than the text.
        if (DecodeWindows1252(static_cast<unsigned char>(c), unit)) wide += unit;
    }
    return wide;
}

std::u16string ToWideString(const char* text) {
    // A view cannot be built from a null pointer, so null is caught here and gives an empty
    // string.
    return text != nullptr ? ToWideString(std::string_view(text)) : std::u16string();
}

std::string ToNarrowString(std::u16string_view text) {
    std::string narrow;
    narrow.reserve(text.size());
    for (char16_t unit : text) {
        if (unit == 0) break;
        unsigned char byte;
        // A character without a byte in the code page is left out, with no substitute in its
        // place.
        if (EncodeWindows1252(unit, byte)) narrow += static_cast<char>(byte);
    }
    return narrow;
}

std::string ToNarrowString(const char16_t* text) {
    return text != nullptr ? ToNarrowString(std::u16string_view(text)) : std::string();
}

std::string IntToString(int32_t value, int minDigits, bool precision) {
    // Widened before the negation, because the opposite of -2147483648 does not fit in 32 bits.
    uint64_t magnitude = value < 0 ? static_cast<uint64_t>(-static_cast<int64_t>(value)) : static_cast<uint64_t>(value);
    return PaddedDigits(value < 0, magnitude, minDigits, precision);
}

std::u16string IntToWString(int32_t value, int minDigits, bool precision) {
    return ToWideString(IntToString(value, minDigits, precision));
}

std::string UIntToString(uint32_t value, int minDigits, bool precision) {
    return PaddedDigits(false, value, minDigits, precision);
}

std::u16string UIntToWString(uint32_t value, int minDigits, bool precision) {
    return ToWideString(UIntToString(value, minDigits, precision));
}

std::string UShortToString(uint16_t value) { return UIntToString(value); }

std::u16string UShortToWString(uint16_t value) { return UIntToWString(value); }

std::string FloatToString(float value, int decimals) {
    if (decimals < 0) decimals = 6;  // as printf does with a negative precision
    // The widest fixed-notation double has 309 integer digits.
    std::string text(320 + static_cast<size_t>(decimals), '\0');
    // to_chars ignores the locale, so the separator is a point: 0.5 with 2 decimals gives "0.50".
    auto result = std::to_chars(text.data(), text.data() + text.size(), static_cast<double>(value),
                                std::chars_format::fixed, decimals);
    text.resize(static_cast<size_t>(result.ptr - text.data()));
    return text;
}

std::u16string FloatToWString(float value, int decimals) { return ToWideString(FloatToString(value, decimals)); }

std::string BoolToString(bool value) { return value ? "1" : "0"; }

void StringToUInt(std::string_view text, uint32_t& value) {
    // A view need not end in a zero, but the scan and strtoull both rely on one.
    std::string terminated(text);
    const char* digits = terminated.c_str();
    while (IsNarrowSpace(*digits)) ++digits;
    bool negative = *digits == '-';
    if (*digits == '-' || *digits == '+') ++digits;
    // strtoull would accept spaces and a sign of its own, so text such as "+-5" or "- 5" is caught
    // here and gives 0.
    if (*digits < '0' || *digits > '9') {
        value = 0;
        return;
    }
    // strtoull sets errno on overflow but does not clear it on success, so an old ERANGE would
    // look like a new one.
    errno = 0;
    unsigned long long magnitude = std::strtoull(digits, nullptr, 10);
    // Too large a number is held at 4294967295, also when it has a minus sign.
    if (errno == ERANGE || magnitude > UINT32_MAX) {
        value = UINT32_MAX;
        return;
    }
    uint32_t result = static_cast<uint32_t>(magnitude);
    // A negative number wraps around modulo 2^32: "-1" gives 4294967295.
    value = negative ? 0u - result : result;
}

void StringToFloat(std::string_view text, float& value) {
    double number = 0.0;
    // Text that is not a short plain number, such as "1e5" or " 2", takes the slower way through
    // strtod.
    if (!ReadShortDecimal(text, number)) {
        std::string terminated(text);
        locale_t locale = NeutralNumberLocale();
        number = locale != nullptr ? strtod_l(terminated.c_str(), nullptr, locale)
                                   : std::strtod(terminated.c_str(), nullptr);
    }
    // Converting a finite double beyond the float range is undefined in C++, so such a value
    // becomes an infinity of its sign: "1e39" gives plus infinity.
    if (std::isfinite(number) && std::fabs(number) > FLT_MAX) {
        value = number > 0 ? HUGE_VALF : -HUGE_VALF;
    } else {
        value = static_cast<float>(number);
    }
}

void StringToBool(std::string_view text, bool& value) { value = ParseBool(text); }

bool ParseBool(std::string_view text) {
    std::string terminated(text);
    // Only a leading whole number counts: "1" and "-2" are true, while "0", "0.5", "true" and
    // empty text are false.
    return std::strtoll(terminated.c_str(), nullptr, 10) != 0;
}

// The result is always false, so a failing function can show the box and return in one statement.
bool ShowErrorBox(std::u16string_view caption, std::u16string_view text) {
    Platform::ShowMessageBox(Platform::MessageBoxKind::Error, Platform::ToUtf8(caption), Platform::ToUtf8(text));
    return false;
}

}  // namespace CorvaneEngine
