/*
 * Turns the button's one-step click into a lasting flag, then picks the model frame from that flag
 * and the button's own state.
 */
#include "engine/gui/GUICheckBox.h"

namespace CorvaneEngine {
namespace {

constexpr int32_t kCheckedFrames = 3;
constexpr int32_t kDisabledUnchecked = 6;
constexpr int32_t kDisabledChecked = 7;

}  // namespace

GUICheckBox::GUICheckBox(const Vector2& position, const Vector2& size, GUISoundManager* soundManager, Camera* camera,
                         const Model* model, const ShaderDescriptor* descriptor)
    : GUIButton(position, size, soundManager, camera, model, descriptor) {
    selectSound = "gui_default_check_box_select";
    clickSound = "gui_default_check_box_click";
}

bool GUICheckBox::UpdateInput(const Vector2& pointer, bool held, bool pressed) {
    if (!GUIButton::UpdateInput(pointer, held, pressed)) return false;
    // The base has just refreshed the click flag, so it must run first; one click flips the flag
    // once.
    if (IsClicked()) checked = !checked;
    return true;
}

int32_t GUICheckBox::GetVisualState() const {
    if (!IsEffectivelyEnabled()) return checked ? kDisabledChecked : kDisabledUnchecked;
    // Any other state value falls back to 0, so checked and pressed gives 2 + 3 = 5.
    const int32_t state = GetState() == kHovered || GetState() == kPressed ? GetState() : kNormal;
    return checked ? state + kCheckedFrames : state;
}

}  // namespace CorvaneEngine
