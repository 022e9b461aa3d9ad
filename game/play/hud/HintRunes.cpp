/*
 * Moves twenty rune sprites around a point on one shared ring, driven by a phase timer. Start()
 * derives the start radius from the centre, so SetCentre() has to come before it; centre and
 * target radius are then read live while the ring moves. Each Update() advances the phase first,
 * then the angle, then places the runes, so a phase change already shows in the same frame. Once
 * the last phase ends, Update() does nothing until the next Start().
 */
#include "game/play/hud/HintRunes.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/graphics/AnimationControl.h"
#include "engine/graphics/Shader.h"
#include "engine/gui/GUIManager.h"
#include "engine/gui/GUIWindow.h"
#include "game/play/FrameClock.h"
#include "tools/DataKeeper.h"
#include "tools/Sprite2D.h"

namespace TheGame {

namespace {

constexpr const char* kMaterial = "gameplay/ui/hint/hint_runes";
constexpr float kRuneSize = 64.0f;
constexpr int32_t kWindowLayer = 10;
// The start radius reaches the farthest edge of this area.
constexpr float kAreaWidth = 1024.0f;
constexpr float kAreaHeight = 768.0f;
// A phase ends a hair below 1, so rounding in the summed frame times does not hold it for another
// frame.
constexpr float kPhaseDone = 0.9999f;
// Radians per second: a full turn takes about 2.1 s.
constexpr float kTurnSpeed = 3.0f;
// Alpha per second: a rune goes from clear to solid, or back, in 0.5 s.
constexpr float kFadeSpeed = 2.0f;

}  // namespace

HintRunes::HintRunes(CorvaneEngine::GUIWindow* parent, GameTools::DataKeeper* resources)
    : resources_(resources), parent_(parent) {
    window_ = CorvaneEngine::GUIManager::Instance()->CreateWindow(parent_);
    window_->SetLayer(kWindowLayer);
    window_->SetPosition({300.0f, 300.0f});
    for (auto& rune : runes_) {
        rune = std::make_unique<GameTools::Sprite2D>(resources_->GetShader(kMaterial), CorvaneEngine::Vector2{},
                                                     CorvaneEngine::Vector2{kRuneSize, kRuneSize},
                                                     CorvaneEngine::Vector2{1.0f, 1.0f});
        rune->SetParent(window_);
        // The sprite's alpha is also the fade's memory: PlaceRunes() reads it back each frame and
        // copies it to the control.
        rune->SetAlpha(0.0f);
        rune->GetControl()->SetAlpha(0.0f);
        if (CorvaneEngine::AnimationControl* frames = rune->GetFrameAnimation()) frames->loop = true;
    }
    RestartAnimations();
}

HintRunes::~HintRunes() {
    // The runes are children of window_, so they go before it.
    for (auto& rune : runes_) rune.reset();
    CorvaneEngine::GUIManager* gui = CorvaneEngine::GUIManager::Instance();
    // Deleted only if the manager still listed the window.
    if (gui != nullptr && gui->GetWindows().Remove(window_)) delete window_;
}

// Even runes start at a random time, odd ones at their last frame.
void HintRunes::RestartAnimations() {
    for (size_t i = 0; i < runes_.size(); ++i) {
        CorvaneEngine::AnimationControl* frames = runes_[i]->GetFrameAnimation();
        if (frames == nullptr) continue;
        frames->playing = true;
        if (i % 2 == 0)
            frames->SetRandomTime();
        else
            frames->time = frames->frameCount > 0 ? static_cast<float>(frames->frameCount - 1) : 0.0f;
    }
}

void HintRunes::Start() {
    alive_ = true;
    phase_ = kClosing;
    phaseTimer_ = 0.0f;
    angle_ = 0.0f;
    // For a centre of (300, 200) this is max(300, 724, 200, 568) = 724.
    startRadius_ = std::max({centre_.x, kAreaWidth - centre_.x, centre_.y, kAreaHeight - centre_.y});
    currentRadius_ = startRadius_;
    RestartAnimations();
}

void HintRunes::Update() {
    if (!alive_) return;
    const float dt = FrameTime();
    AdvancePhase(dt);
    angle_ += kTurnSpeed * dt;
    PlaceRunes(dt);
}

void HintRunes::AdvancePhase(float frameTime) {
    switch (phase_) {
        case kClosing: {
            // Half speed makes the timer reach 1 after 2 s. With a start radius of 724 and a
            // target of 100, the radius after 1 s is 412.
            phaseTimer_ += frameTime * 0.5f;
            const float c = std::clamp(phaseTimer_, 0.0f, 1.0f);
            currentRadius_ = (1.0f - c) * startRadius_ + c * targetRadius_;
            if (phaseTimer_ >= kPhaseDone) {
                phaseTimer_ = 0.0f;
                phase_ = kHolding;
            }
            break;
        }
        // The radius is left as closing ended it, so a SetRadius() call made now shows only when
        // the runes fly out.
        case kHolding:
            phaseTimer_ += frameTime * 0.5f;
            if (phaseTimer_ >= kPhaseDone) {
                phaseTimer_ = 0.0f;
                phase_ = kFlyingOut;
            }
            break;
        default: {
            phaseTimer_ += frameTime;
            const float c = std::clamp(phaseTimer_, 0.0f, 1.0f);
            currentRadius_ = (1.0f - c) * targetRadius_ + c * startRadius_ * 0.5f;
            // PlaceRunes() still runs in this final frame. The runes faded out in the first half
            // of the flight, so none vanishes abruptly.
            if (phaseTimer_ >= kPhaseDone) alive_ = false;
            break;
        }
    }
}

// Each rune's middle sits on the ring, the rune turned to face along it.
void HintRunes::PlaceRunes(float frameTime) {
    const float fade = (phase_ == kFlyingOut ? -kFadeSpeed : kFadeSpeed) * frameTime;
    const float half = kRuneSize / 2.0f;
    for (size_t i = 0; i < runes_.size(); ++i) {
        GameTools::Sprite2D& rune = *runes_[i];
        // Neighbours are 2π / 20 apart, which is 18 degrees.
        const float a = angle_ + 2.0f * std::numbers::pi_v<float> * static_cast<float>(i) / kRuneCount;
        rune.SetAbsolutePosition(
            {centre_.x + currentRadius_ * std::cos(a) - half, centre_.y + currentRadius_ * std::sin(a) - half});
        // Radians become degrees here: a rune at angle 0 gets -90.
        rune.SetRotation({half, half}, -(a + std::numbers::pi_v<float> / 2.0f) * 180.0f / std::numbers::pi_v<float>);
        const float alpha = std::clamp(rune.GetAlpha() + fade, 0.0f, 1.0f);
        rune.SetAlpha(alpha);
        rune.GetControl()->SetAlpha(alpha);
    }
}

}  // namespace TheGame
