/*
 * Exercises the engine's string helpers: conversion between UTF-16 and the Windows-1252 code page,
 * case changes, trimming, replacing, splitting, number text in both directions, and the error box.
 * Most tests pass in literals and compare the complete result, often starting from a non-empty
 * output so that a call which writes nothing is noticed. The code page tests derive their
 * expectations from one table of bytes and one list of undefined bytes. Float parsing is checked
 * by bits against the C library, first on chosen texts and then on random decimals from a fixed
 * seed.
 */
#include "engine/core/StringUtils.h"

#include <gtest/gtest.h>

#include <locale.h>
#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <vector>

namespace {

using namespace CorvaneEngine;

// Bytes with no character in Windows-1252. Decoding drops them, so each one moves all later
// characters down one place in the wide text.
const std::string kUndefinedBytes = "\x81\x8D\x8F\x90\x9D";

// Starts at 1 because the conversions stop at a zero. The counter is an int, since an 8-bit one
// could never reach 256 and end the loop.
std::string AllNonZeroBytes() {
    std::string bytes;
    for (int b = 1; b < 256; ++b) bytes += static_cast<char>(b);
    return bytes;
}

TEST(Windows1252, WholeByteRangeDecodesAndRoundTrips) {
    std::u16string wide = ToWideString(AllNonZeroBytes());
    ASSERT_EQ(wide.size(), 250u);  // 255 bytes less the five undefined ones
    for (char16_t unit = 1; unit < 0x80; ++unit) EXPECT_EQ(wide[unit - 1], unit);
    EXPECT_EQ(wide[0x7F], u'\u20AC');  // 0x80 euro sign
    EXPECT_EQ(wide[0x80], u'\u201A');  // 0x82, after the undefined 0x81
    EXPECT_EQ(wide[0x99], u'\u0178');  // 0x9F, after five undefined bytes
    // From 0xA0 up a byte equals its code point. Its index is 6 lower: one for the absent zero and
    // five for the undefined bytes, so 0xA0 (160) is found at 154.
    for (int b = 0xA0; b < 0x100; ++b) EXPECT_EQ(wide[b - 6], static_cast<char16_t>(b));

    std::string expected;
    for (char c : AllNonZeroBytes()) {
        if (kUndefinedBytes.find(c) == std::string::npos) expected += c;
    }
    EXPECT_EQ(ToNarrowString(wide), expected);
}

TEST(Windows1252, OnlyTheCodePagesCharactersSurviveNarrowing) {
    std::u16string everyUnit;
    // The counter is wider than char16_t, which would wrap after 0xFFFF and loop for ever. The
    // range takes in the surrogate halves, which must give nothing.
    for (char32_t unit = 1; unit <= 0xFFFF; ++unit) everyUnit += static_cast<char16_t>(unit);
    std::string narrow = ToNarrowString(everyUnit);
    // Narrowing keeps the order of the code points, not of the bytes: the euro sign, U+20AC, comes
    // after U+00FF although its byte is 0x80. Comparing as unsigned keeps bytes from 0x80 up
    // behind ASCII where char is signed.
    std::sort(narrow.begin(), narrow.end(),
              [](char a, char b) { return static_cast<unsigned char>(a) < static_cast<unsigned char>(b); });
    // Equality also shows that no two code units narrow to the same byte, since a look-alike
    // mapped to a plain letter would make the text longer.
    EXPECT_EQ(narrow, ToNarrowString(ToWideString(AllNonZeroBytes())));
    EXPECT_EQ(ToNarrowString(u"x\u0416y\U0001F600z"), "xyz");  // Cyrillic and an emoji are dropped
}

TEST(Windows1252, ConversionsStopAtZeroAndSkipUndefinedBytes) {
    // The length is passed so that the zero lies inside the string; without it the constructor
    // itself would stop there.
    EXPECT_EQ(ToWideString(std::string("ab\0cd", 5)), u"ab");
    EXPECT_EQ(ToNarrowString(std::u16string(u"ab\0cd", 5)), "ab");
    // The literal is split because a hex escape takes every hex digit after it, and the letter b
    // would become part of the number.
    EXPECT_EQ(ToWideString("a\x81"
                           "b"),
              u"ab");
    // The cast selects the pointer overload; null counts as empty text.
    EXPECT_EQ(ToWideString(static_cast<const char*>(nullptr)), u"");
    EXPECT_EQ(ToNarrowString(static_cast<const char16_t*>(nullptr)), "");
    EXPECT_EQ(ToNarrowString(u"Caf\u00e9 \u20ac"), "Caf\xE9 \x80");
}

TEST(StringCase, NarrowFollowsTheCodePage) {
    // The distance between the cases varies: 0xC0 pairs with 0xE0, 0x8A with 0x9A, and 0x9F with
    // 0xFF. The last three bytes have no partner in the code page and must stay as they are in
    // both directions.
    std::string text = "AbZ \xC0\xC9\xDE \x8A\x8C\x8E\x9F \xDF\xB5\xD7";
    ToLower(text);
    EXPECT_EQ(text, "abz \xE0\xE9\xFE \x9A\x9C\x9E\xFF \xDF\xB5\xD7");
    ToUpper(text);
    EXPECT_EQ(text, "ABZ \xC0\xC9\xDE \x8A\x8C\x8E\x9F \xDF\xB5\xD7");
    // An undefined byte survives a case change, though ToWideString would drop it.
    EXPECT_EQ(ToLowerCopy(std::string_view("MiXeD\x81")), "mixed\x81");
}

TEST(StringCase, WideLowersWholeBasicPlane) {
    // U+0130 lowers to a plain i, a single unit, and the surrogate pair at the end passes through
    // untouched.
    std::u16string text = u"ABC \u00c9 \u0416\u0419 \u0391\u03a9 \u0130 \xd83d\xde00";
    ToLower(text);
    EXPECT_EQ(text, u"abc \u00e9 \u0436\u0439 \u03b1\u03c9 i \xd83d\xde00");
    EXPECT_EQ(ToLowerCopy(std::u16string_view(u"X")), u"x");
}

TEST(StringTrim, RemovesStandardWhiteSpaceOnly) {
    std::string narrow = " \t\r\n\v\f x y \xA0 \n";
    TrimLeft(narrow);
    EXPECT_EQ(narrow, "x y \xA0 \n");
    TrimRight(narrow);
    EXPECT_EQ(narrow, "x y \xA0");  // the no-break space is not white space

    // The wide versions also strip Unicode spaces, here the ideographic space, the em space and
    // the line separator, but not the no-break space.
    std::u16string wide = u"\u3000\u2003 a b\t\u2028";
    EXPECT_EQ(TrimLeftCopy(wide), u"a b\t\u2028");
    EXPECT_EQ(TrimRightCopy(wide), u"\u3000\u2003 a b");
    EXPECT_EQ(TrimCopy(wide), u"a b");
    EXPECT_EQ(TrimCopy(u"\u00a0a\u00a0"), u"\u00a0a\u00a0");
    // Text of nothing but blanks must end up empty, with the search for a visible character
    // stopping at the end.
    std::u16string blank = u"   ";
    TrimLeft(blank);
    EXPECT_EQ(blank, u"");

    std::string padded = "--a-b--";
    TrimLeftChar('-', padded);
    EXPECT_EQ(padded, "a-b--");
    TrimRightChar('-', padded);
    EXPECT_EQ(padded, "a-b");
}

TEST(StringTrim, RemoveNonPrintableKeepsVisibleCharacters) {
    // The pieces are split where the next letter is a hex digit and would join the escape. Spaces,
    // controls, the no-break space and the undefined 0x81 go; 0xE9 and 0x80 are visible characters
    // and stay.
    std::string text =
        "a b\tc\x01"
        "d\x7F"
        "e\xA0"
        "f\x81g\xE9\x80";
    RemoveNonPrintable(text);
    EXPECT_EQ(text, "abcdefg\xE9\x80");
}

TEST(StringReplace, ReplacementIsNeverSearchedAgain) {
    std::string text = "aaa";
    // Starts at -1 so that a count left unwritten shows. The search resumes behind the inserted
    // text: three letters give three replacements and six letters, where searching the insertion
    // again would never end.
    int count = -1;
    ReplaceAll(text, "a", "aa", &count);
    EXPECT_EQ(text, "aaaaaa");
    EXPECT_EQ(count, 3);

    // An empty search text matches nowhere, and the count is set to 0 instead of keeping the
    // earlier 3.
    ReplaceAll(text, "", "x", &count);
    EXPECT_EQ(text, "aaaaaa");
    EXPECT_EQ(count, 0);

    std::u16string wide = u"a.b.c";
    ReplaceAll(wide, u".", u"..");
    EXPECT_EQ(wide, u"a..b..c");
    RemoveAll(wide, u".");
    EXPECT_EQ(wide, u"abc");

    std::string narrow = "x--y--";
    RemoveAll(narrow, "--");
    EXPECT_EQ(narrow, "xy");
}

TEST(StringReplace, NoCaseMatchesEitherCaseAndInsertsReplacementUnchanged) {
    std::string text = "ABC abc aBc";
    ReplaceAllNoCase(text, "abc", "Xabc");
    EXPECT_EQ(text, "Xabc Xabc Xabc");

    // Accented letters match across case as well, not just ASCII.
    std::u16string wide = u"\u00c9t\u00e9 \u00c9T\u00c9";
    ReplaceAllNoCase(wide, u"\u00e9t\u00e9", u"E");
    EXPECT_EQ(wide, u"E E");
}

TEST(StringSplit, PiecesBetweenDelimitersAfterTrimmingBothEnds) {
    struct Case {
        const char* text;
        std::vector<std::string> pieces;
    };
    // Delimiters at both ends are trimmed first, so ",a,,b," is split as "a,,b" and keeps its
    // empty middle piece. Text of delimiters alone gives one empty piece, while empty text gives
    // none.
    const Case cases[] = {
        {",a,,b,", {"a", "", "b"}}, {"", {}}, {"abc", {"abc"}}, {",,,", {""}}, {"a,b", {"a", "b"}},
    };
    for (const Case& c : cases) {
        // The old content must be replaced, not added to.
        std::vector<std::string> pieces = {"left over"};
        SplitString(c.text, ',', pieces);
        EXPECT_EQ(pieces, c.pieces) << c.text;
    }
}

TEST(StringPaths, WithTrailingBackslash) {
    EXPECT_EQ(WithTrailingBackslash("data\\x"), "data\\x\\");
    EXPECT_EQ(WithTrailingBackslash("data\\x\\"), "data\\x\\");
    EXPECT_EQ(WithTrailingBackslash(""), "\\");
}

TEST(NumberText, IntegersWithMinimumDigits) {
    EXPECT_EQ(IntToString(5, 2), "05");
    EXPECT_EQ(IntToString(7, 3), "007");
    // The sign is not counted among the minimum digits, and a longer number is never cut.
    EXPECT_EQ(IntToString(-7, 3), "-007");
    EXPECT_EQ(IntToString(1234, 2), "1234");
    EXPECT_EQ(IntToString(0), "0");
    // With the last argument true, zero becomes empty text; other values print as usual.
    EXPECT_EQ(IntToString(0, 0, true), "");
    EXPECT_EQ(IntToString(3, 0, true), "3");
    // The lowest int is written as a subtraction because 2147483648 does not fit an int. It has no
    // positive counterpart either, so printing by negating it would overflow.
    EXPECT_EQ(IntToString(-2147483647 - 1), "-2147483648");
    EXPECT_EQ(IntToWString(-42), u"-42");
    EXPECT_EQ(UIntToString(4294967295u), "4294967295");
    EXPECT_EQ(UIntToString(9, 4), "0009");
    EXPECT_EQ(UIntToWString(0, 0, true), u"");
    EXPECT_EQ(UShortToString(65535), "65535");
    EXPECT_EQ(UShortToWString(7), u"7");
    EXPECT_EQ(BoolToString(true), "1");
    EXPECT_EQ(BoolToString(false), "0");
}

TEST(NumberText, FloatsInFixedNotation) {
    EXPECT_EQ(FloatToString(1.0f, 6), "1.000000");
    EXPECT_EQ(FloatToString(0.95f, 4), "0.9500");
    EXPECT_EQ(FloatToString(0.7f, 6), "0.700000");
    EXPECT_EQ(FloatToString(0.7f, 0), "1");
    // -1.25 is exact in binary and so a true tie, which goes to the even digit: -1.2, not -1.3.
    EXPECT_EQ(FloatToString(-1.25f, 1), "-1.2");
    EXPECT_EQ(FloatToWString(0.5f, 2), u"0.50");
    // Far wider than any fixed buffer would have been.
    std::string huge = FloatToString(3.0e38f, 3);
    // 39 digits before the point, then the point and three decimals.
    EXPECT_EQ(huge.size(), 39u + 4u);
    EXPECT_EQ(huge.substr(0, 5), "30000");
}

TEST(TextNumbers, UnsignedParsing) {
    struct Case {
        const char* text;
        uint32_t value;
    };
    // Reading skips leading blanks, takes one sign and stops at the first character that is no
    // digit. A minus wraps modulo 2^32, so -5 gives 4294967296 - 5 = 4294967291, while a number
    // too large is held at the maximum.
    const Case cases[] = {
        {"42", 42},
        {"  +7", 7},
        {"12abc", 12},
        {"abc", 0},
        {"", 0},
        {"-1", 4294967295u},
        {"-5", 4294967291u},
        {"4294967295", 4294967295u},
        {"99999999999", 4294967295u},
        {"- 5", 0},
    };
    for (const Case& c : cases) {
        // A start value other than 0 shows that text without a number still writes 0.
        uint32_t value = 123;
        StringToUInt(c.text, value);
        EXPECT_EQ(value, c.value) << c.text;
    }
}

TEST(TextNumbers, FloatAndBoolParsing) {
    float value = -1.0f;
    StringToFloat("0.5", value);
    EXPECT_EQ(value, 0.5f);
    StringToFloat("  -2.25e1x", value);
    EXPECT_EQ(value, -22.5f);
    StringToFloat("abc", value);
    EXPECT_EQ(value, 0.0f);
    StringToFloat("1e50", value);
    EXPECT_TRUE(std::isinf(value));

    bool flag = true;
    // A flag is read as a number and is true when that is not zero, so a word reads as false.
    StringToBool("word", flag);
    EXPECT_FALSE(flag);
    StringToBool("2", flag);
    EXPECT_TRUE(flag);
    EXPECT_FALSE(ParseBool("0"));
    EXPECT_TRUE(ParseBool(" -1"));
    EXPECT_TRUE(ParseBool("99999999999"));
}

// What the C library reads from the text, in the neutral locale, as a float.
float CLibraryFloat(const std::string& text) {
    // Made on the first call and then kept. A fixed locale keeps a decimal comma in the process
    // locale from changing the reference.
    static const locale_t neutral = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
    const double number = strtod_l(text.c_str(), nullptr, neutral);
    // Converting a double beyond the float range is undefined in C++, so infinity is chosen by
    // hand.
    if (std::isfinite(number) && std::fabs(number) > FLT_MAX) return number > 0 ? HUGE_VALF : -HUGE_VALF;
    return static_cast<float>(number);
}

void ExpectSameBits(const std::string& text) {
    float value = 7.0f;
    StringToFloat(text, value);
    const float expected = CLibraryFloat(text);
    // Compares bytes because == would take -0 for 0 and would never find a NaN equal to itself.
    EXPECT_EQ(std::memcmp(&value, &expected, sizeof value), 0)
        << '"' << text << "\" gives " << value << ", not " << expected;
}

TEST(TextNumbers, FloatsAreReadBitForBitAsTheCLibraryReadsThem) {
    // Edge cases: signs and points without digits, digit counts around 15 and 16, and 16777217
    // (2^24 + 1), which lies halfway between two floats. The last number is just above FLT_MAX and
    // must become infinity.
    for (const char* text : {"0",
                             "-0",
                             "+0",
                             "-0.0",
                             "5.",
                             ".5",
                             "+.5",
                             "-.5",
                             ".",
                             "-",
                             "+",
                             "",
                             "007.250",
                             "0.1",
                             "0.3",
                             "-1.1",
                             "3.4028235",
                             "123456789012345",
                             "1234567890123456",
                             "0.000000000000001",
                             "0.0000000000000001",
                             "99999999999999.9",
                             "16777217",
                             "0.1000000000000000055511151231257827",
                             "1.2.3",
                             "1e5",
                             "0x1A",
                             "inf",
                             "-nan",
                             "12px",
                             " 1.5",
                             "1.5 ",
                             "--1",
                             "+-1",
                             "1,5",
                             "340282356779733661637539395458142568448"}) {
        ExpectSameBits(text);
    }
    // Short decimals as the data files write them: signs, leading zeros, points anywhere.
    std::mt19937 random(20261215);
    for (int i = 0; i < 20000; ++i) {
        std::string text;
        if (random() % 3 == 0) text += random() % 2 ? '-' : '+';
        const int digits = 1 + static_cast<int>(random() % 16);
        // Ranges from 0 to digits + 1. With 3 digits, 0 puts the point in front, 3 puts it at the
        // end, and 4 leaves it out.
        const int point = static_cast<int>(random() % (digits + 2));
        for (int d = 0; d < digits; ++d) {
            if (d == point) text += '.';
            text += static_cast<char>('0' + random() % 10);
        }
        if (point == digits) text += '.';
        ExpectSameBits(text);
    }
}

TEST(ErrorBox, ShowsTheTextAndGivesFalse) {
    setenv("SDL_VIDEODRIVER", "dummy", 1);  // no display: the box becomes a line on standard error
    ::testing::internal::CaptureStderr();
    EXPECT_FALSE(ShowErrorBox(u"Fatal Error", u"Caf\u00e9 closed"));
    // The text arrives as UTF-8, so the accented letter takes two bytes instead of the code page's
    // one.
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "Fatal Error: Caf\xC3\xA9 closed\n");
}

}  // namespace
