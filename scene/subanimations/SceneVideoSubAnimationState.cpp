/*
 * Saves and loads the common block first and the player's record after it, in the same order both
 * ways.
 */
#include "scene/subanimations/SceneVideoSubAnimationState.h"

#include "tools/VideoPlayerState.h"

namespace SceneTools {

// Defined here, where VideoPlayerState is a complete type, as the unique_ptr needs.
SceneVideoSubAnimationState::SceneVideoSubAnimationState() = default;

SceneVideoSubAnimationState::~SceneVideoSubAnimationState() = default;

void SceneVideoSubAnimationState::Save(CorvaneEngine::FileBinary& file) const {
    SceneSubAnimationState::Save(file);
    if (player != nullptr) player->Write(file);
}

void SceneVideoSubAnimationState::Load(CorvaneEngine::FileBinary& file) {
    SceneSubAnimationState::Load(file);
    // `player` must already be set when the saved state had one: no flag is written here to tell.
    if (player != nullptr) player->Read(file);
}

}  // namespace SceneTools
