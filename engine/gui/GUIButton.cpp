/*
 * Turns pointer input into a button's visual state, its click result and its sounds, and shows
 * that state as a frame of an animation. UpdateInput sets the state and UpdateModelFrame later
 * carries it to the model, so a change of state becomes visible only after the second call.
 */
#include "engine/gui/GUIButton.h"

#include "engine/graphics/AnimationControl.h"
#include "engine/graphics/Model.h"
#include "engine/graphics/Shader.h"
#include "engine/gui/GUISoundManager.h"

namespace CorvaneEngine {

// The first material stage with two or more frames wins over the model's own animation. The result
// still belongs to the material or the model.
AnimationControl* FindStateAnimation(const Model* model) {
    if (model == nullptr) return nullptr;
    if (Shader* material = model->GetMaterial()) {
        for (ShaderStageState& stage : material->GetStageStates()) {
            if (stage.animation != nullptr && stage.animation->frameCount >= 2) return stage.animation.get();
        }
    }
    AnimationControl& own = model->GetAnimationControl();
    return own.frameCount >= 2 ? &own : nullptr;
}

void ShowStateFrame(AnimationControl& animation, int32_t frame) {
    // The sign is tested before the cast. A state beyond the last frame shows frame 0, as state 2
    // does with two frames.
    const bool shown = frame >= 0 && static_cast<uint32_t>(frame) < animation.frameCount;
    animation.time = shown ? static_cast<float>(frame) : 0.0f;
}

GUIButton::GUIButton(const Vector2& position, const Vector2& size, GUISoundManager* soundManager, Camera* camera,
                     const Model* model, const ShaderDescriptor* descriptor)
    : GUIWindow(nullptr, model, camera, position, size, descriptor), soundManager_(soundManager) {}

void GUIButton::PlaySound(const std::string& setName) const {
    if (soundManager_ != nullptr) soundManager_->PlaySound(setName);
}

void GUIButton::EndPress() { pressed_ = false; }

bool GUIButton::UpdateInput(const Vector2& pointer, bool held, bool pressed) {
    // Cleared on entry, so a click is reported for one call only.
    clicked_ = false;
    if (!GUIWindow::UpdateInput(pointer, held, pressed) || !IsEffectivelyEnabled()) {
        // A press under way is abandoned here without counting as a click.
        EndPress();
        return false;
    }
    if (hoverSource != nullptr && (GetModel() == nullptr || GetModel()->GetClipRegion() == nullptr)) {
        hover = hoverSource->hover;
    }
    held_ = held;
    // A press starts only over the button, and pressed_ keeps its sound from repeating.
    if (hover && pressed && !pressed_) {
        pressed_ = true;
        PlaySound(clickSound);
    }
    if (pressed_) {
        if (held) {
            // Dragging off shows the normal state but keeps the press alive, so coming back shows
            // it pressed again.
            visualState_ = hover ? kPressed : kNormal;
        } else {
            // Letting go counts as a click only while still over the button.
            clicked_ = hover;
            EndPress();
        }
    }
    // A fresh test and not an else: a press that ended just above gets its hovered or normal state
    // in the same call.
    if (!pressed_) {
        visualState_ = hover ? kHovered : kNormal;
        // lastHover_ limits the sound to the moment the pointer enters.
        if (hover && !lastHover_) PlaySound(selectSound);
    }
    lastHover_ = hover;
    return true;
}

void GUIButton::UpdateVisible() {
    const bool was = IsEffectivelyVisible();
    GUIWindow::UpdateVisible();
    // Compared around the base call, so the state is reset only when visibility really changes.
    if (was != IsEffectivelyVisible()) visualState_ = kNormal;
}

void GUIButton::UpdateEnabled() {
    const bool was = IsEffectivelyEnabled();
    GUIWindow::UpdateEnabled();
    if (was != IsEffectivelyEnabled()) visualState_ = kNormal;
}

int32_t GUIButton::GetVisualState() const {
    if (!IsEffectivelyEnabled()) return kDisabled;
    return visualState_ == kHovered || visualState_ == kPressed ? visualState_ : kNormal;
}

bool GUIButton::UpdateModelFrame() {
    if (!UpdateModel()) return false;
    if (AnimationControl* animation = FindStateAnimation(GetModel())) ShowStateFrame(*animation, GetVisualState());
    return true;
}

}  // namespace CorvaneEngine
