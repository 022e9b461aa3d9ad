/*
 * Stores a movement as the base class's block, the spline flag, the walk and the curve's start.
 * The values carry no names, so Load must read them in the order Save writes them.
 */
#include "scene/subanimations/SceneMovementSubAnimationState.h"

#include "engine/core/BinaryFields.h"
#include "engine/core/FileBinary.h"
#include "scene/SceneBlockFields.h"

namespace SceneTools {

void SceneMovementSubAnimationState::Save(CorvaneEngine::FileBinary& file) const {
    SceneSubAnimationState::Save(file);
    WriteFlag(file, spline);
    walk.Save(file);
    WriteF32(file, start);
}

void SceneMovementSubAnimationState::Load(CorvaneEngine::FileBinary& file) {
    SceneSubAnimationState::Load(file);
    file.ReadBool(spline);
    walk.Load(file);
    start = CorvaneEngine::ReadF32(file);
}

}  // namespace SceneTools
