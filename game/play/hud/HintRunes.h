#pragma once

#include <array>
#include <cstdint>
#include <memory>

#include "engine/core/Vector2.h"

namespace CorvaneEngine {
class GUIWindow;
}
namespace GameTools {
class DataKeeper;
class Sprite2D;
}  // namespace GameTools

namespace TheGame {

// A ring of twenty turning runes around a hinted point: it closes in from the far edge of a
// 1024 x 768 area to the target radius in 2 s, holds 2 s, and flies out to half its start
// radius in 1 s while the runes fade; then it is no longer alive.
class HintRunes {
public:
    static constexpr size_t kRuneCount = 20;
    enum Phase : int32_t { kClosing = 0, kHolding = 1, kFlyingOut = 2 };

    HintRunes(CorvaneEngine::GUIWindow* parent, GameTools::DataKeeper* resources);
    virtual ~HintRunes();
    HintRunes(const HintRunes&) = delete;
    HintRunes& operator=(const HintRunes&) = delete;

    void SetCentre(const CorvaneEngine::Vector2& centre) { centre_ = centre; }
    void SetRadius(float radius) { targetRadius_ = radius; }
    void Start();
    // Once a frame, on the main game timer's frame time.
    void Update();

    CorvaneEngine::GUIWindow* GetWindow() const { return window_; }
    const CorvaneEngine::Vector2& GetCentre() const { return centre_; }
    float GetTargetRadius() const { return targetRadius_; }
    float GetStartRadius() const { return startRadius_; }
    float GetCurrentRadius() const { return currentRadius_; }
    float GetAngle() const { return angle_; }
    bool IsAlive() const { return alive_; }
    int32_t GetPhase() const { return phase_; }
    GameTools::Sprite2D* GetRune(size_t index) const { return runes_[index].get(); }

private:
    void RestartAnimations();
    void AdvancePhase(float frameTime);
    void PlaceRunes(float frameTime);

    GameTools::DataKeeper* resources_;
    CorvaneEngine::GUIWindow* parent_;
    CorvaneEngine::GUIWindow* window_ = nullptr;
    CorvaneEngine::Vector2 centre_;
    float targetRadius_ = 0.0f;
    float startRadius_ = 0.0f;
    float angle_ = 0.0f;
    float currentRadius_ = 0.0f;
    bool alive_ = false;
    float phaseTimer_ = 0.0f;
    int32_t phase_ = kClosing;
    std::array<std::unique_ptr<GameTools::Sprite2D>, kRuneCount> runes_;
};

}  // namespace TheGame
