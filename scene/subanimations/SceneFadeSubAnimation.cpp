/*
 * Blends the sprite's alpha linearly between two values, driven by the layer clock. Change reads
 * the settings and fixes a start time; Update measures the time since that start, has ValueAt turn
 * it into an alpha and passes that to the sprite. No progress is summed up between updates, so the
 * alpha follows from the clock, the start and the settings alone.
 */
#include "scene/subanimations/SceneFadeSubAnimation.h"

#include <algorithm>
#include <cmath>

#include "engine/gui/GUIWindow.h"
#include "scene/SceneLayer.h"
#include "scene/subanimations/SceneFadeSubAnimationState.h"
#include "tools/Sprite2D.h"

namespace SceneTools {

namespace {

constexpr float kShortestTime = 0.0001f;
// Smaller differences are not passed on, which spares the sprite needless alpha changes.
constexpr float kAlphaTolerance = 0.0001f;

}  // namespace

SceneFadeSubAnimation::SceneFadeSubAnimation(SceneLayer* layer, GameTools::DataKeeper* resources,
                                             SceneVariableManager* variables)
    : SceneSubAnimation(layer, resources, variables) {
    // Both ends begin at the sprite's present alpha, so a change without `alpha` holds that
    // opacity instead of jumping to 1.
    if (const GameTools::Sprite2D* sprite = layer != nullptr ? layer->GetSprite() : nullptr) {
        alphaFrom_ = alphaTo_ = sprite->GetAlpha();
    }
}

void SceneFadeSubAnimation::Change(Node& element, float layerClock, float timeOffset, float delay) {
    BeginChange();
    CorvaneEngine::Color color;
    GameTools::Sprite2D* sprite = GetLayer()->GetSprite();
    if (ReadColor(element, "color", color) && sprite != nullptr) sprite->SetColor(color);
    ReadFloat(element, "time", time_);
    CorvaneEngine::Vector2 alpha;
    if (ReadFloatPair(element, "alpha", alpha)) {
        alphaFrom_ = alpha.x;
        alphaTo_ = alpha.y;
    }
    ReadBool(element, "loop", loop_);
    // Has to follow the reading of `time`, as the start is worked out with the new length.
    start_ = StartTime(layerClock, timeOffset, delay, time_);
}

float SceneFadeSubAnimation::ValueAt(float t) {
    // Guards the division below: a fade this short gives its end value at once and stops, even
    // when it loops.
    if (time_ <= kShortestTime) {
        SetPlaying(false);
        return alphaTo_;
    }
    if (t > time_) {
        if (loop_) {
            // Takes off the passes already finished. With time_ 2 and t 5, ceil(2.5) - 1 is 2
            // passes, so t becomes 1. At t 4 just one pass comes off, which shows the end of a
            // pass rather than the start of the next.
            t -= (std::ceil(t / time_) - 1.0f) * time_;
        } else {
            SetPlaying(false);
            t = time_;
        }
    }
    // Before the start time t is negative, and the clamp then holds the fade at alphaFrom_.
    const float f = std::clamp(t / time_, 0.0f, 1.0f);
    return (1.0f - f) * alphaFrom_ + f * alphaTo_;
}

void SceneFadeSubAnimation::Update(float layerClock) {
    SceneSubAnimation::Update(layerClock);
    if (!IsPlaying() || paused_) return;
    // ValueAt may stop the playing here, yet its value is still used below, so the last update
    // brings the end opacity.
    const float value = ValueAt(layerClock - start_);
    GameTools::Sprite2D* sprite = GetLayer()->GetSprite();
    if (sprite != nullptr && std::fabs(sprite->GetAlpha() - value) > kAlphaTolerance) sprite->SetAlpha(value);
}

std::unique_ptr<SceneSubAnimationState> SceneFadeSubAnimation::CreateState(uint32_t kind) const {
    auto state = std::make_unique<SceneFadeSubAnimationState>();
    state->kind = static_cast<int32_t>(kind);
    return state;
}

void SceneFadeSubAnimation::SaveState(SceneSubAnimationState& state) const {
    SceneSubAnimation::SaveState(state);
    if (IsInactive()) return;
    // The reference cast throws std::bad_cast for a state of another class, so the state must be
    // of the class CreateState makes.
    auto& fade = dynamic_cast<SceneFadeSubAnimationState&>(state);
    fade.time = time_;
    fade.alphaFrom = alphaFrom_;
    fade.alphaTo = alphaTo_;
    fade.loop = loop_;
    fade.start = start_;
}

void SceneFadeSubAnimation::LoadState(const SceneSubAnimationState& state) {
    SceneSubAnimation::LoadState(state);
    if (IsInactive()) return;
    const auto& fade = dynamic_cast<const SceneFadeSubAnimationState&>(state);
    time_ = fade.time;
    alphaFrom_ = fade.alphaFrom;
    alphaTo_ = fade.alphaTo;
    loop_ = fade.loop;
    start_ = fade.start;
}

}  // namespace SceneTools
