/*
 * Links a button to the layer that supplies its hover source. A change looks the named layer up in
 * the container, hands its window to the button and records this layer as that layer's owner.
 */
#include "scene/subanimations/SceneButtonSubAnimation.h"

#include <string>

#include "engine/gui/GUIButton.h"
#include "scene/SceneLayer.h"
#include "scene/SceneLayerContainer.h"
#include "scene/subanimations/SceneWidgetParts.h"

namespace SceneTools {

SceneButtonSubAnimation::SceneButtonSubAnimation(SceneLayer* layer, GameTools::DataKeeper* resources,
                                                 SceneVariableManager* variables, SceneLayerContainer* layers)
    : SceneSubAnimation(layer, resources, variables), layers_(layers) {}

CorvaneEngine::GUIButton* SceneButtonSubAnimation::GetButton() const {
    return dynamic_cast<CorvaneEngine::GUIButton*>(GetLayer()->GetWindow());
}

void SceneButtonSubAnimation::Change(Node& element, float, float, float) {
    BeginChange();
    CorvaneEngine::GUIButton* button = GetButton();
    // The cast gives null for a missing window as well as for one of another class, so both cases
    // end here.
    if (button == nullptr) {
        SetInactive(true);
        return;
    }
    std::string selection;
    // When no selection is read, the button keeps the hover source it has.
    if (!ReadText(element, "selection", selection)) return;
    SceneLayer* source = FindWidgetLayer(GetLayers(), *GetLayer(), selection, "selection");
    if (source == nullptr) return;
    button->hoverSource = source->GetWindow();
    source->SetOwnerLayer(GetLayer());
}

}  // namespace SceneTools
