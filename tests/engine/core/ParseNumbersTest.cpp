/*
 * Checks that numbers are read from narrow and wide text into a fixed array, with the count of
 * filled slots returned. The arrays start at 9, so a slot that was not written can be seen.
 */
#include "engine/core/ParseNumbers.h"

#include <gtest/gtest.h>

namespace CorvaneEngine {
namespace {

TEST(ParseNumbers, SignedIntegersFromNarrowText) {
    int32_t out[5] = {9, 9, 9, 9, 9};
    EXPECT_EQ(ParseNumbers("10,-3 +4 2.9", out), 4u);
    EXPECT_EQ(out[0], 10);
    EXPECT_EQ(out[1], -3);
    EXPECT_EQ(out[2], 4);
    // The fraction of 2.9 is cut off, not rounded.
    EXPECT_EQ(out[3], 2);
    EXPECT_EQ(out[4], 9);

    int32_t limits[2] = {};
    EXPECT_EQ(ParseNumbers("99999999999 -99999999999", limits), 2u);
    // Values too large for 32 bits stop at the nearest limit instead of wrapping.
    EXPECT_EQ(limits[0], INT32_MAX);
    EXPECT_EQ(limits[1], INT32_MIN);
}

TEST(ParseNumbers, FloatsFromWideText) {
    float out[4] = {9, 9, 9, 9};
    // A letter beyond ASCII makes a token without a number; the euro sign separates.
    EXPECT_EQ(ParseNumbers(u"0.5; -1 \u00E9\u20AC2e1", out), 4u);
    EXPECT_EQ(out[0], 0.5f);
    EXPECT_EQ(out[1], -1.0f);
    // The token without a number still takes a slot, as 0.
    EXPECT_EQ(out[2], 0.0f);
    EXPECT_EQ(out[3], 20.0f);

    float one[1] = {9};
    EXPECT_EQ(ParseNumbers(std::u16string_view(u""), one), 0u);
    EXPECT_EQ(one[0], 9.0f);
}

}  // namespace
}  // namespace CorvaneEngine
