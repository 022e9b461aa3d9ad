/*
 * Checks from a table that the first two numbers become x and y, a third is ignored, and empty
 * text gives zero for both.
 */
#include "tools/ParseVector2.h"

#include <gtest/gtest.h>

namespace {

TEST(ParseVector2, FirstTwoNumbersMissingOnesStayZero) {
    struct Case {
        const char* text;
        float x;
        float y;
    };
    const Case cases[] = {{"0.5", 0.5f, 0.0f}, {"3, -4", 3.0f, -4.0f}, {"1 2 3", 1.0f, 2.0f}, {"", 0.0f, 0.0f}};
    for (const Case& c : cases) {
        CorvaneEngine::Vector2 v = GameTools::ParseVector2(c.text);
        EXPECT_EQ(v.x, c.x) << c.text;
        EXPECT_EQ(v.y, c.y) << c.text;
    }
}

}  // namespace
