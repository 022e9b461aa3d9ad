#pragma once

#include <cstdint>

#include "engine/core/Vector2.h"

namespace CorvaneEngine {
class GUIWindow;
class ParticleSystem;
}  // namespace CorvaneEngine
namespace GameTools {
class DataKeeper;
}
namespace SceneTools {
class SceneLayer;
}

namespace TheGame {

// The flight of a found collection piece: its own scene layer leaves its parent, flies
// along a curve through the middle of the GUI to the collection's place in the HUD,
// trailed by particles, and fades out there. The owner updates it every frame and
// deletes it once finished; deleting it (also mid-flight) leaves the piece hidden.
class ItemFlight {
public:
    enum State : int32_t { kFlying = 1, kFadingOut = 2 };

    static constexpr const char* kTrail = "gameplay/ui/inventory/item_fly";
    static constexpr float kTargetY = 72.0f;
    static constexpr float kWideGuiWidth = 1366.0f;
    static constexpr float kWideTargetX = 232.0f;
    static constexpr float kTargetX = 72.0f;
    static constexpr float kSpeed = 1.0f;
    static constexpr float kFadeSpeed = 2.0f;
    // The trail is drawn just in front of the flight window.
    static constexpr float kTrailDepthStep = 0.00001f;

    ItemFlight(SceneTools::SceneLayer& piece, GameTools::DataKeeper& resources, CorvaneEngine::GUIWindow* flightWindow);
    ~ItemFlight();
    ItemFlight(const ItemFlight&) = delete;
    ItemFlight& operator=(const ItemFlight&) = delete;

    void Update();

    bool IsFinished() const { return finished_; }
    int32_t GetState() const { return state_; }
    float GetProgress() const { return progress_; }
    const CorvaneEngine::Vector2& GetStartPoint() const { return start_; }
    const CorvaneEngine::Vector2& GetEndPoint() const { return end_; }
    CorvaneEngine::ParticleSystem* GetTrail() const { return trail_; }
    // For tests: a state outside the two above ends the game on the next update.
    void SetState(int32_t state) { state_ = state; }

private:
    void CreateTrail(GameTools::DataKeeper& resources);
    void StartTrail();
    void Fly(float dt);
    void FadeOut(float dt);
    void MoveTrailTo(const CorvaneEngine::Vector2& point);
    CorvaneEngine::Vector2 CurvePoint() const;

    int32_t state_ = kFlying;
    float progress_ = 0.0f;
    CorvaneEngine::Vector2 start_;
    CorvaneEngine::Vector2 end_;
    float speed_ = kSpeed;
    SceneTools::SceneLayer& piece_;
    CorvaneEngine::Vector2 pieceSize_;
    CorvaneEngine::GUIWindow* flightWindow_;
    CorvaneEngine::ParticleSystem* trail_ = nullptr;
    bool finished_ = false;
};

}  // namespace TheGame
