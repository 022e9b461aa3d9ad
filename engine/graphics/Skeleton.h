#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/Transform.h"
#include "engine/graphics/Bone.h"

namespace CorvaneEngine {

// The bones of a skinned model. A pose interpolates every bone between two frames of bone
// records, builds its matrices and places its box, and gives the skeleton's bounds.
class Skeleton {
public:
    explicit Skeleton(uint16_t boneCount);
    Skeleton(const Skeleton&) = default;
    Skeleton& operator=(const Skeleton&) = default;
    virtual ~Skeleton();

    // boneFrames: records of 10 floats (translation, rotation quaternion, scale), bone j of
    // frame f at j + f × bone count; the caller makes sure frames a and b exist.
    void Pose(const float* boneFrames, uint32_t frameA, uint32_t frameB, float t);

    uint16_t GetBoneCount() const { return static_cast<uint16_t>(bones_.size()); }
    Bone& GetBone(uint16_t index) { return bones_[index]; }
    const Bone& GetBone(uint16_t index) const { return bones_[index]; }
    const Transform& GetBounds() const { return bounds_; }

private:
    void PoseBone(Bone& bone, const float* a, const float* b, float t);
    void UpdateBounds();

    std::vector<Bone> bones_;
    Transform bounds_;
};

}  // namespace CorvaneEngine
