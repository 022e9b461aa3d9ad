/*
 * Writes and reads the fade's settings as plain binary fields behind the common block. Both
 * methods call the base first and must then go through the same fields in the same order, since
 * nothing in the data tells one field from another.
 */
#include "scene/subanimations/SceneFadeSubAnimationState.h"

#include "engine/core/BinaryFields.h"
#include "engine/core/FileBinary.h"
#include "scene/SceneBlockFields.h"

namespace SceneTools {

void SceneFadeSubAnimationState::Save(CorvaneEngine::FileBinary& file) const {
    SceneSubAnimationState::Save(file);
    WriteF32(file, time);
    WriteF32(file, alphaFrom);
    WriteF32(file, alphaTo);
    WriteFlag(file, loop);
    WriteF32(file, start);
}

void SceneFadeSubAnimationState::Load(CorvaneEngine::FileBinary& file) {
    SceneSubAnimationState::Load(file);
    time = CorvaneEngine::ReadF32(file);
    alphaFrom = CorvaneEngine::ReadF32(file);
    alphaTo = CorvaneEngine::ReadF32(file);
    file.ReadBool(loop);
    start = CorvaneEngine::ReadF32(file);
}

}  // namespace SceneTools
