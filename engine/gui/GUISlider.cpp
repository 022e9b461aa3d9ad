/*
 * Turns pointer input into a slider's tick and shows the tick as the thumb's place on the track.
 * UpdateInput runs the window's input first and the thumb's second, then lets a drag or the arrow
 * buttons write the tick; a refusal on the way ends the frame and resets the repeat timer.
 * UpdateVisual later reads the tick and the hover state that the input step left behind, so a tick
 * set directly by a caller moves the thumb just the same.
 */
#include "engine/gui/GUISlider.h"

#include "engine/graphics/AnimationControl.h"
#include "engine/graphics/Model.h"
#include "engine/graphics/Shader.h"
#include "engine/gui/GUIButton.h"

#include <algorithm>
#include <cmath>

namespace CorvaneEngine {
namespace {

// A timer this close to zero is a rounding remainder and does not earn another step.
constexpr float kTimerTolerance = 0.0001f;
constexpr int32_t kDisabledFrame = 2;

void GiveNavigationSounds(GUIButton& button) {
    button.selectSound = "gui_default_scroll_navigation_select";
    button.clickSound = "gui_default_scroll_navigation_click";
}

}  // namespace

GUISlider::GUISlider(const ShaderDescriptor* descriptor, const Vector2& size, const Vector2& position,
                     GUISoundManager* soundManager, Camera* camera, const Model* model)
    : GUIWindow(nullptr, model, camera, position, size, descriptor), soundManager_(soundManager) {}

void GUISlider::SetToddler(GUIButton* thumb) {
    thumb_ = thumb;
    if (thumb == nullptr) return;
    thumb->selectSound = "gui_default_slider_toddler_select";
    thumb->clickSound = "gui_default_slider_toddler_click";
}

void GUISlider::SetDefaultIncreaseSounds() {
    if (increaseButton != nullptr) GiveNavigationSounds(*increaseButton);
}

void GUISlider::SetDefaultDecreaseSounds() {
    if (decreaseButton != nullptr) GiveNavigationSounds(*decreaseButton);
}

bool GUISlider::IsBusy() const {
    return (thumb_ != nullptr && thumb_->IsHeld() && thumb_->hover) ||
           (increaseButton != nullptr && increaseButton->IsPressed()) ||
           (decreaseButton != nullptr && decreaseButton->IsPressed());
}

void GUISlider::UpdateVisible() {
    const bool was = IsEffectivelyVisible();
    GUIWindow::UpdateVisible();
    // Showing a hidden slider again drops the hover state it was hidden with; the next input step
    // sets it anew.
    if (!was && IsEffectivelyVisible()) hovered_ = 0;
}

void GUISlider::UpdateEnabled() {
    const bool was = IsEffectivelyEnabled();
    GUIWindow::UpdateEnabled();
    if (was != IsEffectivelyEnabled()) hovered_ = 0;
}

bool GUISlider::StopRepeating() {
    repeatTimer_ = 0.0f;
    return false;
}

bool GUISlider::UpdateInput(const Vector2& pointer, bool held, bool pressed) {
    if (!GUIWindow::UpdateInput(pointer, held, pressed)) return StopRepeating();
    // The thumb takes its input before its pressed state is read below. The arrow buttons are
    // merely read here; their own UpdateInput is not called.
    if (thumb_ != nullptr && !thumb_->UpdateInput(pointer, held, pressed)) return StopRepeating();
    if (!IsEffectivelyEnabled()) return StopRepeating();
    hovered_ = hover ? 1 : 0;
    if (thumb_ != nullptr && thumb_->IsPressed()) DragThumb();

    bool increase = increaseButton != nullptr && increaseButton->IsPressed() && increaseButton->hover;
    bool decrease = decreaseButton != nullptr && decreaseButton->IsPressed() && decreaseButton->hover;
    if (reversed) std::swap(increase, decrease);
    if (!increase && !decrease) {
        StopRepeating();
        return true;
    }
    StepByButtons(increase, decrease);
    return true;
}

void GUISlider::DragThumb() {
    const float dx = trackEnd.x - trackStart.x;
    const float dy = trackEnd.y - trackStart.y;
    const Vector2 origin = GetAbsolutePosition();
    const Vector2& pointer = GetLastPointer();
    const Vector2& thumbSize = thumb_->GetSize();
    // The pointer marks the thumb's centre, hence the half thumb size. With a track from x 10 to
    // 110, a thumb 20 wide and the pointer 70 from the slider's left edge, v is (70 - 20) / 100 =
    // 0.5. The divisor of at least 1 keeps a track without length from dividing by zero.
    float v = dy < dx ? (pointer.x - origin.x - (trackStart.x + thumbSize.x * 0.5f)) / std::max(dx, 1.0f)
                      : (pointer.y - origin.y - (trackStart.y + thumbSize.y * 0.5f)) / std::max(dy, 1.0f);
    v = std::clamp(v, 0.0f, 1.0f);
    if (reversed) v = 1.0f - v;
    const float t = static_cast<float>(LastTick()) * v;
    const float whole = std::floor(t);
    // Rounds to the nearest tick, halves upward: with 5 ticks, v 0.6 gives t 2.4 and tick 2, while
    // t 2.5 gives tick 3.
    const auto rounded = static_cast<uint32_t>(t - whole < 0.5f ? whole : whole + 1.0f);
    tick = std::min(rounded, LastTick());
}

void GUISlider::StepByButtons(bool increase, bool decrease) {
    repeatTimer_ += FrameTime();
    // The timer rests at 0, so the first held frame steps at once and leaves it negative until the
    // interval has passed. A long frame catches up: 0.4 s goes to 0.25, 0.10 and -0.05, which
    // makes three steps.
    while (repeatTimer_ > kTimerTolerance) {
        repeatTimer_ -= kRepeatInterval;
        if (increase) {
            tick = std::min(tick + step, LastTick());
        } else if (decrease) {
            // Tick is unsigned: tick 2 with step 5 must stop at 0 instead of wrapping round to a
            // huge number.
            tick = std::min(tick > step ? tick - step : 0u, LastTick());
        }
    }
}

float GUISlider::TrackRatio() const {
    // Without two ticks there is no span to divide: the thumb stays at the track start.
    if (tickCount < 2) return 0.0f;
    const float v = static_cast<float>(tick) / static_cast<float>(tickCount - 1);
    return reversed ? 1.0f - v : v;
}

void GUISlider::UpdateVisual() {
    if (!UpdateModel()) return;
    if (thumb_ != nullptr) {
        const float v = TrackRatio();
        thumb_->SetPosition(
            Vector2{trackStart.x * (1.0f - v) + trackEnd.x * v, trackStart.y * (1.0f - v) + trackEnd.y * v});
        thumb_->UpdateModelFrame();
    }
    if (increaseButton != nullptr) increaseButton->UpdateModelFrame();
    if (decreaseButton != nullptr) decreaseButton->UpdateModelFrame();
    ShowOwnFrame();
}

void GUISlider::ShowOwnFrame() {
    const Model* model = GetModel();
    if (model == nullptr || model->GetMaterial() == nullptr) return;
    std::vector<ShaderStageState>& stages = model->GetMaterial()->GetStageStates();
    if (stages.empty() || stages[0].animation == nullptr || stages[0].animation->frameCount < 2) return;
    ShowStateFrame(*stages[0].animation, IsEffectivelyEnabled() ? hovered_ : kDisabledFrame);
}

}  // namespace CorvaneEngine
