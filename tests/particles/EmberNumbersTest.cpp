// Curves, colour gradients, variation, the shared random generator and the noise.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "particles/CEmberColorCurve.h"
#include "particles/CEmberCurve.h"
#include "particles/CEmberMatrix34.h"
#include "particles/CEmberQuaternion.h"
#include "particles/CEmberRandom.h"
#include "particles/EmberNoise.h"

namespace {

using namespace EmberParticles;

CEmberCurve TwoKeys(bool smooth) {
    CEmberCurve curve;
    curve.AddKey(0.0f, 0.0f);
    curve.AddKey(10.0f, 1.0f);
    curve.SetSmooth(smooth);
    return curve;
}

TEST(EmberCurve, InterpolatesLinearlyOrSmoothly) {
    struct Case {
        bool smooth;
        float t;
        float expected;
    };
    // Smoothing replaces the position x between two keys by 3x² − 2x³. At t = 2.5 x is 0.25,
    // giving 0.1875 − 0.03125 = 0.15625; at the middle both forms give 0.5. Times before the first
    // or after the last key take that key's value.
    const Case cases[] = {{false, 5.0f, 0.5f},    {true, 5.0f, 0.5f},   {false, 2.5f, 0.25f},
                          {true, 2.5f, 0.15625f}, {false, -3.0f, 0.0f}, {true, 40.0f, 1.0f}};
    for (const Case& c : cases) {
        EXPECT_FLOAT_EQ(TwoKeys(c.smooth).GetValue(c.t), c.expected) << "smooth " << c.smooth << " t " << c.t;
    }
}

TEST(EmberCurve, EmptyCurveGivesZeroAndOneKeyItsValue) {
    EXPECT_EQ(CEmberCurve().GetValue(3.0f), 0.0f);
    CEmberCurve one;
    one.AddKey(4.0f, 7.0f);
    EXPECT_EQ(one.GetValue(-1.0f), 7.0f);
    EXPECT_EQ(one.GetValue(100.0f), 7.0f);
}

TEST(EmberCurve, UnsortedKeysNeverWalkPastTheLastKey) {
    // Keys out of order (as a damaged file may hold) still give a value between keys.
    CEmberCurve curve;
    // Each value equals its time, so a result outside 0 to 9 would mean that the search left the
    // keys or extrapolated between two of them.
    for (float time : {0.0f, 8.0f, 2.0f, 1.0f, 9.0f}) curve.AddKey(time, time);
    for (float t = 0.5f; t < 9.0f; t += 0.5f) {
        const float value = curve.GetValue(t);
        EXPECT_TRUE(value >= 0.0f && value <= 9.0f) << t;
    }
}

TEST(EmberCurve, AssignCopiesEveryFieldAcrossInlineAndHeapStorage) {
    CEmberCurve longCurve;
    for (int i = 0; i < 5; ++i) {
        CEmberCurveKey key;
        key.time = static_cast<float>(i);
        key.value = static_cast<float>(i * i);
        key.extra[4] = 0.5f * static_cast<float>(i);
        longCurve.AddKey(key);
    }
    longCurve.SetSmooth(true);
    CEmberCurve copy;
    // The target starts with a key of its own, so the checks also show that Assign replaces keys
    // and does not append. The later copy from five keys down to two shows that no old key or
    // smooth flag stays behind.
    copy.AddKey(1.0f, 1.0f);
    copy.Assign(longCurve);
    ASSERT_EQ(copy.GetKeyCount(), 5);
    EXPECT_TRUE(copy.IsSmooth());
    EXPECT_EQ(copy.GetKey(4).value, 16.0f);
    EXPECT_EQ(copy.GetKey(3).extra[4], 1.5f);
    EXPECT_EQ(copy.GetValue(2.0f), 4.0f);

    CEmberCurve shortAgain = TwoKeys(false);
    copy.Assign(shortAgain);
    EXPECT_EQ(copy.GetKeyCount(), 2);
    EXPECT_FLOAT_EQ(copy.GetValue(5.0f), 0.5f);
}

TEST(EmberColorCurve, RepeatsAndClamps) {
    CEmberColorCurve gradient;
    gradient.AddKey({0.0f, 0.0f, 0.0f, 0.0f, 0.0f});
    // The fields are time, red, green, blue and alpha. Halfway, green is half of 0.5, which is
    // 0.25.
    gradient.AddKey({1.0f, 1.0f, 0.5f, 0.25f, 1.0f});
    float r, g, b, a;
    gradient.GetColor(0.5f, &r, &g, &b, &a);
    EXPECT_FLOAT_EQ(g, 0.25f);
    gradient.GetColor(2.0f, &r, &g, &b, &a);
    EXPECT_EQ(r, 1.0f);

    gradient.SetRepeat(3);
    float r2, g2, b2, a2;
    gradient.GetColor(0.1f, &r, &g, &b, &a);
    // With three repeats the position is multiplied by 3 and its fraction is used: 0.1 gives 0.3,
    // and 1.3 / 3 gives 1.3, which is again 0.3. Both calls must therefore return the same colour,
    // with red at 0.3.
    gradient.GetColor(1.3f / 3.0f, &r2, &g2, &b2, &a2);
    EXPECT_NEAR(r, 0.3f, 1e-5f);
    EXPECT_NEAR(r2, r, 1e-5f);
    EXPECT_NEAR(b2, b, 1e-5f);
}

TEST(EmberColorCurve, EmptyGradientIsOpaqueWhite) {
    float r = 0, g = 0, b = 0, a = 0;
    CEmberColorCurve().GetColor(0.5f, &r, &g, &b, &a);
    EXPECT_EQ(r + g + b + a, 4.0f);
}

TEST(EmberRandom, FirstOutputsAfterAFixedSeed) {
    CEmberRandom random;
    // The fixed seed makes the sequence repeatable, so exact outputs can be compared. A change in
    // how the generator is seeded or stepped breaks these numbers.
    random.ResetForTesting(12345);
    EXPECT_EQ(random.Next(), 0x5fc8c3edu);
    EXPECT_EQ(random.Next(), 0x3d647e69u);
    EXPECT_EQ(random.Next(), 0x8b9ee8f9u);
    EXPECT_EQ(random.Next(), 0xcf0c968du);
    // The cursors wrap around the 17 words and skip the step where they would meet.
    for (int i = 4; i < 39; ++i) random.Next();
    // Four outputs were checked and the loop discards 35, so this is the fortieth.
    EXPECT_EQ(random.Next(), 0xbe9031cbu);

    random.ResetForTesting(12345);
    EXPECT_EQ(random.NextInt(), 0x5fc8c3edu);
    // The divisor is the largest 32-bit value, not 2^32, so the result can reach exactly 1.0. The
    // range test below allows for that.
    EXPECT_FLOAT_EQ(random.NextFloat(), static_cast<float>(0x3d647e69u / 4294967295.0));
}

TEST(EmberRandom, RangesOfTheDerivedNumbers) {
    CEmberRandom random;
    random.ResetForTesting(7);
    for (int i = 0; i < 2000; ++i) {
        const float f = random.NextFloat();
        const float s = random.NextSignedFloat();
        const float angle = random.NextAngle();
        ASSERT_TRUE(f >= 0.0f && f <= 1.0f);
        ASSERT_TRUE(s >= -1.0f && s <= 1.0f);
        ASSERT_TRUE(angle >= 0.0f && angle <= 6.2831855f);
    }
}

TEST(EmberRandom, VariationSpreads) {
    for (int i = 0; i < 500; ++i) {
        // A variation of 0.5 stays within half the base value on both sides, 5 to 15. A variation
        // of 2 must not turn the result negative, although 10 − 2 × 10 would be −10. No seed is
        // set, so only the ranges are checked.
        const float small = ApplyVariation(10.0f, 0.5f);
        const float large = ApplyVariation(10.0f, 2.0f);
        ASSERT_TRUE(small >= 5.0f && small <= 15.0f) << small;
        ASSERT_TRUE(large >= 0.0f && large <= 40.0f) << large;
    }
}

TEST(EmberNoise, TablesFollowTheWindowsRandSequence) {
    // The gradients are multiples of 1/512, such as −329/512 here, so floats hold them exactly and
    // EXPECT_EQ needs no tolerance.
    EXPECT_EQ(NoiseGradient(0), -0.642578125f);
    EXPECT_EQ(NoiseGradient(1), -0.6171875f);
    EXPECT_EQ(NoiseGradient(2), 0.615234375f);
    EXPECT_EQ(NoiseGradient(511), -0.6796875f);
    EXPECT_EQ(NoisePermutation(0), 404);
    EXPECT_EQ(NoisePermutation(1), 91);
    EXPECT_EQ(NoisePermutation(511), 474);
    // Copies past the end.
    EXPECT_EQ(NoisePermutation(512), 404);
    EXPECT_EQ(NoiseGradient(513), -0.6171875f);
    // 1025 is 2 × 512 + 1, so this reads entry 1 again.
    EXPECT_EQ(NoisePermutation(1025), 91);
}

// The cell number goes through the permutation first, and the result picks the gradient. Cell
// 10000 is entry 272 and cell 10003 is entry 275.
float CellGradient(int cell) { return NoiseGradient(NoisePermutation(cell % 512)); }

TEST(EmberNoise, IntegralIsSymmetricAndTelescopesOverWholeCells) {
    EXPECT_EQ(NoiseIntegral(1.25f, 3.5f), NoiseIntegral(3.5f, 1.25f));
    // From cell 10000 to cell 10003: 0.15 × (g(10000) − g(10003)).
    const float whole = NoiseIntegral(0.0f, 3.0f);
    // The gradients of the cells in between cancel out over whole cells, so only the two end cells
    // remain. Position 0 lies at cell 10000.
    EXPECT_NEAR(whole, 0.15f * (CellGradient(10000) - CellGradient(10003)), 1e-5f);
    // A span of many cells costs no more than a short one and wraps every 512 cells.
    EXPECT_NEAR(NoiseIntegral(0.0f, 512.0f * 1000.0f), 0.0f, 1e-3f);
    // Two adjoining spans must add up to the whole, also when the shared bound lies inside a cell.
    EXPECT_NEAR(NoiseIntegral(0.5f, 0.75f) + NoiseIntegral(0.75f, 2.25f), NoiseIntegral(0.5f, 2.25f), 1e-5f);
}

TEST(EmberNoise, NonFiniteAndHugeBoundsAreSafe) {
    const float inf = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    EXPECT_EQ(NoiseIntegral(inf, 1.0f), 0.0f);
    EXPECT_EQ(NoiseIntegral(1.0f, nan), 0.0f);
    EXPECT_EQ(NoiseIntegral(-inf, inf), 0.0f);
    // These bounds are finite but far beyond the integer range, so a cell number cannot simply be
    // converted from them.
    EXPECT_TRUE(std::isfinite(NoiseIntegral(-3e38f, 3e38f)));
    // Even after the shift by 10000 these bounds lie in negative cells, where a plain remainder
    // would give a negative table index.
    EXPECT_TRUE(std::isfinite(NoiseIntegral(-20000.5f, -19990.25f)));
}

TEST(EmberMatrix, ScaleTranslateMultiplyAndQuaternion) {
    CEmberMatrix34 a;
    a.Clear();
    a.Scale(2.0f, 3.0f, 4.0f, 1.0f);
    a.Translate(1.0f, 2.0f, 3.0f);
    CEmberMatrix34 b;
    b.Clear();
    b.Translate(10.0f, 0.0f, 0.0f);
    // The product applies b first and then a. The x offset 10 is scaled by 2 and then moved by 1,
    // giving 21; the other order would give 11.
    const CEmberMatrix34 ab = CEmberMatrix34::Multiply(a, b);
    EXPECT_EQ(ab.m[0][3], 21.0f);  // 2 × 10 + 1
    EXPECT_EQ(ab.m[1][1], 3.0f);

    CEmberQuaternion q;
    const float axis[3] = {0.0f, 0.0f, 1.0f};
    // A quarter turn around z takes the x axis to y, so the first column gets +1 in row 1 and the
    // second gets −1 in row 0. The tolerance covers the rounding of the sine and cosine.
    q.FromAxisAngle(static_cast<float>(M_PI) / 2.0f, axis);
    const CEmberMatrix34 r = q.ToMatrix();
    EXPECT_NEAR(r.m[0][1], -1.0f, 1e-6f);
    EXPECT_NEAR(r.m[1][0], 1.0f, 1e-6f);
    EXPECT_NEAR(r.m[2][2], 1.0f, 1e-6f);
    EXPECT_EQ(r.m[0][3], 0.0f);
}

}  // namespace
