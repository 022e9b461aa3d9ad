#include "scene/subanimations/ScenePlayerSubAnimation.h"

#include "scene/SceneLayer.h"

namespace SceneTools {

void ScenePlayerSubAnimation::Change(Node& element, float, float, float) {
    BeginChange();
    ReadText(element, "scene_player_state", GetLayer()->scenePlayerState);
}

}  // namespace SceneTools
