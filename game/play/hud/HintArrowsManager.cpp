/*
 * Shows one hint arrow at a time, fading it in and out by itself. The sprites are all made up
 * front, invisible, and reused: ShowArrow turns a name into one of them, places it and makes it
 * current, and UpdateArrow, called each frame, drives its alpha and lets go of it once it has
 * faded. Until then further requests are refused.
 */
#include "game/play/hud/HintArrowsManager.h"

#include <algorithm>
#include <utility>

#include "engine/graphics/Shader.h"
#include "engine/gui/GUIWindow.h"
#include "game/play/FrameClock.h"
#include "tools/DataKeeper.h"
#include "tools/Sprite2D.h"

namespace TheGame {

namespace {

// A mirrored entry reuses another arrow's material and is flipped once at creation, so the left
// arrow also serves as the right one.
struct ArrowPicture {
    const char* material;
    float width;
    float height;
    bool mirrored;
};

// In the order of HintArrowsManager::Arrow.
constexpr ArrowPicture kPictures[HintArrowsManager::kArrowCount] = {
    {"gameplay/ui/hint/arrow_left", 128.0f, 64.0f, false},
    {"gameplay/ui/hint/arrow_left", 128.0f, 64.0f, true},
    {"gameplay/ui/hint/arrow_right_down", 128.0f, 128.0f, false},
    {"gameplay/ui/hint/arrow_up", 48.0f, 192.0f, false},
    {"gameplay/ui/hint/arrow_down", 48.0f, 192.0f, false},
    {"gameplay/ui/hint/arrow_left_up", 128.0f, 128.0f, false},
    {"gameplay/ui/hint/arrow_left_up", 128.0f, 128.0f, true},
    {"gameplay/ui/hint/arrow_back", 96.0f, 192.0f, false},
    {"gameplay/ui/hint/arrow_forward", 48.0f, 96.0f, false},
};

// Ten names share nine sprites: "arrow_into" shows the same one as "arrow_up". Matching is exact,
// including case.
constexpr std::pair<std::string_view, HintArrowsManager::Arrow> kNames[] = {
    {"arrow_left", HintArrowsManager::kLeft},
    {"arrow_right", HintArrowsManager::kRight},
    {"arrow_up", HintArrowsManager::kUp},
    {"arrow_down", HintArrowsManager::kDown},
    {"arrow_into", HintArrowsManager::kUp},
    {"arrow_forward", HintArrowsManager::kForward},
    {"arrow_back", HintArrowsManager::kBack},
    {"arrow_right_up", HintArrowsManager::kRightUp},
    {"arrow_right_down", HintArrowsManager::kRightDown},
    {"arrow_left_up", HintArrowsManager::kLeftUp},
};

constexpr int32_t kArrowLayer = 50;
// In seconds since the arrow was shown. At 2 alpha per second it is full after 0.5 s, holds until
// 1.5 s and is gone at about 2 s.
constexpr float kFadeOutFrom = 1.5f;
constexpr float kFadeSpeed = 2.0f;
constexpr float kHidden = 0.0001f;

}  // namespace

HintArrowsManager::HintArrowsManager(CorvaneEngine::GUIWindow* parent, GameTools::DataKeeper* resources)
    : resources_(resources), parent_(parent) {
    CreateArrows();
}

HintArrowsManager::~HintArrowsManager() = default;

void HintArrowsManager::CreateArrows() {
    for (size_t i = 0; i < arrows_.size(); ++i) {
        // The index links both arrays, so a new arrow needs its picture at the same position as
        // its enum value.
        const ArrowPicture& picture = kPictures[i];
        auto sprite = std::make_unique<GameTools::Sprite2D>(
            resources_->GetShader(picture.material), CorvaneEngine::Vector2{},
            CorvaneEngine::Vector2{picture.width, picture.height}, CorvaneEngine::Vector2{1.0f, 1.0f});
        if (picture.mirrored) sprite->FlipHorizontal();
        sprite->SetAlpha(0.0f);
        sprite->GetControl()->SetAlpha(0.0f);
        arrows_[i] = std::move(sprite);
    }
}

HintArrowsManager::Arrow HintArrowsManager::ArrowFor(std::string_view name) {
    for (const auto& [arrowName, arrow] : kNames) {
        if (arrowName == name) return arrow;
    }
    return kNone;
}

GameTools::Sprite2D* HintArrowsManager::ShowArrow(std::string_view name, const CorvaneEngine::Vector2& centre) {
    if (current_ != nullptr) return nullptr;
    const Arrow arrow = ArrowFor(name);
    // Must be tested before the lookup below, since kNone has no sprite.
    if (arrow == kNone) return nullptr;
    GameTools::Sprite2D* sprite = arrows_[arrow].get();
    CorvaneEngine::GUIWindow* control = sprite->GetControl();
    control->SetLayer(kArrowLayer);
    control->visible = true;
    control->UpdateVisible();
    sprite->SetParent(parent_);
    const CorvaneEngine::Vector2& size = control->GetSize();
    // The position is the top left corner: a 128 by 64 arrow centred on (400, 300) goes to (336,
    // 268).
    sprite->SetPosition({centre.x - size.x / 2.0f, centre.y - size.y / 2.0f});
    fadingIn_ = true;
    shownTime_ = 0.0f;
    current_ = sprite;
    // The sprite stays owned by arrows_, so the caller must not delete it. Null means an unknown
    // name or an arrow still on view.
    return sprite;
}

void HintArrowsManager::UpdateArrow() {
    if (current_ == nullptr) return;
    const float dt = FrameTime();
    shownTime_ += dt;
    if (shownTime_ >= kFadeOutFrom) fadingIn_ = false;
    // The step scales with frame time and the clamp stops it at full or zero, so a long frame
    // cannot overshoot.
    const float alpha = std::clamp(current_->GetAlpha() + (fadingIn_ ? kFadeSpeed : -kFadeSpeed) * dt, 0.0f, 1.0f);
    current_->SetAlpha(alpha);
    current_->GetControl()->SetAlpha(alpha);
    // Frees the slot for the next ShowArrow; the sprite itself is kept, at an alpha too low to
    // see.
    if (alpha < kHidden) current_ = nullptr;
}

}  // namespace TheGame
