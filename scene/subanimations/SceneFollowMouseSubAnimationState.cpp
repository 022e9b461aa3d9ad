/*
 * Stores the follow-mouse state behind the common block as one integer and nine floats. Save and
 * Load list the floats in the same order, and that order is the format: a field added to one list
 * must go into the other at the same place.
 */
#include "scene/subanimations/SceneFollowMouseSubAnimationState.h"

#include "engine/core/BinaryFields.h"
#include "engine/core/FileBinary.h"
#include "scene/SceneBlockFields.h"

namespace SceneTools {

void SceneFollowMouseSubAnimationState::Save(CorvaneEngine::FileBinary& file) const {
    SceneSubAnimationState::Save(file);
    CorvaneEngine::WriteU32(file, static_cast<uint32_t>(state));
    for (const float value :
         {reserved.x, reserved.y, home.x, home.y, offset.x, offset.y, dropStart.x, dropStart.y, progress}) {
        WriteF32(file, value);
    }
}

void SceneFollowMouseSubAnimationState::Load(CorvaneEngine::FileBinary& file) {
    SceneSubAnimationState::Load(file);
    state = static_cast<int32_t>(CorvaneEngine::ReadU32(file));
    for (float* value :
         {&reserved.x, &reserved.y, &home.x, &home.y, &offset.x, &offset.y, &dropStart.x, &dropStart.y, &progress}) {
        *value = CorvaneEngine::ReadF32(file);
    }
    // Cleared so that a reused object does not keep an old height.
    extraHeight = 0;
}

}  // namespace SceneTools
