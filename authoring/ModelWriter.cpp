/*
 * Turns model data into file bytes and makes quads in that same data form. Build lets the flags
 * choose the sections: animation values, scale and skeleton come before the indices, then
 * vertices, then bounding boxes. Quad and MorphQuad fill in the flags, counts, vertices and boxes
 * that Build later reads, so these have to agree with each other.
 */
#include "authoring/ModelWriter.h"

#include <algorithm>

#include "authoring/ByteWriter.h"
#include "authoring/WriteFile.h"

namespace Authoring {

namespace {

using CorvaneEngine::ModelFileData;
using CorvaneEngine::Vector3;

void PutVector(ByteWriter& out, const Vector3& v) {
    out.F32(v.x);
    out.F32(v.y);
    out.F32(v.z);
}

void PutFloats(ByteWriter& out, const std::vector<float>& values) {
    for (float value : values) out.F32(value);
}

void PutSkeleton(ByteWriter& out, const ModelFileData& model) {
    // The count has 16 bits, so a model can have at most 65,535 bones.
    out.U16(static_cast<uint16_t>(model.bones.size()));
    for (const CorvaneEngine::Bone& bone : model.bones) {
        out.U8(bone.excludeFromBounds ? 1 : 0);
        out.ShortString(bone.name);
        if (model.version >= 202) PutVector(out, bone.pivot);
        PutVector(out, bone.bounds.localMin);
        PutVector(out, bone.bounds.localMax);
        out.U16(bone.storedValues[0]);
        out.U16(bone.storedValues[1]);
    }
    // The frame values go out without a count of their own.
    PutFloats(out, model.boneFrames);
}

void PutIndices(ByteWriter& out, const ModelFileData& model) {
    out.U32(static_cast<uint32_t>(model.indices.size()));
    out.U32(model.vertexCount);
    // The number of indices decides the width, not their values: 65,535 indices are written as 16
    // bits each, 65,536 as 32. In the narrow form each index must itself fit in 16 bits.
    const bool wide = model.indices.size() > 65535;
    for (uint32_t index : model.indices) {
        if (wide) {
            out.U32(index);
        } else {
            out.U16(static_cast<uint16_t>(index));
        }
    }
}

void PutSkinnedVertices(ByteWriter& out, const ModelFileData& model) {
    for (size_t i = 0; i < model.skinnedVertices.size(); ++i) {
        const CorvaneEngine::SkinnedVertex& vertex = model.skinnedVertices[i];
        // Texture coordinates lie in a separate flat array with two floats per vertex, so vertex 3
        // uses elements 6 and 7. The array must be at least twice as long as the vertex list.
        out.F32(model.textureCoordinates[2 * i]);
        out.F32(model.textureCoordinates[2 * i + 1]);
        out.U16(vertex.influenceCount);
        // The count above is stored unclipped, but at most kMaxInfluences records follow it, since
        // the vertex holds no more than that.
        const uint16_t written =
            std::min<uint16_t>(vertex.influenceCount, CorvaneEngine::SkinnedVertex::kMaxInfluences);
        for (uint16_t k = 0; k < written; ++k) {
            const auto& influence = vertex.influences[k];
            out.U16(influence.bone);
            out.F32(influence.weight);
            PutVector(out, influence.normal);
            PutVector(out, influence.position);
        }
    }
}

// One vertex record: u, v, normal, position.
void AddVertex(std::vector<float>& out, float u, float v, float x, float y, float z) {
    out.insert(out.end(), {u, v, 0.0f, 0.0f, 1.0f, x, y, z});
}

// The corners zigzag: bottom left, top left, bottom right, top right. A strip needs this order,
// and the index lists in Quad rely on it.
void AddQuadVertices(std::vector<float>& out, float x0, float y0, float x1, float y1, float z) {
    AddVertex(out, 0, 0, x0, y0, z);
    AddVertex(out, 0, 1, x0, y1, z);
    AddVertex(out, 1, 0, x1, y0, z);
    AddVertex(out, 1, 1, x1, y1, z);
}

}  // namespace

std::string ModelWriter::Build(const ModelFileData& model) {
    ByteWriter out;
    out.BeginFile("CVMLF", model.version);
    out.U32(model.flags);
    if (model.flags & (ModelFileData::kMorph | ModelFileData::kSkinned)) {
        out.U32(model.frameCount);
        out.F32(model.speed);
    }
    if (model.flags & ModelFileData::kPostScale) {
        out.F32(model.scaleX);
        out.F32(model.scaleY);
    }
    if (model.flags & ModelFileData::kSkinned) PutSkeleton(out, model);
    PutIndices(out, model);
    if (model.flags & ModelFileData::kSkinned) {
        PutSkinnedVertices(out, model);
    } else {
        PutFloats(out, model.vertices);
    }
    // One box for a Quad, one per frame for a MorphQuad; no count is written before them.
    for (const ModelFileData::Box& box : model.bounds) {
        PutVector(out, box.minimum);
        PutVector(out, box.maximum);
    }
    return out.TakeFile();
}

void ModelWriter::WriteTo(const std::filesystem::path& file, const ModelFileData& model) {
    WriteFile(file, Build(model));
}

ModelFileData ModelWriter::Quad(float x0, float y0, float x1, float y1, float z, bool list) {
    ModelFileData model;
    model.flags = ModelFileData::kStatic | (list ? ModelFileData::kTriangleList : 0);
    model.vertexCount = 4;
    // Both forms give the same two triangles, 0 1 2 and 2 1 3, since a strip swaps the first two
    // corners of every second triangle.
    model.indices = list ? std::vector<uint32_t>{0, 1, 2, 2, 1, 3} : std::vector<uint32_t>{0, 1, 2, 3};
    AddQuadVertices(model.vertices, x0, y0, x1, y1, z);
    model.bounds.push_back({Vector3{x0, y0, z}, Vector3{x1, y1, z}});
    return model;
}

ModelFileData ModelWriter::MorphQuad(float x0, float y0, float x1, float y1, uint32_t frameCount, float dx, float dy,
                                     float speed) {
    ModelFileData model = Quad(x0, y0, x1, y1, 0.0f, false);
    model.flags = ModelFileData::kMorph;
    model.frameCount = frameCount;
    model.speed = speed;
    // Quad is used for its strip indices and its vertex count of 4, which stays the count of a
    // single frame. Its vertices and box go, because the loop makes frame 0 again: three frames
    // give 12 vertex records and three boxes.
    model.vertices.clear();
    model.bounds.clear();
    for (uint32_t f = 0; f < frameCount; ++f) {
        const float ox = dx * static_cast<float>(f);
        const float oy = dy * static_cast<float>(f);
        AddQuadVertices(model.vertices, x0 + ox, y0 + oy, x1 + ox, y1 + oy, 0.0f);
        model.bounds.push_back({Vector3{x0 + ox, y0 + oy, 0.0f}, Vector3{x1 + ox, y1 + oy, 0.0f}});
    }
    return model;
}

}  // namespace Authoring
