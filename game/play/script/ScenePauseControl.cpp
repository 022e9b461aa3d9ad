/*
 * Switches a scene between running and paused and sets its input to match.
 */
#include "game/play/script/ScenePauseControl.h"

#include "engine/gui/GUIWindow.h"
#include "scene/SceneLayerContainer.h"
#include "scene/ScenePlayer.h"

namespace TheGame {

namespace {

void SetEnabled(CorvaneEngine::GUIWindow* window, bool enabled) {
    if (window == nullptr) return;
    window->enabled = enabled;
    window->UpdateEnabled();
}

}  // namespace

// A scene in another run state keeps it and its animations are left alone; repeating the same
// value changes no state either.
void ScenePauseControl::Apply(SceneTools::ScenePlayer& scene, bool paused) {
    using SceneTools::ScenePlayer;
    const int32_t state = scene.GetRunState();
    if (state == ScenePlayer::kRunning && paused) {
        scene.SetRunState(ScenePlayer::kPaused);
        scene.GetLayerContainer()->SetAnimationsPaused(true);
    } else if (state == ScenePlayer::kPaused && !paused) {
        scene.SetRunState(ScenePlayer::kRunning);
        scene.GetLayerContainer()->SetAnimationsPaused(false);
    }
    // Done on every call whatever the run state, so a scene neither running nor paused still gains
    // or loses input.
    SetEnabled(scene.GetSceneWindow(), !paused);
    scene.GetLayerContainer()->input = !paused;
}

bool ScenePauseControl::AcceptsInput(const SceneTools::ScenePlayer& scene) { return scene.GetLayerContainer()->input; }

}  // namespace TheGame
