/*
 * Keeps a camera animation as fields that Load takes back in the order Save wrote them. Save takes
 * the record from the live control, but Load puts it into playback, which needs no model.
 */
#include "scene/SceneCameraAnimationState.h"

#include "engine/core/BinaryFields.h"
#include "engine/core/FileBinary.h"
#include "scene/SceneBlockFields.h"

namespace SceneTools {

SceneCameraAnimationState::SceneCameraAnimationState() : playback(1, CorvaneEngine::AnimationControl::kPlain) {}

void SceneCameraAnimationState::Save(CorvaneEngine::FileBinary& file) const {
    const uint8_t hasPlayback = controlToSave != nullptr ? 1 : 0;
    file.Write(&hasPlayback, 1, 1);
    if (controlToSave != nullptr) controlToSave->Save(file);
    file.WriteShortString(command);
    WriteF32(file, position);
    file.WriteShortString(modelName);
}

void SceneCameraAnimationState::Load(CorvaneEngine::FileBinary& file) {
    bool hasPlayback = false;
    file.ReadBool(hasPlayback);
    // The flag alone tells whether the next bytes are a record or already the command.
    if (hasPlayback) playback.Load(file);
    file.ReadShortString(command);
    position = CorvaneEngine::ReadF32(file);
    file.ReadShortString(modelName);
}

}  // namespace SceneTools
