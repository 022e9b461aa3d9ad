#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "engine/core/Vector2.h"
#include "quest/QuestFwd.h"

namespace CorvaneEngine {
class GUIWindow;
class ParticleSystem;
}  // namespace CorvaneEngine
namespace GameTools {
class DataKeeper;
}

namespace Ostrel {

// One flight of a newly received item (or piece) into its slot, with a particle trail:
// from a point of the scene (fade in, fly, fade out) or out of the give-item pop-up (wait
// until the pop-up closes, then fly). When it lands the record's notifier is told and the
// flight is done; its owner then deletes it.
class InventoryItemFlyController {
public:
    enum Mode : int32_t { kFromScene = 0, kFromPopUp = 2 };

    static constexpr const char* kTrail = "gameplay/ui/inventory/item_fly";
    static constexpr int32_t kFlightLayer = 300;
    static constexpr float kSceneFadeInSpeed = 2.0f;
    static constexpr float kFadeSpeed = 10.0f;
    // The trail is drawn just in front of the context window.
    static constexpr float kTrailDepthStep = 0.001f;

    // `record` holds the address of the item's record.
    InventoryItemFlyController(const std::string& partName, InventoryItemRecord* const* record,
                               const InventoryItemInfo& descriptor, GameTools::DataKeeper& resources);
    ~InventoryItemFlyController();
    InventoryItemFlyController(const InventoryItemFlyController&) = delete;
    InventoryItemFlyController& operator=(const InventoryItemFlyController&) = delete;

    void StartFromScene(const CorvaneEngine::Vector2& end, const CorvaneEngine::Vector2& start,
                        CorvaneEngine::GUIWindow* context);
    void StartFromPopUp(GiveItemPopUpWindowBase* popUp, const CorvaneEngine::Vector2& end,
                        CorvaneEngine::GUIWindow* context);
    // A mode other than the two above ends the game.
    void Update();

    bool IsDone() const { return done_; }
    int32_t GetMode() const { return mode_; }
    void SetMode(int32_t mode) { mode_ = mode; }
    InventoryItem& GetPicture() const { return *picture_; }
    CorvaneEngine::ParticleSystem* GetTrail() const { return trail_; }

private:
    void UpdateFromScene();
    void UpdateFromPopUp();
    void StartTrail(const CorvaneEngine::Vector2& position);
    void FollowWithTrail();
    void StopTrail();
    void Arrive();

    std::unique_ptr<InventoryItem> picture_;
    int32_t mode_ = kFromScene;
    uint32_t sceneStep_ = 0;
    uint32_t popUpStep_ = 0;
    InventoryItemRecord* const* record_;
    bool done_ = false;
    CorvaneEngine::Vector2 start_;
    CorvaneEngine::Vector2 control_{512.0f, 386.0f};
    CorvaneEngine::Vector2 end_;
    GiveItemPopUpWindowBase* popUp_ = nullptr;
    CorvaneEngine::GUIWindow* context_ = nullptr;
    CorvaneEngine::ParticleSystem* trail_ = nullptr;
};

}  // namespace Ostrel
