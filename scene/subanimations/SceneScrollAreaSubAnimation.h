#pragma once

#include <string_view>

#include "scene/subanimations/SceneSubAnimation.h"

namespace CorvaneEngine {
class GUIScrollArea;
}

namespace SceneTools {

class SceneLayerContainer;

// Configures a layer whose window is a scroll area: enabled, position, size, the vertical
// and horizontal scroll bars (from the layers B/up, B/down, B/toddler and, when it exists,
// B/background for the value B), the content window from another layer, and the content
// size. A window of another class leaves the sub-animation inactive.
class SceneScrollAreaSubAnimation : public SceneSubAnimation {
public:
    SceneScrollAreaSubAnimation(SceneLayer* layer, GameTools::DataKeeper* resources, SceneVariableManager* variables,
                                SceneLayerContainer* layers);

    void Change(Node& element, float layerClock, float timeOffset, float delay) override;

private:
    // Leaves the area's bar as it was when the bar's up, down or thumb layer is missing.
    void SetScrollBar(CorvaneEngine::GUIScrollArea& area, std::string_view bar, std::string_view attribute);

    SceneLayerContainer* layers_;
};

}  // namespace SceneTools
