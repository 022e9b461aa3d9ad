/*
 * Runs three small state machines for one large picture: a fade, a motion and a model animation.
 * The start methods set targets and modes, and Update, called once a frame, does the stepping, so
 * callers start something and then poll IsFading, IsMoving or GetAnimationMode until it ends. The
 * three run independently, so a picture can fade while it moves. Moves and pointer following go
 * through SetPosition, which keeps the last usable position.
 */
#include "quest/inventory/InventoryItem.h"

#include "engine/core/MathUtils.h"
#include "engine/core/TimerManager.h"
#include "engine/graphics/AnimationControl.h"
#include "engine/graphics/Model.h"
#include "engine/graphics/Shader.h"
#include "engine/gui/GUIManager.h"
#include "engine/gui/GUIWindow.h"
#include "quest/inventory/InventoryItemInfo.h"
#include "tools/DataKeeper.h"
#include "tools/Sprite2D.h"

namespace Ostrel {

namespace {

using CorvaneEngine::Vector2;

constexpr int32_t kHiddenLayer = 1;
constexpr int32_t kShownLayer = 100;

float FrameTime() { return CorvaneEngine::TimerManager::Instance()->GetFrameTime(); }

Vector2 Pointer() { return CorvaneEngine::GUIManager::Instance()->GetMousePosition(); }

Vector2 Plus(const Vector2& a, const Vector2& b) { return Vector2{a.x + b.x, a.y + b.y}; }

}  // namespace

// The descriptor is kept by reference and must outlive the picture. The window starts visible but
// at opacity 0, so a FadeIn is enough to bring the picture up.
InventoryItem::InventoryItem(const std::string& partName, GameTools::DataKeeper& resources,
                             const InventoryItemInfo& descriptor)
    : descriptor_(descriptor), materialName_(descriptor.GetPartMaterial(partName)) {
    const Vector2 offset = descriptor.GetOffsetPoint();
    sprite_ = std::make_unique<GameTools::Sprite2D>(
        Vector2{-offset.x, -offset.y}, resources.GetModel(descriptor.GetModel()), resources.GetShader(materialName_));
    lastValidPosition_ = sprite_->GetPosition();
    sprite_->SetAlpha(0.0f);
    SetVisible(true);
    sprite_->SetSize(Vector2{kScale, kScale});
    if (CorvaneEngine::AnimationControl* model = sprite_->GetModelAnimation()) {
        // The index in each call is the one PlayModelAnimation later stores in currentAnimation,
        // so both must use the same enum.
        model->SetAnimation(kPickFrames, 10, 20);
        model->SetAnimation(kFlashFrames, 20, 30);
        model->SetAnimation(kReleaseFrames, 30, 20);
        model->SetAnimation(kArrivalFrames, 0, 10);
    }
    if (CorvaneEngine::AnimationControl* frames = sprite_->GetFrameAnimation()) {
        frames->loop = true;
        frames->speed = descriptor.GetBigItemAnimationSpeed();
        frames->playing = true;
    }
}

InventoryItem::~InventoryItem() = default;

CorvaneEngine::GUIWindow* InventoryItem::GetWindow() const { return sprite_->GetControl(); }

void InventoryItem::SetVisible(bool visible) {
    GetWindow()->visible = visible;
    GetWindow()->UpdateVisible();
}

void InventoryItem::SetOpacity(float opacity) {
    opacity_ = opacity;
    sprite_->SetAlpha(opacity);
}

void InventoryItem::MoveInto(CorvaneEngine::GUIWindow* context, int32_t layer) {
    sprite_->SetParent(context);
    GetWindow()->SetLayer(layer);
}

// The fading flag is set at once, so IsFading is true before the next Update, even if the opacity
// is already 1; that update then clears it.
void InventoryItem::FadeIn(float speed) {
    fadeSpeed_ = speed;
    fadingIn_ = true;
    fading_ = true;
}

void InventoryItem::FadeOut(float speed) {
    fadeSpeed_ = speed;
    fadingIn_ = false;
    fading_ = true;
}

void InventoryItem::StartMove(CorvaneEngine::GUIWindow* context, const Vector2& start, const Vector2& control,
                              const Vector2& end) {
    // The parent changes first because the start position is relative to the new context window.
    MoveInto(context, kMovingLayer);
    SetPosition(start);
    SetVisible(true);
    moveStart_ = start;
    moveControl_ = control;
    moveEnd_ = end;
    moveProgress_ = 0.0f;
    // The rate is the share of the path covered per second: 1000 units give 2000 / 1000 = 2, so
    // the move takes half a second.
    const float distance = Vector2::Length(Vector2{end.x - start.x, end.y - start.y});
    // A move of no length has nowhere to go: it is over at the next update.
    moveRate_ = distance < CorvaneEngine::kTolerance ? 0.0f : kMoveSpeed / distance;
    if (distance < CorvaneEngine::kTolerance) moveProgress_ = 1.0f;
    moveMode_ = kMoving;
}

void InventoryItem::FollowPointer(CorvaneEngine::GUIWindow* context, const Vector2& offset) {
    pointerOffset_ = offset;
    MoveInto(context, kMovingLayer);
    SetPosition(Plus(Pointer(), offset));
    SetVisible(true);
    moveMode_ = kFollowingPointer;
}

// Only x is tested: 9999 is applied, while 10000 leaves both the sprite and the remembered
// position as they were.
void InventoryItem::SetPosition(const Vector2& position) {
    if (position.x >= kInvalidX) return;
    sprite_->SetPosition(position);
    lastValidPosition_ = position;
}

// SetPosition refuses such values, but the sprite can also be moved directly through GetSprite,
// hence the second check here.
Vector2 InventoryItem::GetPosition() const {
    const Vector2 position = sprite_->GetPosition();
    return position.x >= kInvalidX ? lastValidPosition_ : position;
}

void InventoryItem::PlayFlash() { PlayModelAnimation(kFlashFrames, kFlash); }

void InventoryItem::PlayRelease() { PlayModelAnimation(kReleaseFrames, kRelease); }

void InventoryItem::PlayPick() {
    PlayModelAnimation(kPickFrames, kPick);
    rememberedPointer_ = Pointer();
}

// The mode is set even without a model animation; the next Update then finds nothing playing and
// ends it. Looping is off because the end is recognised by the playing flag.
void InventoryItem::PlayModelAnimation(ModelAnimation animation, AnimationMode mode) {
    if (CorvaneEngine::AnimationControl* model = sprite_->GetModelAnimation()) {
        model->currentAnimation = animation;
        model->time = 0.0f;
        model->speed = kAnimationFramesPerSecond;
        model->loop = false;
        model->playing = true;
        model->complete = false;
    }
    animationMode_ = mode;
}

// A model of one frame never advances, so its animations are over at once.
bool InventoryItem::IsModelAnimationPlaying() const {
    const CorvaneEngine::AnimationControl* model = sprite_->GetModelAnimation();
    return model != nullptr && model->frameCount > 1 && model->playing;
}

void InventoryItem::Update() {
    UpdateFade();
    UpdateMotion();
    UpdateAnimation();
}

// Runs every frame, also when no fade was asked for, and pulls the opacity towards the end chosen
// by fadingIn_. An opacity set by SetOpacity alone therefore drifts on from there. At speed 10 and
// a frame of 0.02 s the step is 0.2, about five frames for a full fade.
void InventoryItem::UpdateFade() {
    const float step = FrameTime() * fadeSpeed_;
    if (fadingIn_) {
        if (opacity_ < 1.0f - CorvaneEngine::kTolerance) opacity_ = CorvaneEngine::Clamp01(opacity_ + step);
        fading_ = opacity_ < 1.0f - CorvaneEngine::kTolerance;
    } else {
        if (opacity_ > CorvaneEngine::kTolerance) opacity_ = CorvaneEngine::Clamp01(opacity_ - step);
        fading_ = opacity_ > CorvaneEngine::kTolerance;
    }
    SetOpacity(opacity_);
    // The layer is written again on each update, so one given through MoveInto lasts until the
    // next Update.
    GetWindow()->SetLayer(opacity_ < CorvaneEngine::kTolerance ? kHiddenLayer : kShownLayer);
}

void InventoryItem::UpdateMotion() {
    if (moveMode_ == kMoving) {
        moveProgress_ = CorvaneEngine::Clamp01(moveProgress_ + FrameTime() * moveRate_);
        // Progress is clamped to 1, so a long frame cannot carry the picture past the end point.
        SetPosition(CorvaneEngine::Lerp(moveStart_, moveEnd_, moveProgress_));
        if (moveProgress_ > 1.0f - CorvaneEngine::kTolerance) moveMode_ = kStill;
    } else if (moveMode_ == kFollowingPointer) {
        SetPosition(Plus(Pointer(), pointerOffset_));
    }
}

void InventoryItem::UpdateAnimation() {
    // The mode is cleared once, when the model stops, so the pointer is put back a single time per
    // pick and stays free afterwards.
    if (animationMode_ == kNoAnimation || IsModelAnimationPlaying()) return;
    const bool picked = animationMode_ == kPick;
    animationMode_ = kNoAnimation;
    if (picked) CorvaneEngine::GUIManager::Instance()->SetMousePosition(rememberedPointer_);
}

}  // namespace Ostrel
