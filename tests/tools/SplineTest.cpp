/*
 * Checks a curve through given points that returns the point at a distance along it. AddPoint
 * collects the points, Build measures the curve in sub-steps whose number follows from the given
 * step, and GetLength and GetPoint answer from that measurement until the next Build.
 */
#include "tools/Spline.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

using CorvaneEngine::Vector2;
using GameTools::Spline;

Spline Make(std::initializer_list<Vector2> points, float step) {
    Spline spline;
    for (const Vector2& point : points) spline.AddPoint(point);
    spline.Build(step);
    return spline;
}

void ExpectNear(const Vector2& actual, const Vector2& expected, float tolerance) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
}

TEST(SplineTest, ATwoPointSplineIsTheSegmentBetweenThem) {
    Spline spline = Make({{0, 0}, {10, 0}}, 5);
    EXPECT_NEAR(spline.GetLength(), 10.0f, 0.0001f);
    ExpectNear(spline.GetPoint(5), {5, 0}, 0.5f);
    // The two points differ in x alone, so the curve must not bow to either side.
    for (float d = 0; d <= 10; d += 0.5f) EXPECT_FLOAT_EQ(spline.GetPoint(d).y, 0.0f) << d;
    ExpectNear(spline.GetPoint(0), {0, 0}, 0.0001f);
}

TEST(SplineTest, DistancesAreClampedToBothEnds) {
    Spline spline = Make({{0, 0}, {10, 5}, {20, -5}, {30, 0}}, 5);
    const float length = spline.GetLength();
    // The ends are 30 apart, so a curve that swings up and down between them has to be longer.
    EXPECT_GT(length, 30.0f);
    ExpectNear(spline.GetPoint(-3), {0, 0}, 0.0001f);
    ExpectNear(spline.GetPoint(length), {30, 0}, 0.0001f);
    ExpectNear(spline.GetPoint(length + 100), {30, 0}, 0.0001f);
}

TEST(SplineTest, EqualDistancesAlongTheCurveAreAboutEqualSteps) {
    Spline spline = Make({{0, 0}, {10, 5}, {20, -5}, {30, 0}}, 0.5f);
    const float step = spline.GetLength() / 20.0f;
    Vector2 previous = spline.GetPoint(0);
    for (int i = 1; i <= 20; ++i) {
        const Vector2 next = spline.GetPoint(step * static_cast<float>(i));
        // Measures the straight line between neighbours, a little shorter than the arc; the 5 %
        // allows for that.
        EXPECT_NEAR(std::hypot(next.x - previous.x, next.y - previous.y), step, step * 0.05f) << i;
        previous = next;
    }
}

TEST(SplineTest, ShortSegmentsHaveOneSubStepAndEqualPointsAreWalkedOver) {
    Spline spline = Make({{0, 0}, {3, 4}}, 5);  // 5 units: 5 / 5 + 1 = 2 sub-steps
    EXPECT_NEAR(spline.GetLength(), 5.0f, 0.0001f);
    // 3 / 5 + 1 is 1 in whole numbers: a single straight sub-step with its middle at 1.5.
    Spline shorter = Make({{0, 0}, {3, 0}}, 5);
    ExpectNear(shorter.GetPoint(1.5f), {1.5f, 0}, 0.0001f);
    // The first segment has no length, and distances have to pass over it into the second.
    Spline repeated = Make({{0, 0}, {0, 0}, {10, 0}}, 5);
    EXPECT_NEAR(repeated.GetLength(), 10.0f, 0.01f);
    EXPECT_NEAR(repeated.GetPoint(0).x, 0.0f, 0.0001f);
    EXPECT_NEAR(repeated.GetPoint(10).x, 10.0f, 0.0001f);
}

TEST(SplineTest, WithoutLengthTheFirstPointOrTheOrigin) {
    // Where the length is 0 the distance 3 has no meaning, and the result must match exactly, as
    // the tolerance of 0 demands.
    ExpectNear(Make({}, 5).GetPoint(3), {0, 0}, 0.0f);
    ExpectNear(Make({{4, 2}}, 5).GetPoint(3), {4, 2}, 0.0f);
    ExpectNear(Make({{4, 2}, {4, 2}, {4, 2}}, 5).GetPoint(3), {4, 2}, 0.0f);
    // Two different points but no Build, so the first comes back and not a point between them.
    Spline unbuilt;
    unbuilt.AddPoint({1, 1});
    unbuilt.AddPoint({9, 9});
    ExpectNear(unbuilt.GetPoint(3), {1, 1}, 0.0f);
}

TEST(SplineTest, StepsThatAreNotAboveZeroGiveOneSubStep) {
    // 10 / 1e-30 is 1e31, more sub-steps than an integer can count, so this tiny step is held to
    // the same results as zero, negative and NaN steps.
    for (float step : {0.0f, -5.0f, std::numeric_limits<float>::quiet_NaN(), 1e-30f}) {
        SCOPED_TRACE(step);
        Spline spline = Make({{0, 0}, {10, 0}, {20, 0}}, step);
        EXPECT_NEAR(spline.GetLength(), 20.0f, 0.01f);
        ExpectNear(spline.GetPoint(20), {20, 0}, 0.0001f);
        ExpectNear(spline.GetPoint(5), {5, 0}, 1.0f);
    }
}

TEST(SplineTest, AddingPointsNeedsANewBuild) {
    Spline spline = Make({{0, 0}, {10, 0}}, 5);
    spline.AddPoint({10, 10});
    EXPECT_NEAR(spline.GetLength(), 10.0f, 0.0001f);
    spline.Build(5);
    // Straight lines through the three points add up to 20; the bound leaves room for the
    // measuring.
    EXPECT_GT(spline.GetLength(), 19.0f);
    ExpectNear(spline.GetPoint(spline.GetLength()), {10, 10}, 0.0001f);
}

}  // namespace
