/*
 * Moves a layer's sprite with the mouse pointer and back home, as a small state machine. A change
 * calls Pick, Drop or Put, which set the sprite's parent window and the state; Update then moves
 * the sprite as the state asks, and FlyHome ends a drop by calling Put. Sprite positions are local
 * to the parent window, so a change of parent also changes what the same numbers mean on screen.
 */
#include "scene/subanimations/SceneFollowMouseSubAnimation.h"

#include <algorithm>
#include <cstring>

#include "engine/core/TimerManager.h"
#include "engine/gui/GUIManager.h"
#include "engine/gui/GUIWindow.h"
#include "scene/SceneLayer.h"
#include "scene/SceneLayerContainer.h"
#include "scene/SceneVariableReaders.h"
#include "scene/subanimations/SceneFollowMouseSubAnimationState.h"
#include "tools/Sprite2D.h"

namespace SceneTools {

namespace {

using CorvaneEngine::GUIWindow;
using CorvaneEngine::Vector2;

// A drop flight lasts 1 / kFlightRate seconds.
constexpr float kFlightRate = 2.0f;
// A little below 1, so that a rounding shortfall in the summed progress does not cost one more
// frame.
constexpr float kFlightDone = 0.9999f;

Vector2 AbsolutePosition(const GUIWindow* window) {
    return window != nullptr ? window->GetAbsolutePosition() : Vector2{};
}

float EngineFrameTime() {
    const CorvaneEngine::TimerManager* timers = CorvaneEngine::TimerManager::Instance();
    return timers != nullptr ? timers->GetFrameTime() : 0.0f;
}

}  // namespace

SceneFollowMouseSubAnimation::SceneFollowMouseSubAnimation(SceneLayer* layer, GameTools::DataKeeper* resources,
                                                           SceneVariableManager* variables, SceneLayerContainer* layers)
    : SceneSubAnimation(layer, resources, variables) {
    if (const GameTools::Sprite2D* sprite = layer->GetSprite()) {
        home_ = sprite->GetPosition();
        homeParent_ = sprite->GetControl()->GetParent();
    }
    if (CorvaneEngine::GUIManager* gui = CorvaneEngine::GUIManager::Instance()) {
        followWindow_ = gui->CreateWindow(layers != nullptr ? layers->GetContentWindow() : nullptr);
    }
}

SceneFollowMouseSubAnimation::~SceneFollowMouseSubAnimation() {
    CorvaneEngine::GUIManager* gui = CorvaneEngine::GUIManager::Instance();
    // A window the manager no longer lists may already have been deleted elsewhere, and deleting
    // it again would be an error.
    if (gui != nullptr && followWindow_ != nullptr && gui->GetWindows().Remove(followWindow_)) delete followWindow_;
}

void SceneFollowMouseSubAnimation::Change(Node& element, float, float, float) {
    BeginChange();
    const char* offset = element.GetAttribute("offset");
    offset_ = offset != nullptr ? ParseFloatPairValue(nullptr, offset) : Vector2{};
    const char* state = element.GetAttribute("state");
    // The offset is set before this point, so a change without a state still moves the point a
    // picked sprite follows.
    if (state == nullptr) return;
    if (std::strcmp(state, "pick") == 0) {
        if (ReadUInt(element, "extra_height", extraHeight_) && followWindow_ != nullptr) {
            followWindow_->SetLayer(static_cast<int32_t>(extraHeight_));
        }
        Pick();
    } else if (std::strcmp(state, "drop") == 0) {
        Drop();
    } else if (std::strcmp(state, "put") == 0) {
        Put();
    }
}

void SceneFollowMouseSubAnimation::Pick() {
    GameTools::Sprite2D* sprite = GetLayer()->GetSprite();
    if (sprite == nullptr) return;
    // A sprite caught in mid-flight is not at home, so the home stored earlier has to stay.
    if (state_ != kDropping) home_ = sprite->GetPosition();
    sprite->SetParent(followWindow_);
    const Vector2 homeOrigin = AbsolutePosition(homeParent_);
    const Vector2 followOrigin = AbsolutePosition(followWindow_);
    const Vector2 position = sprite->GetPosition();
    // Turns a position local to the home parent into one local to the follow window: with origins
    // at x 100 and 20, a local x of 30 becomes 110. While picked, FollowPointer replaces it at the
    // next update.
    sprite->SetPosition({position.x + homeOrigin.x - followOrigin.x, position.y + homeOrigin.y - followOrigin.y});
    state_ = kPicked;
}

void SceneFollowMouseSubAnimation::Drop() {
    progress_ = 0.0f;
    GameTools::Sprite2D* sprite = GetLayer()->GetSprite();
    if (sprite != nullptr) {
        sprite->SetParent(followWindow_);
        // FlyHome blends from this position to home_, so it is taken once, at the start of the
        // flight.
        dropStart_ = sprite->GetPosition();
    }
    state_ = kDropping;
}

void SceneFollowMouseSubAnimation::Put() {
    if (GameTools::Sprite2D* sprite = GetLayer()->GetSprite()) {
        sprite->SetParent(homeParent_);
        sprite->SetPosition(sprite->GetPosition());
    }
    state_ = kPut;
}

void SceneFollowMouseSubAnimation::Update(float layerClock) {
    SceneSubAnimation::Update(layerClock);
    // FollowPointer and FlyHome use the sprite without a test of their own and rely on this
    // return.
    if (GetLayer()->GetSprite() == nullptr) return;
    if (state_ == kPicked) FollowPointer();
    if (state_ == kDropping) FlyHome();
}

void SceneFollowMouseSubAnimation::FollowPointer() {
    GameTools::Sprite2D& sprite = *GetLayer()->GetSprite();
    const CorvaneEngine::GUIManager* gui = CorvaneEngine::GUIManager::Instance();
    const Vector2 pointer = gui != nullptr ? gui->GetMousePosition() : Vector2{};
    const Vector2& size = sprite.GetControl()->GetSize();
    // Half the size is taken off to put the centre at the pointer: with the pointer at x 300, an
    // offset of 5 and a width of 80, x becomes 265.
    sprite.SetPosition({offset_.x + pointer.x - size.x / 2.0f, offset_.y + pointer.y - size.y / 2.0f});
}

void SceneFollowMouseSubAnimation::FlyHome() {
    // Progress grows with engine frame time, not the layer clock: a frame of 0.02 s adds 0.04, so
    // the flight takes about 25 such frames. Without a timer manager the frame time is 0 and the
    // sprite stays where it is.
    progress_ = std::clamp(progress_ + kFlightRate * EngineFrameTime(), 0.0f, 1.0f);
    // Put comes before the position is set, so the final position is already local to the home
    // parent, as home_ is.
    if (progress_ >= kFlightDone) Put();
    GetLayer()->GetSprite()->SetPosition(CorvaneEngine::Lerp(dropStart_, home_, progress_));
}

// Only the visibility changes. The state and the progress are kept, and Update goes on moving the
// hidden sprite whenever it is called.
void SceneFollowMouseSubAnimation::SetPaused(bool paused) {
    GameTools::Sprite2D* sprite = GetLayer()->GetSprite();
    if (sprite == nullptr) return;
    GUIWindow* control = sprite->GetControl();
    control->visible = !paused;
    control->UpdateVisible();
}

std::unique_ptr<SceneSubAnimationState> SceneFollowMouseSubAnimation::CreateState(uint32_t kind) const {
    auto state = std::make_unique<SceneFollowMouseSubAnimationState>();
    state->kind = static_cast<int32_t>(kind);
    return state;
}

void SceneFollowMouseSubAnimation::SaveState(SceneSubAnimationState& state) const {
    SceneSubAnimation::SaveState(state);
    if (IsInactive()) return;
    auto& follow = dynamic_cast<SceneFollowMouseSubAnimationState&>(state);
    follow.state = state_;
    follow.reserved = reserved_;
    follow.home = home_;
    follow.offset = offset_;
    follow.extraHeight = extraHeight_;
    follow.dropStart = dropStart_;
    follow.progress = progress_;
}

void SceneFollowMouseSubAnimation::LoadState(const SceneSubAnimationState& state) {
    SceneSubAnimation::LoadState(state);
    if (IsInactive()) return;
    const auto& follow = dynamic_cast<const SceneFollowMouseSubAnimationState&>(state);
    // The number can come from a file, so a value outside the known states becomes kIdle instead
    // of an invalid enum value.
    state_ = follow.state >= kIdle && follow.state <= kPut ? static_cast<State>(follow.state) : kIdle;
    reserved_ = follow.reserved;
    home_ = follow.home;
    offset_ = follow.offset;
    extraHeight_ = follow.extraHeight;
    dropStart_ = follow.dropStart;
    progress_ = follow.progress;
    // The window's layer is not part of the state and has to be set again from the restored
    // height.
    if (followWindow_ != nullptr) followWindow_->SetLayer(static_cast<int32_t>(extraHeight_));
}

}  // namespace SceneTools
