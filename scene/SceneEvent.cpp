/*
 * Holds the layer and animation pairs of one event and starts them when it fires. Both are plain
 * pointers that must stay valid while the event can fire, and a layer that passes the filter needs
 * its SceneAnimation set by then.
 */
#include "scene/SceneEvent.h"

#include "engine/core/Random.h"
#include "engine/core/StringUtils.h"
#include "engine/gui/GUIWindow.h"
#include "scene/SceneAnimation.h"
#include "scene/SceneLayer.h"

namespace SceneTools {

namespace {

constexpr float kNoDelayRange = 0.0001f;

}  // namespace

float SceneEvent::DrawDelay(const Action& action) {
    // The test looks at the maximum alone: 1.5 with a maximum of 0 is a fixed delay of 1.5, while
    // 2 to 2 still takes a draw.
    if (action.maximumDelay < kNoDelayRange) return action.minimumDelay;
    return CorvaneEngine::RandomRange(action.minimumDelay, action.maximumDelay);
}

SceneEvent::SceneEvent(std::string_view name) : name_(CorvaneEngine::ToLowerCopy(name)) {}

void SceneEvent::AddAction(SceneLayer* layer, const SceneAnimationDescription* animation, float minimumDelay,
                           float maximumDelay) {
    actions_.push_back({layer, animation, minimumDelay, maximumDelay});
}

void SceneEvent::Fire(float timeOffset, std::string_view layerFilter) {
    for (const Action& action : actions_) {
        // Drawn ahead of the filter test, so the filter doesn't change how many random numbers a
        // firing uses.
        const float delay = DrawDelay(action);
        SceneLayer& layer = *action.layer;
        if (!layerFilter.empty() && layer.GetPath().find(layerFilter) == std::string::npos) continue;
        layer.GetAnimation()->Change(*action.animation, layer.GetClock(), timeOffset, delay);
        if (CorvaneEngine::GUIWindow* window = layer.GetWindow()) {
            window->visible = true;
            window->UpdateVisible();
        }
    }
}

}  // namespace SceneTools
