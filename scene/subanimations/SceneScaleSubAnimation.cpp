/*
 * Moves a sprite's size along a list of points. Change fills the walk and starts it, each Update
 * takes one step and hands the size to the sprite, and the walk's answer becomes the playing flag.
 */
#include "scene/subanimations/SceneScaleSubAnimation.h"

#include "scene/SceneLayer.h"
#include "scene/subanimations/SceneScaleSubAnimationState.h"
#include "tools/Sprite2D.h"

namespace SceneTools {

void SceneScaleSubAnimation::Change(Node& element, float, float timeOffset, float delay) {
    BeginChange();
    walk_.ReadChange(element, GetVariables());
    walk_.StartSegments(timeOffset, delay);
}

void SceneScaleSubAnimation::SetSize(const CorvaneEngine::Vector2& size) const {
    if (GameTools::Sprite2D* sprite = GetLayer()->GetSprite()) sprite->SetSize(size);
}

void SceneScaleSubAnimation::Update(float layerClock) {
    // Runs before the step and so sees the flag the previous update left: a walk that ends now
    // raises complete at the next update.
    SceneSubAnimation::Update(layerClock);
    if (!IsPlaying() || walk_.points.empty()) return;
    // One point has no segment to walk, so its size is applied at once and playing ends.
    if (walk_.points.size() == 1) {
        SetSize(walk_.points.front());
        SetPlaying(false);
        return;
    }
    CorvaneEngine::Vector2 size;
    const bool moving = walk_.Step(size);
    SetSize(size);
    SetPlaying(moving);
}

std::unique_ptr<SceneSubAnimationState> SceneScaleSubAnimation::CreateState(uint32_t kind) const {
    auto state = std::make_unique<SceneScaleSubAnimationState>();
    state->kind = static_cast<int32_t>(kind);
    return state;
}

void SceneScaleSubAnimation::SaveState(SceneSubAnimationState& state) const {
    SceneSubAnimation::SaveState(state);
    if (IsInactive()) return;
    walk_.SaveInto(dynamic_cast<SceneScaleSubAnimationState&>(state).walk, true);
}

void SceneScaleSubAnimation::LoadState(const SceneSubAnimationState& state) {
    SceneSubAnimation::LoadState(state);
    if (IsInactive()) return;
    walk_.LoadFrom(dynamic_cast<const SceneScaleSubAnimationState&>(state).walk, true);
}

}  // namespace SceneTools
