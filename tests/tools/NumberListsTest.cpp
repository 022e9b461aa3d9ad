#include "tools/NumberLists.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace GameTools {
namespace {

TEST(ParseFloatList, StopsAtTheMaximumAndLeavesTheRestUntouched) {
    float two[2] = {7, 7};
    EXPECT_EQ(ParseFloatList("1.5, -2;3e2", two), 2u);
    EXPECT_EQ(two[0], 1.5f);
    EXPECT_EQ(two[1], -2.0f);

    float five[5] = {7, 7, 7, 7, 7};
    EXPECT_EQ(ParseFloatList("1.5, -2;3e2", five), 3u);
    EXPECT_EQ(five[0], 1.5f);
    EXPECT_EQ(five[1], -2.0f);
    EXPECT_EQ(five[2], 300.0f);
    EXPECT_EQ(five[3], 7.0f);
    EXPECT_EQ(five[4], 7.0f);
}

TEST(ParseFloatList, EachTokenGivesItsNumericBeginningOrZero) {
    struct Case {
        const char* text;
        std::vector<float> values;
    };
    const Case cases[] = {
        {"x7", {0}},       // a letter first: no numeric beginning
        {"7x 8", {7, 8}},  // letters end the number, not the token
        {"  ,,;  ", {}},   // runs of separators give nothing
        {"", {}},
        {"+.5 -.25 5.", {0.5f, -0.25f, 5}},
        {"1e 2E1 3e-1", {1, 20, 0.3f}},
        {"1e999 -1e999", {INFINITY, -INFINITY}},
        {"1-2", {1}},  // '-' extends the token
        {"0.1\t0.2\n0.3", {0.1f, 0.2f, 0.3f}},
        {"2\xE9"
         "3 4\xA0"
         "5",
         {2, 4, 5}},  // é is a letter, the no-break space separates
    };
    for (const Case& c : cases) {
        float out[6] = {-1, -1, -1, -1, -1, -1};
        ASSERT_EQ(ParseFloatList(c.text, out), c.values.size()) << c.text;
        for (std::size_t i = 0; i < c.values.size(); ++i) EXPECT_EQ(out[i], c.values[i]) << c.text << " #" << i;
        EXPECT_EQ(out[c.values.size()], -1.0f) << c.text;
    }
}

TEST(ParseUIntList, ReadsUnsignedDecimalsLikeThe32BitLibraryConversion) {
    uint32_t out[6] = {9, 9, 9, 9, 9, 9};
    EXPECT_EQ(ParseUIntList("12 007 -1 4294967295 4294967296 x", out), 6u);
    EXPECT_EQ(out[0], 12u);
    EXPECT_EQ(out[1], 7u);
    EXPECT_EQ(out[2], 4294967295u);  // a minus sign wraps
    EXPECT_EQ(out[3], 4294967295u);
    EXPECT_EQ(out[4], 4294967295u);  // out of range
    EXPECT_EQ(out[5], 0u);
}

}  // namespace
}  // namespace GameTools
