/*
 * Stores the common block, the walk and one trailing float. Load must still read that float,
 * though it drops the value, so that the file position ends where the block does.
 */
#include "scene/subanimations/SceneScaleSubAnimationState.h"

#include "engine/core/BinaryFields.h"
#include "engine/core/FileBinary.h"
#include "scene/SceneBlockFields.h"

namespace SceneTools {

void SceneScaleSubAnimationState::Save(CorvaneEngine::FileBinary& file) const {
    SceneSubAnimationState::Save(file);
    walk.Save(file);
    WriteF32(file, 0.0f);
}

void SceneScaleSubAnimationState::Load(CorvaneEngine::FileBinary& file) {
    SceneSubAnimationState::Load(file);
    walk.Load(file);
    CorvaneEngine::ReadF32(file);
}

}  // namespace SceneTools
