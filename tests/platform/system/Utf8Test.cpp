/*
 * Checks the UTF-8 and UTF-16 conversions against fixed strings: valid text survives the round
 * trip, and malformed input gives U+FFFD.
 */
#include "platform/system/Utf8.h"

#include <gtest/gtest.h>

namespace {

TEST(Utf8, RoundTripsEveryPlane) {
    // One character for each UTF-8 length from 1 to 4 bytes; the last is a surrogate pair in
    // UTF-16.
    const std::u16string text = u"a\u00e9\u20ac\U0001F600z";
    EXPECT_EQ(Platform::ToUtf8(text), "a\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80z");
    EXPECT_EQ(Platform::FromUtf8(Platform::ToUtf8(text)), text);
}

TEST(Utf8, MalformedInputBecomesReplacementCharacters) {
    struct Case {
        std::string bytes;
        std::u16string expected;
    };
    // "\xC3" and "a" are separate literals because a hex escape would take the a as another digit.
    const Case cases[] = {
        {"\xC3", u"\uFFFD"},  // truncated sequence at the end
        {"\xC3"
         "a",
         u"\uFFFDa"},                             // continuation byte missing
        {"\xC0\xAF", u"\uFFFD\uFFFD"},            // overlong form
        {"\xED\xA0\x80", u"\uFFFD\uFFFD\uFFFD"},  // encoded surrogate
        {"\xFF", u"\uFFFD"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Platform::FromUtf8(c.bytes), c.expected) << c.bytes.size();
    }
    // A high surrogate without its low half becomes EF BF BD, which is U+FFFD.
    EXPECT_EQ(Platform::ToUtf8(std::u16string(1, u'\xD800')), "\xEF\xBF\xBD");
}

}  // namespace
