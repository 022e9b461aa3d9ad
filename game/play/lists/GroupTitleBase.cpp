/*
 * Gives a title its own window under the titles area, a state that starts from its group, and a
 * slide in or out of its cell. MoveTo and StartDisappear only record the motion and reset its
 * progress; the window moves when a title's Update calls UpdateMotion frame by frame. Retire and a
 * finished disappearance both leave the window at zero alpha.
 */
#include "game/play/lists/GroupTitleBase.h"

#include "engine/core/MathUtils.h"
#include "engine/core/TimerManager.h"
#include "engine/gui/GUIManager.h"
#include "engine/gui/GUIWindow.h"
#include "quest/Group.h"

namespace TheGame {

namespace {

constexpr float kMotionSpeed = 3.0f;
constexpr float kEndTolerance = 0.0001f;
constexpr float kFadeTurn = 0.6f;
constexpr int32_t kFrontLayer = 10;

}  // namespace

// The manager must still list the window for it to be deleted here, so one already taken off that
// list is left alone. A null window or an absent manager does nothing.
void DeleteGUIWindow(CorvaneEngine::GUIWindow* window) {
    CorvaneEngine::GUIManager* gui = CorvaneEngine::GUIManager::Instance();
    if (window != nullptr && gui != nullptr && gui->GetWindows().Remove(window)) delete window;
}

GroupTitleBase::GroupTitleBase(Ostrel::Group* group, CorvaneEngine::GUIWindow* titlesArea,
                               const CorvaneEngine::Vector2& position, const CorvaneEngine::Vector2& size,
                               GameTools::SoundLibrary* sounds)
    : position_(position),
      size_(size),
      group_(group),
      window_(CorvaneEngine::GUIManager::Instance()->CreateImageWindow(position, size, nullptr, nullptr, titlesArea)),
      state_(kUnfound),
      sounds_(sounds) {
    window_->visible = true;
    window_->UpdateVisible();
    // A group with nothing left to find starts completed, without a cross-out request.
    if (!HasUnfoundItems()) state_ = kCompleted;
}

GroupTitleBase::~GroupTitleBase() { DeleteGUIWindow(window_); }

bool GroupTitleBase::HasUnfoundItems() const { return group_->GetRemainingCount() > 0; }

float GroupTitleBase::FrameTime() {
    const CorvaneEngine::TimerManager* timers = CorvaneEngine::TimerManager::Instance();
    return timers != nullptr ? timers->GetFrameTime() : 0.0f;
}

void GroupTitleBase::Update(bool hidden) { window_->SetAlpha(hidden ? 0.0f : 1.0f); }

void GroupTitleBase::UpdateColor(const SceneTools::SceneVariableManager&) {}

void GroupTitleBase::StartCrossOut() { state_ = kCrossOutRequested; }

void GroupTitleBase::SetWaiting() { state_ = kWaiting; }

void GroupTitleBase::SetCompleted() { state_ = kCompleted; }

void GroupTitleBase::MoveTo(const CorvaneEngine::Vector2& position) {
    position_ = position;
    motion_ = kAppear;
    motionProgress_ = 0.0f;
}

void GroupTitleBase::StartDisappear() {
    // Lets ReplaceCompletedTitles call this once per silhouette; a call each frame would reset the
    // progress and hold the title at the start of its slide.
    leaving_ = true;
    motion_ = kDisappear;
    motionProgress_ = 0.0f;
}

CorvaneEngine::Vector2 GroupTitleBase::GetCenter() const {
    const CorvaneEngine::Vector2 corner = window_->GetAbsolutePosition();
    const CorvaneEngine::Vector2& size = window_->GetSize();
    return {corner.x + size.x * 0.5f, corner.y + size.y * 0.5f};
}

void GroupTitleBase::Retire() {
    motion_ = kNoMotion;
    leaving_ = true;
    window_->SetAlpha(0.0f);
}

void GroupTitleBase::BringToFront() { window_->SetLayer(kFrontLayer); }

void GroupTitleBase::SetHiddenFromList(bool hidden) { group_->SetHiddenFromList(hidden); }

void GroupTitleBase::UpdateMotion(CorvaneEngine::GUIWindow& moved, float appearOffset, float disappearOffset,
                                  float alphaRate) {
    if (motion_ == kNoMotion || motionProgress_ >= 1.0f - kEndTolerance) return;
    const float dt = FrameTime();
    // At speed 3 a slide takes a third of a second. With appearOffset 3, progress 0.5 puts the
    // window 1.5 beyond position_ on both axes.
    motionProgress_ = CorvaneEngine::Clamp01(motionProgress_ + kMotionSpeed * dt);
    const float p = motionProgress_;
    if (motion_ == kAppear) {
        moved.SetPosition({(1.0f - p) * (position_.x + appearOffset) + p * position_.x,
                           (1.0f - p) * (position_.y + appearOffset) + p * position_.y});
    } else {
        moved.SetPosition({(1.0f - p) * position_.x + p * (position_.x - disappearOffset),
                           (1.0f - p) * position_.y + p * (position_.y - disappearOffset)});
        // With alphaRate 1 the alpha gains 0.2 over the first 0.2 seconds, then loses about 0.13,
        // so the fade alone does not reach zero and the end step sets it.
        moved.ChangeAlpha(p < kFadeTurn ? alphaRate * dt : -alphaRate * dt);
    }
    if (motionProgress_ > 1.0f - kEndTolerance) {
        motionProgress_ = 1.0f;
        if (motion_ == kDisappear) moved.SetAlpha(0.0f);
        motion_ = kNoMotion;
    }
}

}  // namespace TheGame
