/*
 * Applies an element's attributes to a scroll area at the moment of the change and adds no work
 * per update. Change finds the widget behind the layer and handles the attributes in a fixed
 * order, while SetScrollBar collects a bar's pieces from other layers. Those layers must be there
 * when the change runs, because nothing here looks for them again.
 */
#include "scene/subanimations/SceneScrollAreaSubAnimation.h"

#include <string>

#include "engine/gui/GUIButton.h"
#include "engine/gui/GUIScrollArea.h"
#include "scene/SceneLayer.h"
#include "scene/SceneLayerContainer.h"
#include "scene/subanimations/SceneWidgetParts.h"

namespace SceneTools {

SceneScrollAreaSubAnimation::SceneScrollAreaSubAnimation(SceneLayer* layer, GameTools::DataKeeper* resources,
                                                         SceneVariableManager* variables, SceneLayerContainer* layers)
    : SceneSubAnimation(layer, resources, variables), layers_(layers) {}

void SceneScrollAreaSubAnimation::Change(Node& element, float, float, float) {
    BeginChange();
    auto* area = dynamic_cast<CorvaneEngine::GUIScrollArea*>(GetLayer()->GetWindow());
    if (area == nullptr) {
        // Must follow BeginChange, which has just marked the sub-animation active. A layer without
        // a window ends here too, as the cast of a null pointer is null.
        SetInactive(true);
        return;
    }
    if (ReadBool(element, "enabled", area->enabled)) area->UpdateEnabled();
    CorvaneEngine::Vector2 pair;
    if (ReadFloatPair(element, "position", pair)) area->SetPosition(pair);
    if (ReadFloatPair(element, "size", pair)) area->SetSize(pair);
    std::string name;
    if (ReadText(element, "scroll_bar_v", name)) SetScrollBar(*area, name, "scroll_bar_v");
    if (ReadText(element, "scroll_bar_h", name)) SetScrollBar(*area, name, "scroll_bar_h");
    if (ReadText(element, "content_window", name)) {
        if (CorvaneEngine::GUIWindow* content = FindWidgetPart(*layers_, *GetLayer(), name, "content_window")) {
            area->contentWindow = content;
            area->FitContentWindow();
        }
    }
    // Comes after the fit above, so a size given in the element is the last one applied.
    if (ReadFloatPair(element, "content_size", pair)) area->SetContentSize(pair.x, pair.y);
}

void SceneScrollAreaSubAnimation::SetScrollBar(CorvaneEngine::GUIScrollArea& area, std::string_view bar,
                                               std::string_view attribute) {
    // For the value "bar" the pieces are looked up as "bar/up", "bar/down", "bar/toddler" and
    // "bar/background".
    const std::string prefix(bar);
    const SceneLayer& layer = *GetLayer();
    CorvaneEngine::GUIButton* up = FindWidgetButton(*layers_, layer, prefix + "/up", attribute);
    CorvaneEngine::GUIButton* down = FindWidgetButton(*layers_, layer, prefix + "/down", attribute);
    CorvaneEngine::GUIButton* thumb = FindWidgetButton(*layers_, layer, prefix + "/toddler", attribute);
    if (up == nullptr || down == nullptr || thumb == nullptr) return;
    // The background is optional: it is looked up without the button helper, and null is passed on
    // when its layer is not found.
    const SceneLayer* backgroundLayer = layers_->FindLayer(layer.GetPath(), prefix + "/background");
    CorvaneEngine::GUIWindow* background = backgroundLayer != nullptr ? backgroundLayer->GetWindow() : nullptr;
    if (attribute == "scroll_bar_v") {
        area.SetVerticalScrollButtons(thumb, down, up, background);
    } else {
        area.SetHorizontalScrollButtons(thumb, down, up, background);
    }
}

}  // namespace SceneTools
