#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// Text helpers shared by the whole program. Narrow text is Windows-1252, wide text is
// UTF-16; case, white space and printability follow fixed rules for those two encodings,
// never the process locale. White space is the standard set (tab, line feed, vertical
// tab, form feed, carriage return, blank; in wide text also the Unicode spaces other
// than the no-break ones).
namespace CorvaneEngine {

// Case.
void ToLower(std::string& text);
void ToLower(std::u16string& text);
std::string ToLowerCopy(std::string_view text);
std::u16string ToLowerCopy(std::u16string_view text);
void ToUpper(std::string& text);

// Trimming.
void TrimLeft(std::string& text);
void TrimLeft(std::u16string& text);
void TrimRight(std::string& text);
void TrimRight(std::u16string& text);
// Removes every leading (trailing) repeat of the character.
void TrimLeftChar(char c, std::string& text);
void TrimRightChar(char c, std::string& text);
std::u16string TrimLeftCopy(std::u16string_view text);
std::u16string TrimRightCopy(std::u16string_view text);
std::u16string TrimCopy(std::u16string_view text);
// Keeps only visible characters: blanks, no-break spaces and control characters go.
void RemoveNonPrintable(std::string& text);

// Replacing. Each search goes on just after the inserted replacement, so replacement text
// is never searched again; an empty pattern changes nothing. The narrow form sets the
// optional counter to the number of replacements.
void ReplaceAll(std::string& text, std::string_view pattern, std::string_view replacement, int* count = nullptr);
void ReplaceAll(std::u16string& text, std::u16string_view pattern, std::u16string_view replacement);
// The same, matching the pattern without regard to case; the replacement goes in unchanged.
void ReplaceAllNoCase(std::string& text, std::string_view pattern, std::string_view replacement);
void ReplaceAllNoCase(std::u16string& text, std::u16string_view pattern, std::u16string_view replacement);
void RemoveAll(std::string& text, std::string_view pattern);
void RemoveAll(std::u16string& text, std::u16string_view pattern);

// Splitting and paths.
// Fills the list with the pieces between delimiters, after trimming delimiters off both
// ends. Two delimiters in a row give an empty piece; an empty text gives no piece.
void SplitString(std::string_view text, char delimiter, std::vector<std::string>& pieces);
// The path with one backslash appended unless it already ends in one.
std::string WithTrailingBackslash(std::string_view path);

// Narrow <-> wide. Both stop at the first zero. Bytes the code page leaves undefined are
// skipped; characters the code page cannot hold are dropped.
std::u16string ToWideString(std::string_view text);
std::u16string ToWideString(const char* text);
std::string ToNarrowString(std::u16string_view text);
std::string ToNarrowString(const char16_t* text);

// Numbers to text. With minimum digits n (or the precision flag) the number is padded with
// zeros to n digits (7 with 3 gives "007", -7 gives "-007"), and with n = 0 and the flag
// set the value 0 gives an empty text.
std::string IntToString(int32_t value, int minDigits = 0, bool precision = false);
std::u16string IntToWString(int32_t value, int minDigits = 0, bool precision = false);
std::string UIntToString(uint32_t value, int minDigits = 0, bool precision = false);
std::u16string UIntToWString(uint32_t value, int minDigits = 0, bool precision = false);
std::string UShortToString(uint16_t value);
std::u16string UShortToWString(uint16_t value);
// Fixed notation with that many decimals (no decimal point with 0).
std::string FloatToString(float value, int decimals);
std::u16string FloatToWString(float value, int decimals);
std::string BoolToString(bool value);

// Text to numbers, in the neutral number format.
// Decimal, with optional white space and sign in front; a negative number wraps as an
// unsigned 32-bit value and a number too large for 32 bits gives 4294967295.
void StringToUInt(std::string_view text, uint32_t& value);
// The leading number of the text, 0 when there is none.
void StringToFloat(std::string_view text, float& value);
// True when the leading integer of the text is not 0.
void StringToBool(std::string_view text, bool& value);
bool ParseBool(std::string_view text);

// An error message box with an OK button and no owner window; waits until it is closed.
// Always false.
bool ShowErrorBox(std::u16string_view caption, std::u16string_view text);

}  // namespace CorvaneEngine
