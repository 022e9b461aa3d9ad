/*
 * Writes and reads a turn's saved fields after the common block. Load must take them in the order
 * of Save, since nothing written here tells one float from another.
 */
#include "scene/subanimations/SceneRotateSubAnimationState.h"

#include "engine/core/BinaryFields.h"
#include "engine/core/FileBinary.h"
#include "scene/SceneBlockFields.h"

namespace SceneTools {

void SceneRotateSubAnimationState::Save(CorvaneEngine::FileBinary& file) const {
    SceneSubAnimationState::Save(file);
    for (const float value : {angleFrom, start, angleTo, pivot.x, pivot.y, speed}) WriteF32(file, value);
    WriteFlag(file, loop);
}

void SceneRotateSubAnimationState::Load(CorvaneEngine::FileBinary& file) {
    SceneSubAnimationState::Load(file);
    for (float* value : {&angleFrom, &start, &angleTo, &pivot.x, &pivot.y, &speed}) {
        *value = CorvaneEngine::ReadF32(file);
    }
    // Read last, as Save puts the flag after the six floats.
    file.ReadBool(loop);
}

}  // namespace SceneTools
