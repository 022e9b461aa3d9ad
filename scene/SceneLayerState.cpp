/*
 * Writes and reads one layer's record as a plain run of fields without tags. Load must therefore
 * take the fields in exactly the order and widths that Save uses, and a field added to one has to
 * be added at the same place in the other.
 */
#include "scene/SceneLayerState.h"

#include "engine/core/BinaryFields.h"
#include "engine/core/FileBinary.h"
#include "engine/core/FileError.h"
#include "engine/core/StringUtils.h"
#include "scene/SceneBlockFields.h"

namespace SceneTools {

namespace {

using CorvaneEngine::FileBinary;

void WritePoint(FileBinary& file, const CorvaneEngine::Vector2& point) {
    WriteF32(file, point.x);
    WriteF32(file, point.y);
}

CorvaneEngine::Vector2 ReadPoint(FileBinary& file) {
    const float x = CorvaneEngine::ReadF32(file);
    return {x, CorvaneEngine::ReadF32(file)};
}

}  // namespace

void SceneLayerState::Save(FileBinary& file) const {
    file.WriteShortString(name);
    WriteF32(file, clock);
    WriteF32(file, opacity);
    WriteFlag(file, visible);
    WriteFlag(file, enabled);
    WritePoint(file, position);
    WritePoint(file, scale);
    file.WriteShortString(cursor);
    for (float component : {color.r, color.g, color.b, color.a}) WriteF32(file, component);
    // The sign travels in the bit pattern: -1 is written as 4294967295 and cast back to -1 by
    // Load.
    CorvaneEngine::WriteU32(file, static_cast<uint32_t>(height));
    WriteFlag(file, flipped);
    WriteF32(file, rotation);
    WritePoint(file, pivot);
    file.WriteShortString(scenePlayerState);
    // No marker says whether this block follows, so the state being loaded must have an animation
    // exactly when the saved one had.
    if (animation) animation->Save(file);
}

void SceneLayerState::Load(FileBinary& file) {
    std::string readName;
    file.ReadShortString(readName);
    // Checked before any member is changed, so a mismatch leaves this state as it was.
    if (readName != name) {
        throw CorvaneEngine::FileError(u"Can't load layer '" + CorvaneEngine::ToWideString(name) +
                                       u"' state - wrong name '" + CorvaneEngine::ToWideString(readName) + u"'");
    }
    clock = CorvaneEngine::ReadF32(file);
    opacity = CorvaneEngine::ReadF32(file);
    file.ReadBool(visible);
    file.ReadBool(enabled);
    position = ReadPoint(file);
    scale = ReadPoint(file);
    file.ReadShortString(cursor);
    color.r = CorvaneEngine::ReadF32(file);
    color.g = CorvaneEngine::ReadF32(file);
    color.b = CorvaneEngine::ReadF32(file);
    color.a = CorvaneEngine::ReadF32(file);
    height = static_cast<int32_t>(CorvaneEngine::ReadU32(file));
    file.ReadBool(flipped);
    rotation = CorvaneEngine::ReadF32(file);
    pivot = ReadPoint(file);
    file.ReadShortString(scenePlayerState);
    if (animation) animation->Load(file);
}

}  // namespace SceneTools
