/*
 * Steers a frame animation that belongs to the sprite and not to this object, so Control fetches
 * it again for each use. Change sets the material first and then puts frames, speed and loop on
 * the animation found afterwards. Update passes the animation's playing flag through the counted
 * loop to learn whether another run is due. The saved state holds the material's name and the
 * frame progress.
 */
#include "scene/subanimations/SceneShaderSubAnimation.h"

#include <array>

#include "engine/core/EngineLog.h"
#include "engine/graphics/AnimationControl.h"
#include "engine/graphics/Shader.h"
#include "scene/SceneLayer.h"
#include "scene/subanimations/SceneControlledFrames.h"
#include "scene/subanimations/SceneShaderSubAnimationState.h"
#include "scene/subanimations/SceneSpeedValue.h"
#include "tools/DataKeeper.h"
#include "tools/Sprite2D.h"

namespace SceneTools {

namespace {

// The frame the control has reached: its time counts whole frames from the first frame of
// its current range, forward or (for a range whose last frame is below its first) backward.
uint32_t PresentFrame(CorvaneEngine::AnimationControl& control) {
    const CorvaneEngine::AnimationControl::Range range = control.animations[control.currentAnimation];
    const bool backward = range.last < range.first;
    // The smaller end is subtracted from the larger, so the unsigned span cannot wrap below zero.
    const uint32_t span = backward ? range.first - range.last : range.last - range.first;
    const float time = control.time > 0.0f ? control.time : 0.0f;
    // Clamping to the span keeps the result inside the range. For a range from 10 down to 4 the
    // span is 6: time 2.7 gives 2 steps and frame 8, and time 9 gives 6 steps and frame 4.
    const uint32_t steps = time < static_cast<float>(span) ? static_cast<uint32_t>(time) : span;
    return backward ? range.first - steps : range.first + steps;
}

}  // namespace

CorvaneEngine::AnimationControl* SceneShaderSubAnimation::Control() const {
    const GameTools::Sprite2D* sprite = GetLayer()->GetSprite();
    return sprite != nullptr ? sprite->GetFrameAnimation() : nullptr;
}

void SceneShaderSubAnimation::SetMaterial(const std::string& name) {
    // Kept even when there is no sprite to take the material, so SaveState still stores the name.
    shaderName_ = name;
    GameTools::Sprite2D* sprite = GetLayer()->GetSprite();
    // A missing name is logged by the registry, which gives its default material.
    const CorvaneEngine::Shader* material = GetResources()->GetShader(name);
    if (sprite != nullptr && material != nullptr) sprite->SetShader(*material);
}

void SceneShaderSubAnimation::ChangeFrames(Node& element, CorvaneEngine::AnimationControl& control, float timeOffset,
                                           float delay) const {
    uint32_t target = 0;
    const bool toFrame = ReadUInt(element, "to_frame", target);
    if (toFrame) {
        // PresentFrame is evaluated before the call replaces the range, and it needs the old time,
        // so the time may be reset only afterwards. At time 5.5 in a range from 0 to 20, a target
        // of 12 gives a run from 5 to 12.
        control.SetAnimation(0, PresentFrame(control), target);
        control.time = 0.0f;
        control.currentAnimation = 0;
        control.loop = false;
    }
    std::array<int32_t, 2> frames{};
    if (ReadIntPair(element, "frames", frames)) {
        if (toFrame) {
            CorvaneEngine::RaiseFatalError(
                u"SceneShaderSubAnimation: both 'frames' and 'to_frame' attributes specified! Only one allowed!");
        }
        PlayFrameRange(control, frames);
    }
    // Reached without any frame attribute as well, so a change that gives only a speed also starts
    // the control.
    StartControl(control, delay, timeOffset + delay);
}

void SceneShaderSubAnimation::Change(Node& element, float, float timeOffset, float delay) {
    BeginChange();
    std::string name;
    // A name too long for the saved state is refused here, and the present material stays.
    if (ReadSavedText(element, "shader", name)) SetMaterial(name);
    // Fetched after SetMaterial, because the new material may bring another animation.
    CorvaneEngine::AnimationControl* control = Control();
    if (control != nullptr) ChangeFrames(element, *control, timeOffset, delay);
    if (const char* speed = element.GetAttribute("speed")) {
        // Parsed even without a control, so a speed of two numbers takes its random draw either
        // way.
        const float value = ParseSpeedValue(GetVariables(), speed);
        if (control != nullptr) control->speed = value;
    }
    bool loop = false;
    // Without a loop attribute the count is not looked at.
    if (!ReadBool(element, "loop", loop)) return;
    // The presence of loop is enough for the error, even when its value is false.
    if (element.HasAttribute("to_frame")) {
        CorvaneEngine::RaiseFatalError(
            u"SceneShaderSubAnimation: both 'to_frame' and 'loop' attributes specified! Only one allowed!");
    }
    runs_.TakeLoop(loop, element.GetAttribute("count"), control != nullptr ? &control->loop : nullptr);
}

void SceneShaderSubAnimation::Update(float layerClock) {
    SceneSubAnimation::Update(layerClock);
    CorvaneEngine::AnimationControl* control = Control();
    if (control == nullptr) {
        SetPlaying(false);
        return;
    }
    // While this object plays, the counted loop decides whether it goes on. Once stopped, it
    // follows the control's own flag and can so become playing again without a change.
    SetPlaying(IsPlaying() ? runs_.Advance(control->playing, layerClock, RestartControl(*control)) : control->playing);
}

void SceneShaderSubAnimation::SetPaused(bool paused) {
    if (CorvaneEngine::AnimationControl* control = Control()) control->paused = paused;
}

std::unique_ptr<SceneSubAnimationState> SceneShaderSubAnimation::CreateState(uint32_t kind) const {
    auto state = std::make_unique<SceneShaderSubAnimationState>();
    state->kind = static_cast<int32_t>(kind);
    return state;
}

void SceneShaderSubAnimation::SaveState(SceneSubAnimationState& state) const {
    SceneSubAnimation::SaveState(state);
    if (IsInactive()) return;
    // The cast is to a reference, so a state of another class throws std::bad_cast; CreateState
    // makes the matching one.
    auto& shader = dynamic_cast<SceneShaderSubAnimationState&>(state);
    if (!shaderName_.empty()) shader.name = shaderName_;
    if (CorvaneEngine::AnimationControl* control = Control()) SaveControlledFrames(*control, runs_, shader);
}

void SceneShaderSubAnimation::LoadState(const SceneSubAnimationState& state) {
    SceneSubAnimation::LoadState(state);
    if (IsInactive()) return;
    const auto& shader = dynamic_cast<const SceneShaderSubAnimationState&>(state);
    // The material goes first, since the frame progress below is loaded into the animation found
    // after it. An empty name leaves the sprite's material as it is.
    if (!shader.name.empty()) SetMaterial(shader.name);
    if (CorvaneEngine::AnimationControl* control = Control()) LoadControlledFrames(shader, *control, runs_);
}

}  // namespace SceneTools
