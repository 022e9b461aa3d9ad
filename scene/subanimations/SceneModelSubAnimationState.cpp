/*
 * Writes and reads the saved fields of a model animation as one untagged run of values. Load must
 * therefore take the fields in exactly the order and widths that Save writes, with the base
 * class's block first in both.
 */
#include "scene/subanimations/SceneModelSubAnimationState.h"

#include "engine/core/BinaryFields.h"
#include "engine/core/FileBinary.h"
#include "scene/SceneBlockFields.h"

namespace SceneTools {

void SceneModelSubAnimationState::Save(CorvaneEngine::FileBinary& file) const {
    SceneSubAnimationState::Save(file);
    WriteAnimationControlState(file, control);
    // The casts to and from unsigned keep the bits, so an id of -1 is written as 4294967295 and
    // Load turns it back into -1.
    CorvaneEngine::WriteU32(file, static_cast<uint32_t>(control.animationId));
    CorvaneEngine::WriteU32(file, static_cast<uint32_t>(control.firstFrame));
    CorvaneEngine::WriteU32(file, static_cast<uint32_t>(control.lastFrame));
    WriteFlag(file, counted);
    CorvaneEngine::WriteU32(file, count);
    CorvaneEngine::WriteU32(file, done);
    file.WriteShortString(name);
}

void SceneModelSubAnimationState::Load(CorvaneEngine::FileBinary& file) {
    SceneSubAnimationState::Load(file);
    ReadAnimationControlState(file, control);
    control.animationId = static_cast<int32_t>(CorvaneEngine::ReadU32(file));
    control.firstFrame = static_cast<int32_t>(CorvaneEngine::ReadU32(file));
    control.lastFrame = static_cast<int32_t>(CorvaneEngine::ReadU32(file));
    file.ReadBool(counted);
    count = CorvaneEngine::ReadU32(file);
    done = CorvaneEngine::ReadU32(file);
    file.ReadShortString(name);
}

}  // namespace SceneTools
