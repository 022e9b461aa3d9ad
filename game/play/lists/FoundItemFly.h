#pragma once

#include <memory>
#include <vector>

#include "engine/core/Vector2.h"
#include "tools/ToolsFwd.h"

namespace CorvaneEngine {
class GUIWindow;
class ParticleSystem;
}  // namespace CorvaneEngine
namespace Ostrel {
class Group;
}
namespace SceneTools {
class SceneLayer;
class ScenePlayer;
}  // namespace SceneTools

namespace TheGame {

class GroupTitleBase;

// The flight of a found hidden object: its picture waits at its place, then flies along a
// curve to its title in the list panel with a particle trail, lands (the title is crossed
// out or set waiting, the scripts hear of it) and rests there a second. Destroying a
// flight in any state hides the picture and puts it back under its own window.
class FoundItemFly {
public:
    static constexpr float kWaitTime = 0.28f;
    static constexpr float kSpeed = 1800.0f;
    static constexpr float kRestTime = 1.0f;
    static constexpr float kOvershoot = 30.0f;
    static constexpr float kCurveStep = 5.0f;
    static constexpr int32_t kFlightWindowLayer = 5000;
    static constexpr float kTrailDepthStep = 0.00001f;
    static constexpr const char* kTrail = "gameplay/ui/ho/particles_item_fly";
    static constexpr const char* kTakeOffAnimation = "collect_item_ho_0";
    static constexpr const char* kLandAnimation = "collect_item_ho_1";
    static constexpr const char* kFlySound = "sounds/ho_item_fly";
    static constexpr const char* kLandSound = "sounds/ho_item_land";
    static constexpr const char* kPositionVariable = "_ho_item_position_";
    static constexpr const char* kLandFunction = "ON_ITEM_ANIMATION_COMPLETE";

    FoundItemFly(GameTools::DataKeeper* resources, GameTools::SoundLibrary* sounds, SceneTools::ScenePlayer* player,
                 SceneTools::SceneLayer* layer, Ostrel::Group* group, GroupTitleBase* title,
                 CorvaneEngine::GUIWindow* parentWindow, bool waitForFinish);
    ~FoundItemFly();
    FoundItemFly(const FoundItemFly&) = delete;
    FoundItemFly& operator=(const FoundItemFly&) = delete;

    void Update();

    bool IsFinished() const { return finished_; }
    bool IsLanded() const { return landed_; }
    float GetElapsed() const { return elapsed_; }
    float GetStartX() const { return startX_; }
    float GetStartY() const { return startY_; }
    bool IsWaitForFinish() const { return waitForFinish_; }
    SceneTools::SceneLayer* GetLayer() const { return layer_; }
    Ostrel::Group* GetGroup() const { return group_; }
    GroupTitleBase* GetTitle() const { return title_; }
    CorvaneEngine::GUIWindow* GetFlightWindow() const { return flightWindow_; }
    CorvaneEngine::ParticleSystem* GetTrail() const { return trail_; }
    const GameTools::Spline* GetCurve() const { return curve_.get(); }

private:
    void PutPictureInFrontOfTitle();
    void BuildCurve(const CorvaneEngine::Vector2& start, const CorvaneEngine::Vector2& target);
    void StartTrail();
    void StopTrailEmission();
    void MovePictureTo(const CorvaneEngine::Vector2& point);
    void Land();
    // A scene without the animation keeps the flight going; the lack is logged.
    void PlayLayerAnimation(const char* name);

    GameTools::DataKeeper* resources_;
    GameTools::SoundLibrary* sounds_;
    CorvaneEngine::GUIWindow* flightWindow_ = nullptr;
    CorvaneEngine::GUIWindow* homeWindow_ = nullptr;
    SceneTools::ScenePlayer* player_;
    SceneTools::SceneLayer* layer_;
    GameTools::Sprite2D* picture_ = nullptr;
    Ostrel::Group* group_;
    GroupTitleBase* title_;
    std::unique_ptr<GameTools::Spline> curve_;
    CorvaneEngine::ParticleSystem* trail_ = nullptr;
    float startX_ = 0.0f;
    float startY_ = 0.0f;
    float elapsed_ = 0.0f;
    bool landed_ = false;
    bool finished_ = false;
    bool flySoundPlayed_ = false;
    bool waitForFinish_;
};

// Destroys every flight of the list in order (each puts its picture back, hidden), then
// empties the list. Works on any list of owning pointers to flights.
template <class Flights>
void DeleteFoundItemFlies(Flights& flights) {
    for (auto& flight : flights) flight.reset();
    flights.clear();
}

}  // namespace TheGame
