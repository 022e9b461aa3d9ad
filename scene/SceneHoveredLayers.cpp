/*
 * Keeps hovered layers in a map sorted by negated depth, so Front only reads the first entry. A
 * scene drops its old entries with Unregister before it registers the layers hovered now.
 */
#include "scene/SceneHoveredLayers.h"

#include "engine/gui/GUIWindow.h"
#include "scene/SceneLayer.h"

namespace SceneTools {

SceneHoveredLayers::Registry& SceneHoveredLayers::Entries() {
    static Registry registry;
    return registry;
}

void SceneHoveredLayers::Register(SceneLayer& layer, ScenePlayer* scenePlayer) {
    const int32_t total = layer.GetWindow()->GetTotalLayer();
    if (SceneLayer* owner = layer.GetOwnerLayer()) {
        // With a total of 7 the owner enters at -7 and the selection at -6, so the owner comes
        // first.
        Entries()[-total] = {owner, scenePlayer};
        Entries()[1 - total] = {&layer, scenePlayer};
    } else {
        Entries()[-total] = {&layer, scenePlayer};
    }
}

void SceneHoveredLayers::Unregister(const ScenePlayer* scenePlayer) {
    std::erase_if(Entries(), [scenePlayer](const auto& entry) { return entry.second.scenePlayer == scenePlayer; });
}

const SceneHoveredLayers::Entry* SceneHoveredLayers::Front() {
    return Entries().empty() ? nullptr : &Entries().begin()->second;
}

}  // namespace SceneTools
