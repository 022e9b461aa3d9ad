/*
 * Passes the file through the present entries in array order, so loading needs the same entries
 * filled as saving.
 */
#include "scene/SceneAnimationState.h"

namespace SceneTools {

void SceneAnimationState::Save(CorvaneEngine::FileBinary& file) const {
    for (const auto& entry : entries) {
        if (entry) entry->Save(file);
    }
}

void SceneAnimationState::Load(CorvaneEngine::FileBinary& file) {
    for (auto& entry : entries) {
        if (entry) entry->Load(file);
    }
}

}  // namespace SceneTools
