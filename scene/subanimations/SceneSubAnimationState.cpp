/*
 * Writes and reads the block that every sub-animation state starts with. The kind must be set on
 * the object before Load, because it is compared with the id in the file; derived states call
 * these methods first and then handle their own fields.
 */
#include "scene/subanimations/SceneSubAnimationState.h"

#include <string>

#include "engine/core/BinaryFields.h"
#include "engine/core/FileBinary.h"
#include "engine/core/FileError.h"
#include "engine/core/StringUtils.h"
#include "scene/SceneBlockFields.h"

namespace SceneTools {

void SceneSubAnimationState::Save(CorvaneEngine::FileBinary& file) const {
    CorvaneEngine::WriteU32(file, static_cast<uint32_t>(kind));
    WriteFlag(file, inactive);
    WriteFlag(file, playing);
    WriteFlag(file, wasPlaying);
    WriteFlag(file, complete);
}

void SceneSubAnimationState::Load(CorvaneEngine::FileBinary& file) {
    const uint32_t readKind = CorvaneEngine::ReadU32(file);
    // A different id means the following bytes belong to another layout, so FileError is thrown
    // before any flag is touched.
    if (readKind != static_cast<uint32_t>(kind)) {
        throw CorvaneEngine::FileError(u"Error reading sub animation state from file " + file.GetName() +
                                       u": Wrong sub animation type '" +
                                       CorvaneEngine::ToWideString(std::to_string(readKind)) + u"'!");
    }
    file.ReadBool(inactive);
    file.ReadBool(playing);
    file.ReadBool(wasPlaying);
    file.ReadBool(complete);
}

}  // namespace SceneTools
