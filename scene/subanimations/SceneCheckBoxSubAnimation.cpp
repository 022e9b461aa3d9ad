/*
 * Extends the button change with the checked state of a check box.
 */
#include "scene/subanimations/SceneCheckBoxSubAnimation.h"

#include "engine/gui/GUICheckBox.h"
#include "scene/SceneLayer.h"

namespace SceneTools {

void SceneCheckBoxSubAnimation::Change(Node& element, float layerClock, float timeOffset, float delay) {
    SceneButtonSubAnimation::Change(element, layerClock, timeOffset, delay);
    // The window is tested again, since a plain button gets through the base change but is made
    // inactive here.
    auto* checkBox = dynamic_cast<CorvaneEngine::GUICheckBox*>(GetLayer()->GetWindow());
    if (checkBox == nullptr) {
        SetInactive(true);
        return;
    }
    ReadBool(element, "checked", checkBox->checked);
}

}  // namespace SceneTools
