/*
 * Checks the quaternion helpers and the skeleton that builds on them. Pose takes a flat array of
 * bone-frame records, blends two frames by a factor, and leaves in each bone its current
 * transform, its matrices and its world box, from which the skeleton's own bounds are made. The
 * expected values are small enough to work out by hand.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/graphics/QuaternionMath.h"
#include "engine/graphics/Skeleton.h"

namespace {

using CorvaneEngine::Matrix4;
using CorvaneEngine::Quaternion;
using CorvaneEngine::Skeleton;
using CorvaneEngine::Vector3;

// One bone-frame record: translation, rotation, scale.
void AddRecord(std::vector<float>& frames, Vector3 t, Quaternion q, Vector3 s) {
    // Ten floats a record, in the order Pose reads them. Records go frame by frame, with the bones
    // in order inside each frame.
    frames.insert(frames.end(), {t.x, t.y, t.z, q.x, q.y, q.z, q.w, s.x, s.y, s.z});
}

void ExpectPoint(const Vector3& actual, const Vector3& expected) {
    EXPECT_NEAR(actual.x, expected.x, 1e-5f);
    EXPECT_NEAR(actual.y, expected.y, 1e-5f);
    EXPECT_NEAR(actual.z, expected.z, 1e-5f);
}

const float kHalfSqrt2 = std::sqrt(0.5f);
// A quarter turn around z: x goes to y.
const Quaternion kQuarterTurnZ{0, 0, kHalfSqrt2, kHalfSqrt2};

TEST(Quaternions, ProductAndInterpolation) {
    // Two quarter turns make a half turn: z = 2 · 0.5 = 1 and w = 0.5 - 0.5 = 0.
    Quaternion half = CorvaneEngine::QuaternionMultiply(kQuarterTurnZ, kQuarterTurnZ);
    EXPECT_NEAR(half.z, 1.0f, 1e-6f);
    EXPECT_NEAR(half.w, 0.0f, 1e-6f);
    ExpectPoint(CorvaneEngine::QuaternionToMatrix(half).TransformPoint({1, 0, 0}), {-1, 0, 0});

    // q and −q are one rotation: halfway between them is q, never a zero quaternion.
    Quaternion negated{-kQuarterTurnZ.x, -kQuarterTurnZ.y, -kQuarterTurnZ.z, -kQuarterTurnZ.w};
    // A plain average would cancel to zero here, so one side's sign has to be flipped before
    // blending.
    Quaternion mid = CorvaneEngine::QuaternionInterpolate(kQuarterTurnZ, negated, 0.5f);
    EXPECT_NEAR(mid.z, kHalfSqrt2, 1e-6f);
    EXPECT_NEAR(mid.w, kHalfSqrt2, 1e-6f);

    // Not renormalised, yet the matrix of a shortened quaternion is still a pure rotation.
    Quaternion between = CorvaneEngine::QuaternionInterpolate(Quaternion{}, half, 0.5f);
    // A straight blend of (0, 0, 0, 1) and (0, 0, 1, 0) is (0, 0, 0.5, 0.5), whose squared length
    // is 0.5. The matrix has to make up for that, or it would also shrink the point.
    EXPECT_LT(between.x * between.x + between.y * between.y + between.z * between.z + between.w * between.w, 0.99f);
    ExpectPoint(CorvaneEngine::QuaternionToMatrix(between).TransformPoint({1, 0, 0}), {0, 1, 0});
}

TEST(Skeleton, StartsWithAUnitBoxAndBaseRotations) {
    Skeleton skeleton(2);
    EXPECT_EQ(skeleton.GetBoneCount(), 2);
    EXPECT_EQ(skeleton.GetBounds().worldMax.x, 0.5f);
    EXPECT_EQ(skeleton.GetBone(1).baseRotation.w, 1.0f);
}

TEST(Skeleton, PoseAtZeroReproducesFrameA) {
    Skeleton skeleton(1);
    std::vector<float> frames;
    AddRecord(frames, {1.5f, -2.25f, 3.0f}, kQuarterTurnZ, {2.0f, 3.0f, 4.0f});
    // Values far from the first frame's, so any share of this frame in the result would show.
    AddRecord(frames, {9, 9, 9}, Quaternion{}, {1, 1, 1});
    skeleton.Pose(frames.data(), 0, 1, 0.0f);
    const auto& bone = skeleton.GetBone(0);
    // Compared exactly: a factor of 0 must give the first frame without rounding.
    EXPECT_EQ(bone.currentTranslation.x, 1.5f);
    EXPECT_EQ(bone.currentTranslation.y, -2.25f);
    EXPECT_EQ(bone.currentRotation.z, kQuarterTurnZ.z);
    EXPECT_EQ(bone.currentRotation.w, kQuarterTurnZ.w);
    EXPECT_EQ(bone.currentScale.z, 4.0f);
    // Scale, then the quarter turn, then the translation: x = 1 becomes (0, 2) + t.
    ExpectPoint(bone.fullMatrix.TransformPoint({1, 0, 0}), {1.5f, -0.25f, 3.0f});
}

TEST(Skeleton, PivotIsAppliedFirstAndMovesNormalsToo) {
    Skeleton skeleton(1);
    skeleton.GetBone(0).pivot = {1, 0, 0};
    std::vector<float> frames;
    AddRecord(frames, {0, 0, 5}, kQuarterTurnZ, {1, 1, 1});
    skeleton.Pose(frames.data(), 0, 0, 0.0f);
    const auto& bone = skeleton.GetBone(0);
    // The origin moves by the pivot to (1, 0, 0), turns to (0, 1, 0) and is then lifted by 5. The
    // normal matrix leaves out only that last translation.
    ExpectPoint(bone.fullMatrix.TransformPoint({0, 0, 0}), {0, 1, 5});
    ExpectPoint(bone.normalMatrix.TransformPoint({0, 0, 0}), {0, 1, 0});
}

TEST(Skeleton, BoundsCoverThePlacedBoxesOfIncludedBones) {
    Skeleton skeleton(2);
    for (uint16_t j = 0; j < 2; ++j) {
        auto& bounds = skeleton.GetBone(j).bounds;
        bounds.localMin = {-1, -1, -1};
        bounds.localMax = {1, 1, 1};
    }
    skeleton.GetBone(1).excludeFromBounds = true;
    std::vector<float> frames;
    // Two bones a frame: the first two records are frame 0, the next two frame 1.
    AddRecord(frames, {0, 0, 0}, Quaternion{}, {1, 1, 1});
    AddRecord(frames, {100, 0, 0}, Quaternion{}, {1, 1, 1});
    AddRecord(frames, {10, 0, 0}, Quaternion{}, {2, 2, 2});
    AddRecord(frames, {100, 0, 0}, Quaternion{}, {1, 1, 1});
    skeleton.Pose(frames.data(), 0, 1, 0.5f);  // bone 0: moved by 5, scaled by 1.5
    const auto& bounds = skeleton.GetBounds();
    // 5 ± 1.5 along x. Had bone 1 counted, the maximum would reach 101.
    ExpectPoint(bounds.worldMin, {3.5f, -1.5f, -1.5f});
    ExpectPoint(bounds.worldMax, {6.5f, 1.5f, 1.5f});
    // Exclusion affects only the skeleton's bounds; the bone's own box is still placed, at 100 ±
    // 1.
    ExpectPoint(skeleton.GetBone(1).bounds.worldMin, {99, -1, -1});
}

TEST(Skeleton, ACopyHasItsOwnBones) {
    Skeleton source(1);
    source.GetBone(0).name = "root";
    Skeleton copy(source);
    // Changed after copying, so bones shared with the source would show the new name.
    source.GetBone(0).name = "other";
    EXPECT_EQ(copy.GetBone(0).name, "root");
}

}  // namespace
