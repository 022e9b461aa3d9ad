#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "engine/graphics/ModelFileData.h"

namespace CorvaneEngine {

class FileBinary;

// Reads and checks a model file (magic "CVMLF", versions 201 to 203). Every count is
// checked against the bytes the file has left before anything is allocated, and the
// contents must be drawable: indices name existing vertices, skinned vertices have at
// most four influences of existing bones, animated files have frames, and the flags name
// exactly one kind of vertices. Anything else raises FileError "Incorrect '" + path +
// "' file format"; an unknown version raises "Incorrect '" + path + "' format version,
// current is 203".
class ModelFileReader {
public:
    static constexpr uint32_t kOldestVersion = 201;
    static constexpr uint32_t kCurrentVersion = 203;
    // Versions from this one on give every bone a pivot.
    static constexpr uint32_t kFirstVersionWithPivots = 202;

    ModelFileReader(FileBinary& file, std::string_view path);

    // Reads the file; extraFlags are ORed into the file's flags before they are checked.
    void Read(ModelFileData& data, uint32_t extraFlags);

private:
    template <typename T>
    T Value();
    Vector3 ReadVector();
    void ReadHeader(ModelFileData& data);
    void ReadSkeleton(ModelFileData& data);
    void ReadBone(Bone& bone, uint32_t version);
    void ReadIndices(ModelFileData& data, uint32_t indexCount);
    void ReadVertices(ModelFileData& data);
    void ReadSkinnedVertex(ModelFileData& data, SkinnedVertex& vertex);
    void ReadBounds(ModelFileData& data);
    void ReadFloats(std::vector<float>& out, uint64_t count);
    // A format error unless `count` records of at least `recordSize` bytes fit in the rest.
    void RequireRoom(uint64_t count, uint64_t recordSize);
    [[noreturn]] void FormatError() const;

    FileBinary& file_;
    std::u16string path_;
};

}  // namespace CorvaneEngine
