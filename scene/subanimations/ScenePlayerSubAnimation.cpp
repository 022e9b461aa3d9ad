/*
 * A change writes the element's text straight into the layer, so no copy is kept here.
 */
#include "scene/subanimations/ScenePlayerSubAnimation.h"

#include "scene/SceneLayer.h"

namespace SceneTools {

void ScenePlayerSubAnimation::Change(Node& element, float, float, float) {
    BeginChange();
    ReadSavedText(element, "scene_player_state", GetLayer()->scenePlayerState);
}

}  // namespace SceneTools
