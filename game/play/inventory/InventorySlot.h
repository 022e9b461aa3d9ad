#pragma once

#include <memory>

#include "engine/core/Vector2.h"
#include "quest/inventory/InventorySlotBase.h"

namespace CorvaneEngine {
class GUITextLabel;
}
namespace GameTools {
class DataKeeper;
class Sprite2D;
}  // namespace GameTools

namespace TheGame {

// A slot of the inventory bar: the base slot with a flash played when an item lands in it,
// and a name plate (the unrolling "map/scroll" model) with the item's name, shown while the
// pointer rests on an item lying in the slot. The slot lies on the bar's strip, which its
// viewport clips; the plate and the name rise above the bar, so they hang on a holder under
// a window outside that viewport, which follows the slot.
class InventorySlot : public Ostrel::InventorySlotBase {
public:
    static constexpr const char* kFlashMaterial = "gameplay/ui/inventory/slot_flash";
    static constexpr const char* kPlateName = "map/scroll";
    static constexpr const char* kFont = "inventory_item_name";
    static constexpr float kFlashFramesPerSecond = 15.0f;
    static constexpr float kPlateFramesPerSecond = 100.0f;

    // A missing name-plate model or material ends the game. The name hangs under
    // `nameParent`, or under the slot itself without one.
    InventorySlot(Ostrel::InventoryBase& inventory, CorvaneEngine::GUIWindow* strip, const CorvaneEngine::Vector2& size,
                  GameTools::DataKeeper& resources, CorvaneEngine::GUIWindow* nameParent = nullptr);
    ~InventorySlot() override;

    // The base step, then the name plate and the flash.
    void Update(bool interfaceHidden);
    void Update() override { Update(false); }
    void SetItem(Ostrel::InventoryItemRecord* record) override;
    // Plays the flash once from its start.
    void Flash();
    // Shows the flash picture for that many seconds of frame time (a hint's highlight).
    void Highlight(float seconds);

    CorvaneEngine::Vector2 target;

    bool IsNameShown() const;
    bool IsFlashing() const;
    float GetHighlightLeft() const { return highlightLeft_; }
    CorvaneEngine::GUITextLabel* GetLabel() const { return label_; }
    GameTools::Sprite2D& GetPlate() const { return *plate_; }
    GameTools::Sprite2D& GetFlash() const { return *flash_; }
    // The frame at which the name plate stops unrolling.
    float GetPlateStopFrame() const;

private:
    void CreateFlash(GameTools::DataKeeper& resources);
    void CreatePlate(GameTools::DataKeeper& resources);
    void CreateNameHolder(CorvaneEngine::GUIWindow* nameParent);
    void CreateLabel();
    void PlaceLabel();
    void FollowSlot();
    bool IsPointerOnView() const;
    void ShowName(bool shown);

    CorvaneEngine::GUIWindow* nameHolder_ = nullptr;
    CorvaneEngine::GUITextLabel* label_ = nullptr;
    std::unique_ptr<GameTools::Sprite2D> flash_;
    std::unique_ptr<GameTools::Sprite2D> plate_;
    float highlightLeft_ = 0.0f;
};

}  // namespace TheGame
