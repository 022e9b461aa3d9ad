/*
 * Packs a point walk into a file and checks it when it is read back. Save and Load must list the
 * fields in the same order. The range checks stand at the end of Load because they need the number
 * of points, which comes after the indices and frames in the file.
 */
#include "scene/subanimations/ScenePointWalkState.h"

#include <algorithm>

#include "engine/core/BinaryFields.h"
#include "engine/core/FileBinary.h"
#include "engine/core/FileError.h"
#include "scene/SceneBlockFields.h"

namespace SceneTools {

namespace {

// Two floats of four bytes each. ReadRecordCount gets this size so that a damaged count is refused
// before resize asks for memory.
constexpr uint32_t kPointSize = 8;

}  // namespace

void ScenePointWalkState::Save(CorvaneEngine::FileBinary& file) const {
    WriteFlag(file, loop);
    WriteAnimationControlState(file, walker);
    for (const int32_t value : {indexA, indexB, walker.animationId, walker.firstFrame, walker.lastFrame}) {
        CorvaneEngine::WriteU32(file, static_cast<uint32_t>(value));
    }
    WriteF32(file, speed);
    CorvaneEngine::WriteU32(file, static_cast<uint32_t>(points.size()));
    for (const CorvaneEngine::Vector2& point : points) {
        WriteF32(file, point.x);
        WriteF32(file, point.y);
    }
}

void ScenePointWalkState::Load(CorvaneEngine::FileBinary& file) {
    file.ReadBool(loop);
    ReadAnimationControlState(file, walker);
    for (int32_t* value : {&indexA, &indexB, &walker.animationId, &walker.firstFrame, &walker.lastFrame}) {
        *value = static_cast<int32_t>(CorvaneEngine::ReadU32(file));
    }
    speed = CorvaneEngine::ReadF32(file);
    const uint32_t count = ReadRecordCount(file, kPointSize);
    points.resize(count);
    for (CorvaneEngine::Vector2& point : points) {
        point.x = CorvaneEngine::ReadF32(file);
        point.y = CorvaneEngine::ReadF32(file);
    }
    // The animation id is left out, since it does not index the points.
    for (const int32_t index : {indexA, indexB, walker.firstFrame, walker.lastFrame}) {
        if (!FitsPoints(index)) throw CorvaneEngine::FileError(u"Incorrect '" + file.GetName() + u"' file format");
    }
}

bool ScenePointWalkState::FitsPoints(int32_t index) const {
    // The cast makes one comparison cover both ends: -1 becomes 4294967295 and fails as too large.
    return static_cast<uint32_t>(index) < std::max<size_t>(points.size(), 1);
}

}  // namespace SceneTools
