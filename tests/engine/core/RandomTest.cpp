/*
 * Checks the random generator against known draws and at the ends of its ranges. All functions
 * draw from one shared seed, so each test sets it first and the order of calls decides the
 * expected values.
 */
#include "engine/core/Random.h"

#include <gtest/gtest.h>

#include <climits>

namespace {

using namespace CorvaneEngine;

// Seeds whose next value is 0 and 32767.
constexpr uint32_t kSeedBeforeZero = 0x25D60FE5u;
constexpr uint32_t kSeedBeforeMaximum = 0x4D110FE5u;

class RandomTest : public ::testing::Test {
protected:
    // The seed outlives a test, so it is put back for whatever runs next.
    void TearDown() override { SetRandomSeed(kInitialRandomSeed); }
};

TEST_F(RandomTest, EngineSeedGivesTheKnownSequence) {
    SetRandomSeed(kEngineRandomSeed);
    const uint32_t expected[] = {14070, 19511, 28459, 25105, 30795, 2931};
    for (uint32_t value : expected) EXPECT_EQ(NextRandomValue(), value);
}

TEST_F(RandomTest, FloatsReachBothEnds) {
    SetRandomSeed(kSeedBeforeZero);
    EXPECT_EQ(RandomFloat(), 0.0f);
    SetRandomSeed(kSeedBeforeMaximum);
    EXPECT_EQ(RandomFloat(), 1.0f);

    SetRandomSeed(kSeedBeforeZero);
    // The draws 0 and 32767 map to exactly 0 and 1, so both ends of a range can be reached.
    EXPECT_EQ(RandomRange(2.0f, 4.0f), 2.0f);
    SetRandomSeed(kSeedBeforeMaximum);
    EXPECT_EQ(RandomRange(2.0f, 4.0f), 4.0f);
    SetRandomSeed(kSeedBeforeZero);
    EXPECT_EQ(RandomSpread(5.0f, 2.0f), 3.0f);
    SetRandomSeed(kSeedBeforeMaximum);
    EXPECT_EQ(RandomSpread(5.0f, 2.0f), 7.0f);
}

TEST_F(RandomTest, IntegersStayInRangeAndEveryDrawAdvancesTheSeed) {
    SetRandomSeed(kEngineRandomSeed);
    EXPECT_EQ(Random(10), 14070u % 10);
    // Both ends count, giving 21 values: 19511 % 21 is 2, so the result is -8.
    EXPECT_EQ(RandomIntRange(-10, 10), -10 + 19511 % 21);
    // A range of one value still uses up a draw.
    EXPECT_EQ(RandomIntRange(3, 3), 3);
    EXPECT_EQ(Random(1), 0u);
    EXPECT_EQ(NextRandomValue(), 30795u);  // four draws above, each advanced the seed once
}

TEST_F(RandomTest, DegenerateRangesNeitherDivideByZeroNorLeaveTheRange) {
    SetRandomSeed(kEngineRandomSeed);
    EXPECT_EQ(Random(0), 0u);
    for (int i = 0; i < 200; ++i) {
        int32_t reversed = RandomIntRange(5, 3);
        EXPECT_GE(reversed, 3);
        EXPECT_LE(reversed, 5);
    }
    SetRandomSeed(kSeedBeforeMaximum);
    // The full range has 2^32 values, a width that becomes 0 in 32 bits and must not be used as a
    // divisor. The largest draw then lands 32767 above the minimum.
    EXPECT_EQ(RandomIntRange(INT_MIN, INT_MAX), INT_MIN + 32767);
    EXPECT_EQ(RandomIntRange(INT_MAX, INT_MAX), INT_MAX);
}

}  // namespace
