/*
 * Fixes the numeric behaviour of the engine's vectors, matrices, planes, boxes and rectangles with
 * small values worked out by hand, and checks a helper that deletes lists of pointers. Exact
 * comparisons stand where the floats come out exactly, near ones where roots or trigonometry
 * round. Degenerate input is a recurring theme: the operand or output must then keep its old
 * values.
 */
#include "engine/core/DeletePointerVector.h"
#include "engine/core/MathUtils.h"
#include "engine/core/Matrix4.h"
#include "engine/core/Plane.h"
#include "engine/core/Rect.h"
#include "engine/core/Transform.h"
#include "engine/core/Vector2.h"
#include "engine/core/Vector3.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>

namespace {

using namespace CorvaneEngine;

TEST(Vectors, ToleranceComparisonsAndLengths) {
    // The tolerance lies between 0.00005 and 0.0002. A difference in one component is enough,
    // whatever its sign.
    EXPECT_FALSE(Vector2::Differs({1, 1}, {1.00005f, 1}));
    EXPECT_TRUE(Vector2::Differs({1, 1}, {1.0002f, 1}));
    EXPECT_TRUE(Vector2::Differs({1, 1}, {1, 0.9997f}));
    EXPECT_TRUE(Vector2::IsComponentwiseLessEqual({1, 2}, {1, 2}));
    EXPECT_FALSE(Vector2::IsComponentwiseLessEqual({1, 2.5f}, {1, 2}));
    EXPECT_EQ(Vector2::Length({3, 4}), 5.0f);
    Vector2 mid = Lerp({0, 10}, {10, 20}, 0.25f);
    EXPECT_EQ(mid.x, 2.5f);
    EXPECT_EQ(mid.y, 12.5f);

    Vector3 v = Vector3::Add(Vector3::Scale({1, 2, 3}, 2), {1, 1, 1});
    EXPECT_EQ(v.x, 3);
    EXPECT_EQ(v.y, 5);
    EXPECT_EQ(v.z, 7);
    Vector3 l = Vector3::Lerp({0, 0, 0}, {4, 8, -4}, 0.5f);
    EXPECT_EQ(l.y, 4);
    EXPECT_EQ(l.z, -2);
}

TEST(Vectors, QuadraticBezierRunsFromTheFirstToTheLastPointPulledByTheMiddleOne) {
    const Vector2 start{0, 0}, pull{100, 200}, end{200, 0};
    const Vector2 first = QuadraticBezier(start, pull, end, 0.0f);
    // At t = 0.5 the weights are 1/4, 1/2 and 1/4, so x = 0 + 50 + 50 = 100 and y = 0 + 100 + 0 =
    // 100.
    const Vector2 middle = QuadraticBezier(start, pull, end, 0.5f);
    const Vector2 last = QuadraticBezier(start, pull, end, 1.0f);
    EXPECT_EQ(first.x, 0);
    EXPECT_EQ(first.y, 0);
    EXPECT_EQ(middle.x, 100);
    EXPECT_EQ(middle.y, 100);  // halfway to the pull point, never reaching it
    EXPECT_EQ(last.x, 200);
    EXPECT_EQ(last.y, 0);
    const Vector2 quarter = QuadraticBezier({0, 0}, {0, 0}, {16, 16}, 0.25f);
    EXPECT_EQ(quarter.x, 1);  // t² × p2 when the pull sits on the start
}

TEST(Vectors, SetLength) {
    Vector3 v{3, 0, 4};
    // The length is 5, so the components are scaled by 10 / 5 = 2.
    Vector3::SetLength(v, 10);
    EXPECT_FLOAT_EQ(v.x, 6);
    EXPECT_FLOAT_EQ(v.z, 8);

    // A vector this short has no dependable direction to stretch, so it stays unchanged instead of
    // growing to length 1.
    Vector3 tiny{0.00005f, 0, 0};
    Vector3::SetLength(tiny, 1);
    EXPECT_EQ(tiny.x, 0.00005f);

    Vector3 zero{};
    Vector3::SetLength(zero, 0);  // 0 / 0: left as it is, not turned into NaN
    EXPECT_EQ(zero.x, 0);
}

TEST(Scalars, MinAndClamp) {
    EXPECT_EQ(Min(1, 2), 1);
    EXPECT_EQ(Min(2, 1), 1);
    // 0.0 and -0.0 compare equal, so the sign bit is the only way to see which argument came back.
    EXPECT_TRUE(std::signbit(Min(0.0f, -0.0f)));  // equal values give the second argument
    EXPECT_FALSE(std::signbit(Min(-0.0f, 0.0f)));
    EXPECT_EQ(Clamp01(-3), 0);
    EXPECT_EQ(Clamp01(3), 1);
    EXPECT_EQ(Clamp01(0.25f), 0.25f);
    // NaN goes through unchanged, so the result lies within 0 to 1 only when the input is a
    // number.
    EXPECT_TRUE(std::isnan(Clamp01(std::numeric_limits<float>::quiet_NaN())));
    EXPECT_TRUE(IsAboveOne(1.5f));
    EXPECT_FALSE(IsAboveOne(1.0f));
}

TEST(Matrices, TranslationProductAndRotation) {
    Matrix4 t = MakeTranslationMatrix({1, 2, 3});
    // The translation sits in the last element of each of the first three rows, which fixes the
    // row-by-row layout of m.
    EXPECT_EQ(t.m[3], 1);
    EXPECT_EQ(t.m[7], 2);
    EXPECT_EQ(t.m[11], 3);

    // A × B applies B first: rotate (1, 0, 0) a quarter turn around z, then move it.
    Matrix4 r = MakeRotationMatrix({0, 0, 5}, std::numbers::pi_v<float> / 2);
    // The turn gives (0, 1, 0) and the move by (1, 2, 3) then gives (1, 3, 3); moving first would
    // give (-2, 2, 3). The axis has length 5, so the result also depends on its being normalised.
    Vector3 p = MultiplyMatrix4(t, r).TransformPoint({1, 0, 0});
    EXPECT_NEAR(p.x, 1, 1e-6);
    EXPECT_NEAR(p.y, 3, 1e-6);
    EXPECT_NEAR(p.z, 3, 1e-6);

    EXPECT_TRUE(Matrix4::IsEqual(MultiplyMatrix4(r, Matrix4::Identity()), r));
    Matrix4 nudged = Matrix4::Identity();
    // A difference of 0.0001 in an element still counts as equal and 0.0002 does not, which leaves
    // room for rounding in the products compared with IsEqual.
    nudged.m[3] = 0.0001f;
    EXPECT_TRUE(Matrix4::IsEqual(nudged, Matrix4::Identity()));
    nudged.m[3] = 0.0002f;
    EXPECT_FALSE(Matrix4::IsEqual(nudged, Matrix4::Identity()));
}

TEST(Matrices, InverseUndoesTheMatrixAndSingularOnesHaveNone) {
    Matrix4 m = MultiplyMatrix4(MakeTranslationMatrix({5, -2, 1}), MakeRotationMatrix({0, 0, 1}, 0.7f));
    // With one element changed, the matrix is no longer a rotation plus a move, so transposing the
    // rotation would not invert it; a general inverse is needed.
    m.m[0] *= -2;  // mirrored and scaled
    Matrix4 inverse;
    ASSERT_TRUE(InvertMatrix4(m, inverse));
    EXPECT_TRUE(Matrix4::IsEqual(MultiplyMatrix4(m, inverse), Matrix4::Identity()));
    Vector3 back = inverse.TransformPoint(m.TransformPoint({3, 4, 5}));
    EXPECT_NEAR(back.x, 3, 1e-5);
    EXPECT_NEAR(back.y, 4, 1e-5);
    EXPECT_NEAR(back.z, 5, 1e-5);

    Matrix4 flat = Matrix4::Identity();
    flat.m[5] = 0;  // a window scaled to nothing in y
    // The output starts with recognisable values, so a failed inversion that wrote to it would
    // show.
    Matrix4 untouched = MakeTranslationMatrix({9, 9, 9});
    EXPECT_FALSE(InvertMatrix4(flat, untouched));
    EXPECT_EQ(untouched.m[3], 9);
}

TEST(Planes, Normalize) {
    Plane plane;
    EXPECT_EQ(plane.a, 0);
    plane.a = 0;
    plane.b = 3;
    plane.c = 4;
    plane.d = 10;
    // The normal (0, 3, 4) has length 5, and d must be divided by it too, or the plane would move:
    // 10 / 5 = 2.
    plane.Normalize();
    EXPECT_FLOAT_EQ(plane.b, 0.6f);
    EXPECT_FLOAT_EQ(plane.c, 0.8f);
    EXPECT_FLOAT_EQ(plane.d, 2);

    Plane flat;
    flat.a = 0.00001f;
    flat.d = 1;
    // The normal is too short to divide by, so d stays 1 instead of growing huge.
    flat.Normalize();
    EXPECT_EQ(flat.d, 1);
}

TEST(Transforms, BoxMeasuresAndPlacement) {
    // The half size is (1, 1, 2), so the radius, half the diagonal, is the root of 1 + 1 + 4.
    Transform box = Transform::FromBox({-1, -1, 0}, {1, 1, 4});
    EXPECT_EQ(box.centre.z, 2);
    EXPECT_EQ(box.halfSize.x, 1);
    EXPECT_FLOAT_EQ(box.radius, std::sqrt(6.0f));
    EXPECT_TRUE(Matrix4::IsEqual(box.second, Matrix4::Identity()));

    box.placement = MakeRotationMatrix({0, 0, 1}, std::numbers::pi_v<float> / 4);
    // Setting the placement changes no world value until Update runs. Turned by 45 degrees, the
    // corner (1, 1) comes to lie on an axis at distance √2, so the world box grows in x and y
    // while z keeps its range.
    box.Update(true);
    EXPECT_NEAR(box.worldMax.x, std::sqrt(2.0f), 1e-5);
    EXPECT_NEAR(box.worldMin.y, -std::sqrt(2.0f), 1e-5);
    EXPECT_EQ(box.worldMax.z, 4);
    EXPECT_GT(box.radius, std::sqrt(6.0f));

    // A box far from the origin keeps its own extent.
    Transform far = Transform::FromBox({200000, 0, 0}, {200010, 1, 1});
    // World bounds that started from fixed limits below 201000 instead of from the box's own
    // corners would give a wrong minimum here.
    far.placement = MakeTranslationMatrix({1000, 0, 0});
    far.Update(true);
    EXPECT_EQ(far.worldMin.x, 201000);
    EXPECT_EQ(far.worldMax.x, 201010);

    Transform lerped = Transform::FromLerpedBoxes(Transform::FromBox({0, 0, 0}, {2, 2, 2}),
                                                  Transform::FromBox({10, 10, 10}, {14, 14, 14}), 0.5f);
    // The centres 1 and 12 blend to 6.5 and the half sizes 1 and 2 to 1.5, which puts the minimum
    // at 6.5 - 1.5 = 5.
    EXPECT_EQ(lerped.centre.x, 6.5f);
    EXPECT_EQ(lerped.halfSize.x, 1.5f);
    EXPECT_EQ(lerped.localMin.x, 5);

    Matrix4 kept = box.placement;
    // Reset clears the measures but must leave the placement alone, hence the copy taken before
    // it.
    box.Reset();
    EXPECT_EQ(box.worldMax.x, 0);
    EXPECT_EQ(box.centre.z, 0);
    EXPECT_TRUE(Matrix4::IsEqual(box.placement, kept));
}

TEST(Rects, TouchingRectanglesIntersect) {
    Rect a = Rect({0, 0}, {10, 10});
    Rect b = Rect({10, 0}, {20, 10});
    EXPECT_EQ(a.centreX, 5);
    EXPECT_EQ(b.halfWidth, 5);
    // Shared edges count as an intersection, and its result is the line x = 10, with no width but
    // the full height.
    ASSERT_TRUE(Rect::Intersects(a, b));
    Rect edge = Rect::Intersection(a, b);
    EXPECT_EQ(edge.left, 10);
    EXPECT_EQ(edge.right, 10);
    EXPECT_EQ(edge.width, 0);
    EXPECT_EQ(edge.height, 10);

    Rect overlap = Rect::Intersection(a, Rect({5, -5}, {15, 5}));
    EXPECT_EQ(overlap.left, 5);
    EXPECT_EQ(overlap.bottom, 0);
    EXPECT_EQ(overlap.right, 10);
    EXPECT_EQ(overlap.top, 5);
    EXPECT_EQ(overlap.centreY, 2.5f);

    Rect apart = Rect({11, 0}, {20, 10});
    EXPECT_FALSE(Rect::Intersects(a, apart));
    // Rectangles that lie apart give zeros instead of a negative width. A zero width also comes
    // from touching ones, so Intersects has to be asked to tell the two apart.
    Rect none = Rect::Intersection(a, apart);
    EXPECT_EQ(none.right, 0);
    EXPECT_EQ(none.width, 0);
    EXPECT_EQ(none.centreX, 0);
}

TEST(Rects, TwoCornersGiveCentreHalfSizeAndSize) {
    const Rect rect({10, 20}, {30, 60});
    EXPECT_EQ(rect.left, 10);
    EXPECT_EQ(rect.bottom, 20);
    EXPECT_EQ(rect.right, 30);
    EXPECT_EQ(rect.top, 60);
    EXPECT_EQ(rect.centreX, 20);
    EXPECT_EQ(rect.centreY, 40);
    EXPECT_EQ(rect.halfWidth, 10);
    EXPECT_EQ(rect.halfHeight, 20);
    EXPECT_EQ(rect.width, 20);
    EXPECT_EQ(rect.height, 40);
    // Corners are taken as given.
    const Rect reversed({-134.33f, 600}, {1.0f, 0});
    // Width is right minus left, 1 - (-134.33), and height is top minus bottom, 0 - 600. The
    // corners are not sorted, so a reversed pair gives a negative size.
    EXPECT_FLOAT_EQ(reversed.width, 135.33f);
    EXPECT_EQ(reversed.height, -600);
}

TEST(Vectors, IsLessIsStrictInBothComponents) {
    struct Case {
        Vector2 p, q;
        bool less;
    };
    // The first pair fails because x is equal, the last because 3 > 2 in y although x is smaller.
    const Case cases[] = {{{1, 1}, {1, 2}, false}, {{0.9f, 1}, {1, 2}, true}, {{0, 3}, {1, 2}, false}};
    for (const Case& c : cases) EXPECT_EQ(Vector2::IsLess(c.p, c.q), c.less) << c.p.x << ", " << c.p.y;
    const Vector3 d = Vector3{5, 2, 1} - Vector3{1, 4, 1};
    EXPECT_EQ(d.x, 4);
    EXPECT_EQ(d.y, -2);
    EXPECT_EQ(d.z, 0);
}

TEST(Matrices, InverseUndoesATranslationAndRefusesASingularMatrix) {
    Matrix4 m = MakeTranslationMatrix({5, -3, 0});
    // This form writes the inverse over its argument, so m is the inverse from here on.
    ASSERT_TRUE(Matrix4::Inverse(m));
    EXPECT_TRUE(Matrix4::IsEqual(m, MakeTranslationMatrix({-5, 3, 0})));
    const Vector3 origin = m.TransformPoint({5, -3, 0});
    EXPECT_EQ(origin.x, 0);
    EXPECT_EQ(origin.y, 0);
    EXPECT_EQ(origin.z, 0);

    // A window scaled to nothing: the matrix stays as it was.
    Matrix4 flat;
    flat.m[0] = 0;
    const Matrix4 before = flat;
    EXPECT_FALSE(Matrix4::Inverse(flat));
    EXPECT_TRUE(Matrix4::IsEqual(flat, before));
}

TEST(OwnedLists, DeletePointerVectorDeletesInOrderAndKeepsCapacity) {
    // This has to be static because a local class cannot use an automatic variable of the function
    // around it.
    static std::vector<int> deleted;
    struct Tracked {
        explicit Tracked(int i) : id(i) {}
        virtual ~Tracked() { deleted.push_back(id); }
        int id;
    };
    // The null entry must be passed over without ending the run: the destructors record 1 and then
    // 2.
    std::vector<Tracked*> list = {new Tracked{1}, nullptr, new Tracked{2}};
    size_t capacity = list.capacity();
    GameTools::DeletePointerVector(list);
    EXPECT_TRUE(list.empty());
    EXPECT_EQ(list.capacity(), capacity);
    EXPECT_EQ(deleted, (std::vector<int>{1, 2}));
}

}  // namespace
