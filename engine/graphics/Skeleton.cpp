/*
 * Blends two frames of bone records into matrices and a placed box for each bone, then encloses
 * the boxes in the skeleton's bounds. Pose walks the bones, PoseBone handles one pair of records,
 * and UpdateBounds runs last because it reads the boxes PoseBone has just placed.
 */
#include "engine/graphics/Skeleton.h"

#include <algorithm>

#include "engine/graphics/ModelFileData.h"
#include "engine/graphics/QuaternionMath.h"

namespace CorvaneEngine {

namespace {

// t of 0 gives a and 1 gives b; t is not clamped, so values outside that range extrapolate.
Vector3 LerpVector(const float* a, const float* b, float t) {
    const float s = 1.0f - t;
    return Vector3{a[0] * s + b[0] * t, a[1] * s + b[1] * t, a[2] * s + b[2] * t};
}

Quaternion QuaternionAt(const float* record) {
    Quaternion q;
    q.x = record[0];
    q.y = record[1];
    q.z = record[2];
    q.w = record[3];
    return q;
}

Matrix4 ScaleMatrix(const Vector3& scale) {
    Matrix4 m;
    m.m[0] = scale.x;
    m.m[5] = scale.y;
    m.m[10] = scale.z;
    return m;
}

}  // namespace

Skeleton::Skeleton(uint16_t boneCount) : bones_(boneCount) {
    // Until the first Pose the bounds are a unit cube around the origin.
    bounds_ = Transform::FromBox(Vector3{-0.5f, -0.5f, -0.5f}, Vector3{0.5f, 0.5f, 0.5f});
}

Skeleton::~Skeleton() = default;

void Skeleton::Pose(const float* boneFrames, uint32_t frameA, uint32_t frameB, float t) {
    const size_t count = bones_.size();
    const size_t record = ModelFileData::kBoneFrameFloats;
    for (size_t j = 0; j < count; ++j) {
        // With 20 bones, bone 3 of frame 2 is record 3 + 2 × 20 = 43, which starts at float 430.
        const float* a = boneFrames + (j + frameA * count) * record;
        const float* b = boneFrames + (j + frameB * count) * record;
        PoseBone(bones_[j], a, b, t);
    }
    UpdateBounds();
}

void Skeleton::PoseBone(Bone& bone, const float* a, const float* b, float t) {
    // Within a record, floats 0 to 2 are the translation, 3 to 6 the rotation as x, y, z, w, and 7
    // to 9 the scale.
    bone.currentTranslation = LerpVector(a, b, t);
    bone.currentRotation = QuaternionInterpolate(QuaternionAt(a + 3), QuaternionAt(b + 3), t);
    bone.currentScale = LerpVector(a + 7, b + 7, t);

    bone.pivotMatrix = MakeTranslationMatrix(bone.pivot);
    bone.rotationMatrix = QuaternionToMatrix(QuaternionMultiply(bone.baseRotation, bone.currentRotation));
    bone.translationMatrix = MakeTranslationMatrix(Vector3::Add(bone.baseTranslation, bone.currentTranslation));
    bone.scaleMatrix = ScaleMatrix(bone.currentScale);
    const Matrix4 rotationScale = MultiplyMatrix4(bone.rotationMatrix, bone.scaleMatrix);
    // Leaves out the bone's translation, which only fullMatrix includes.
    bone.normalMatrix = MultiplyMatrix4(rotationScale, bone.pivotMatrix);
    bone.fullMatrix = MultiplyMatrix4(MultiplyMatrix4(bone.translationMatrix, rotationScale), bone.pivotMatrix);

    bone.bounds.placement = bone.fullMatrix;
    bone.bounds.Update(true);
}

void Skeleton::UpdateBounds() {
    // The box starts inside out so that the first counted bone sets both corners, which holds for
    // coordinates within ±100000.
    Vector3 minimum{100000.0f, 100000.0f, 100000.0f};
    Vector3 maximum{-100000.0f, -100000.0f, -100000.0f};
    for (const Bone& bone : bones_) {
        if (bone.excludeFromBounds) continue;
        minimum = Vector3{std::min(minimum.x, bone.bounds.worldMin.x), std::min(minimum.y, bone.bounds.worldMin.y),
                          std::min(minimum.z, bone.bounds.worldMin.z)};
        maximum = Vector3{std::max(maximum.x, bone.bounds.worldMax.x), std::max(maximum.y, bone.bounds.worldMax.y),
                          std::max(maximum.z, bone.bounds.worldMax.z)};
    }
    bounds_ = Transform::FromBox(minimum, maximum);
}

}  // namespace CorvaneEngine
