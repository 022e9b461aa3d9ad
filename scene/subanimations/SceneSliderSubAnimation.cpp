/*
 * Applies an element's attributes to a slider in one step. Change mostly writes the slider's
 * fields directly, so an absent attribute keeps the present value, and it finds the buttons in
 * other layers by name. The tick count is settled before the tick, which is clamped against it.
 */
#include "scene/subanimations/SceneSliderSubAnimation.h"

#include <algorithm>
#include <string>

#include "engine/gui/GUIButton.h"
#include "engine/gui/GUISlider.h"
#include "scene/SceneLayer.h"
#include "scene/subanimations/SceneWidgetParts.h"

namespace SceneTools {

namespace {

// Also keeps the clamps to count - 1 sound: with a count of 0 that unsigned difference would wrap
// to a huge number.
constexpr uint32_t kFewestTicks = 2;

}  // namespace

SceneSliderSubAnimation::SceneSliderSubAnimation(SceneLayer* layer, GameTools::DataKeeper* resources,
                                                 SceneVariableManager* variables, SceneLayerContainer* layers)
    : SceneSubAnimation(layer, resources, variables), layers_(layers) {}

void SceneSliderSubAnimation::Change(Node& element, float, float, float) {
    BeginChange();
    auto* slider = dynamic_cast<CorvaneEngine::GUISlider*>(GetLayer()->GetWindow());
    if (slider == nullptr) {
        SetInactive(true);
        return;
    }
    if (ReadBool(element, "enabled", slider->enabled)) slider->UpdateEnabled();
    std::string name;
    // Gives null both for an absent attribute and for a button that was not found; in either case
    // the slider keeps the button it has.
    auto button = [&](std::string_view attribute) -> CorvaneEngine::GUIButton* {
        if (!ReadText(element, attribute, name)) return nullptr;
        return FindWidgetButton(*layers_, *GetLayer(), name, attribute);
    };
    if (CorvaneEngine::GUIButton* thumb = button("toddler")) slider->SetToddler(thumb);
    if (CorvaneEngine::GUIButton* increase = button("increase_button")) {
        slider->increaseButton = increase;
        slider->SetDefaultIncreaseSounds();
    }
    if (CorvaneEngine::GUIButton* decrease = button("decrease_button")) {
        slider->decreaseButton = decrease;
        slider->SetDefaultDecreaseSounds();
    }
    ReadUInt(element, "navigation_buttons_power", slider->step);
    ReadFloatPair(element, "toddler_min_position", slider->trackStart);
    ReadFloatPair(element, "toddler_max_position", slider->trackEnd);
    ReadBool(element, "inverted", slider->reversed);
    uint32_t value = 0;
    if (ReadUInt(element, "tick_count", value) && value != slider->tickCount) {
        // A count of 5 with the tick at 9 moves the tick to 4, the last one; a count of 1 is
        // raised to 2.
        slider->tickCount = std::max(value, kFewestTicks);
        slider->tick = std::min(slider->tick, slider->tickCount - 1);
    }
    // Clamped to the count as it stands now, so a value of 12 with 5 ticks gives 4.
    if (ReadUInt(element, "tick", value)) slider->tick = std::min(value, slider->tickCount - 1);
}

}  // namespace SceneTools
