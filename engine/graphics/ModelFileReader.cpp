/*
 * Parses a model file in one forward pass, with the file position as the state every step shares,
 * so the order of the calls is the layout of the file. Values read early steer later steps: the
 * flags choose the sections, the frame count sizes the bone frames, the vertex count limits the
 * indices and the bone count limits the influences. Moving a step therefore breaks both the layout
 * and the checks. An error is thrown from wherever it is found and leaves the data partly filled.
 */
#include "engine/graphics/ModelFileReader.h"

#include <cstring>

#include "engine/core/FileBinary.h"
#include "engine/core/FileError.h"
#include "engine/core/StringUtils.h"

namespace CorvaneEngine {

namespace {

constexpr uint32_t kKindFlags = ModelFileData::kStatic | ModelFileData::kMorph | ModelFileData::kSkinned;
// Smallest records: a bone (flag, empty name, box, two values), a skinned vertex
// (u, v, influence count), an influence (bone, weight, normal, position), a box.
constexpr uint64_t kSmallestBone = 1 + 1 + 24 + 4;
constexpr uint64_t kSmallestSkinnedVertex = 10;
// 2 (bone) + 4 (weight) + 12 (normal) + 12 (position) bytes.
constexpr uint64_t kInfluenceSize = 30;
constexpr uint64_t kBoxSize = 24;
constexpr uint64_t kVertexSize = ModelFileData::kVertexFloats * 4;

bool IsAnimated(uint32_t flags) { return (flags & (ModelFileData::kMorph | ModelFileData::kSkinned)) != 0; }

}  // namespace

ModelFileReader::ModelFileReader(FileBinary& file, std::string_view path) : file_(file), path_(ToWideString(path)) {}

template <typename T>
T ModelFileReader::Value() {
    T value{};
    file_.Read(&value, sizeof(T), 1);
    return value;
}

// Three separate statements fix the order x, y, z; as arguments of one function call the reads
// could run in any order.
Vector3 ModelFileReader::ReadVector() {
    Vector3 v;
    v.x = Value<float>();
    v.y = Value<float>();
    v.z = Value<float>();
    return v;
}

void ModelFileReader::FormatError() const { throw FileError(u"Incorrect '" + path_ + u"' file format"); }

// Dividing the bytes left avoids a product that could wrap. With 100 bytes left and records of 30,
// 100 / 30 gives 3, so a count of 3 passes and 4 fails.
void ModelFileReader::RequireRoom(uint64_t count, uint64_t recordSize) {
    uint64_t left = file_.GetSize() - file_.GetPosition();
    if (recordSize != 0 && count > left / recordSize) FormatError();
}

void ModelFileReader::ReadFloats(std::vector<float>& out, uint64_t count) {
    RequireRoom(count, 4);
    out.resize(count);
    if (count != 0) file_.Read(out.data(), 4, static_cast<uint32_t>(count));
}

void ModelFileReader::Read(ModelFileData& data, uint32_t extraFlags) {
    ReadHeader(data);
    // The extra flags take part in the kind check: a static file (0x1) opened with kMorph (0x2)
    // gives 0x3, which equals no single kind and is refused.
    data.flags = Value<uint32_t>() | extraFlags;
    const uint32_t kind = data.flags & kKindFlags;
    if (kind != ModelFileData::kStatic && kind != ModelFileData::kMorph && kind != ModelFileData::kSkinned) {
        FormatError();
    }
    // Must come before the skeleton, whose bone frames are sized by the frame count. Other files
    // leave both fields as the caller passed them.
    if (IsAnimated(data.flags)) {
        data.frameCount = Value<uint32_t>();
        data.speed = Value<float>();
        if (data.frameCount == 0) FormatError();
    }
    if (data.flags & ModelFileData::kPostScale) {
        data.scaleX = Value<float>();
        data.scaleY = Value<float>();
    }
    if (data.flags & ModelFileData::kSkinned) ReadSkeleton(data);
    const uint32_t indexCount = Value<uint32_t>();
    data.vertexCount = Value<uint32_t>();
    // The vertex count is already known here because the indices are checked against it, although
    // the vertices themselves follow later.
    ReadIndices(data, indexCount);
    ReadVertices(data);
    ReadBounds(data);
}

void ModelFileReader::ReadHeader(ModelFileData& data) {
    const uint32_t length = Value<uint32_t>();
    char magic[5];
    file_.Read(magic, 1, 5);
    data.version = Value<uint32_t>();
    // The stored length counts the whole file, itself included. This test precedes the version
    // test, so a file of another type is reported as a wrong format, not as a wrong version.
    if (length != file_.GetSize() || std::memcmp(magic, "CVMLF", 5) != 0) FormatError();
    if (data.version < kOldestVersion || data.version > kCurrentVersion) {
        throw FileError(u"Incorrect '" + path_ + u"' format version, current is " + UIntToWString(kCurrentVersion));
    }
}

void ModelFileReader::ReadSkeleton(ModelFileData& data) {
    const uint16_t boneCount = Value<uint16_t>();
    RequireRoom(boneCount, kSmallestBone);
    data.bones.resize(boneCount);
    for (Bone& bone : data.bones) ReadBone(bone, data.version);
    // Widening the first factor keeps the product in 64 bits, where a 16-bit bone count, a 32-bit
    // frame count and 10 cannot wrap. 2 bones over 3 frames give 60 floats.
    ReadFloats(data.boneFrames, uint64_t{boneCount} * data.frameCount * ModelFileData::kBoneFrameFloats);
}

void ModelFileReader::ReadBone(Bone& bone, uint32_t version) {
    file_.ReadBool(bone.excludeFromBounds);
    file_.ReadShortString(bone.name);
    // Version 201 has no pivot bytes, so reading one there would shift every field after it.
    if (version >= kFirstVersionWithPivots) bone.pivot = ReadVector();
    bone.bounds.localMin = ReadVector();
    bone.bounds.localMax = ReadVector();
    bone.bounds.Update(false);
    bone.storedValues[0] = Value<uint16_t>();
    bone.storedValues[1] = Value<uint16_t>();
}

void ModelFileReader::ReadIndices(ModelFileData& data, uint32_t indexCount) {
    // The number of indices, not of vertices, decides their width: 65535 indices take 2 bytes
    // each, 65536 take 4.
    const bool wide = indexCount > 65535;
    RequireRoom(indexCount, wide ? 4 : 2);
    data.indices.resize(indexCount);
    if (wide) {
        if (indexCount != 0) file_.Read(data.indices.data(), 4, indexCount);
    } else {
        // Narrow indices go through a 16-bit buffer and are widened, so users of the data meet
        // 32-bit indices whichever width the file has.
        std::vector<uint16_t> narrow(indexCount);
        if (indexCount != 0) file_.Read(narrow.data(), 2, indexCount);
        data.indices.assign(narrow.begin(), narrow.end());
    }
    for (uint32_t index : data.indices) {
        if (index >= data.vertexCount) FormatError();
    }
}

void ModelFileReader::ReadVertices(ModelFileData& data) {
    if (data.flags & ModelFileData::kStatic) {
        RequireRoom(data.vertexCount, kVertexSize);
        ReadFloats(data.vertices, uint64_t{data.vertexCount} * ModelFileData::kVertexFloats);
    } else if (data.flags & ModelFileData::kMorph) {
        // Checking whole records first limits the product to what the file can hold, so the
        // multiplication by kVertexFloats below cannot wrap.
        RequireRoom(uint64_t{data.vertexCount} * data.frameCount, kVertexSize);
        ReadFloats(data.vertices, uint64_t{data.vertexCount} * data.frameCount * ModelFileData::kVertexFloats);
    } else {
        // Vertices vary in size, so only the smallest total can be checked before allocating;
        // ReadSkinnedVertex checks each vertex's influences once their count is known.
        RequireRoom(data.vertexCount, kSmallestSkinnedVertex);
        data.textureCoordinates.resize(uint64_t{data.vertexCount} * 2);
        data.skinnedVertices.resize(data.vertexCount);
        for (uint32_t i = 0; i < data.vertexCount; ++i) {
            data.textureCoordinates[2 * i] = Value<float>();
            data.textureCoordinates[2 * i + 1] = Value<float>();
            ReadSkinnedVertex(data, data.skinnedVertices[i]);
        }
    }
}

void ModelFileReader::ReadSkinnedVertex(ModelFileData& data, SkinnedVertex& vertex) {
    vertex.influenceCount = Value<uint16_t>();
    // Checked before the count drives the loop that indexes the influences.
    if (vertex.influenceCount > SkinnedVertex::kMaxInfluences) FormatError();
    RequireRoom(vertex.influenceCount, kInfluenceSize);
    for (uint16_t k = 0; k < vertex.influenceCount; ++k) {
        SkinnedVertex::Influence& influence = vertex.influences[k];
        influence.bone = Value<uint16_t>();
        if (influence.bone >= data.bones.size()) FormatError();
        influence.weight = Value<float>();
        influence.normal = ReadVector();
        influence.position = ReadVector();
    }
}

void ModelFileReader::ReadBounds(ModelFileData& data) {
    const uint32_t count = (data.flags & ModelFileData::kMorph) ? data.frameCount : 1;
    RequireRoom(count, kBoxSize);
    data.bounds.resize(count);
    for (ModelFileData::Box& box : data.bounds) {
        box.minimum = ReadVector();
        box.maximum = ReadVector();
    }
}

}  // namespace CorvaneEngine
