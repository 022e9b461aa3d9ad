#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/Vector3.h"
#include "engine/graphics/Bone.h"
#include "engine/graphics/SkinnedVertex.h"

namespace CorvaneEngine {

// The contents of a model file (magic "CVMLF"), as the reader checked them and the
// authoring writer stores them.
struct ModelFileData {
    // Flag bits that describe the file's sections.
    static constexpr uint32_t kStatic = 0x1;
    static constexpr uint32_t kMorph = 0x2;
    static constexpr uint32_t kSkinned = 0x4;
    static constexpr uint32_t kTriangleList = 0x8;
    static constexpr uint32_t kPostScale = 0x1000000;
    // Floats of a vertex record: u, v, normal x, y, z, position x, y, z.
    static constexpr uint32_t kVertexFloats = 8;
    // Floats of a bone-frame record: translation (3), rotation quaternion (4), scale (3).
    static constexpr uint32_t kBoneFrameFloats = 10;

    struct Box {
        Vector3 minimum;
        Vector3 maximum;
    };

    uint32_t version = 203;
    uint32_t flags = kStatic;
    // Animated (morph or skinned) files give these; others have one frame at speed 0.
    uint32_t frameCount = 1;
    float speed = 0.0f;
    float scaleX = 1.0f;
    float scaleY = 1.0f;
    // Skinned files: the bones (name, exclude flag, pivot, box, stored values) and the
    // bone frames, frame-major (bone b of frame f at b + f × bone count).
    std::vector<Bone> bones;
    std::vector<float> boneFrames;
    uint32_t vertexCount = 0;
    std::vector<uint32_t> indices;
    // Static: one record per vertex; morph: frame count × vertex count records, frame-major.
    std::vector<float> vertices;
    // Skinned: u and v of every vertex, and its influences.
    std::vector<float> textureCoordinates;
    std::vector<SkinnedVertex> skinnedVertices;
    // Morph: one box per frame; otherwise one.
    std::vector<Box> bounds;
};

}  // namespace CorvaneEngine
