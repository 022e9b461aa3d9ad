#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Vector2.h"
#include "quest/inventory/InventoryBase.h"
#include "quest/saves/ProfileGameState.h"

namespace CorvaneEngine {
class GUIButton;
class GUICheckBox;
class Model;
}  // namespace CorvaneEngine
namespace GameTools {
class ScriptInitialiserBase;
class Sprite2D;
}  // namespace GameTools
namespace SceneTools {
class ScenePlayer;
}

namespace TheGame {

class GiveItemPopUpWindow;
class InventoryNotifier;
class InventorySlot;

// The inventory bar drawn over a level: a strip of slots, one per carried item, behind a
// clipping viewport, in a scene of its own ("data\ingame_ui\ui_inventory.xml"). The bar
// slides in and out with the pointer, its strip scrolls with two buttons and snaps to whole
// slots, a click on a slot picks its item up or puts it back, items handed to the player
// arrive through the give-item pop-up, and the carried items are saved and restored.
// The game logic drives it every frame and reads and writes the public flags.
class Inventory : public Ostrel::InventoryBase {
public:
    static constexpr const char* kSceneFile = "data\\ingame_ui\\ui_inventory.xml";
    static constexpr const char* kCounterTextFile = "data\\ingame_ui\\inventory_item_counter_text.xml";
    static constexpr const char* kInfoLayer = "inventory/info/inventory";
    static constexpr const char* kSlideLayer = "inventory/slots_parent/slots_slide_parent";
    static constexpr const char* kViewportLayer = "inventory/slots_parent/slots_slide_parent/slots_scroll_clipper";
    static constexpr const char* kStripLayer =
        "inventory/slots_parent/slots_slide_parent/slots_scroll_clipper/slots_scroll_parent";
    static constexpr const char* kSlideModel = "gameplay/ui/inventory/slide";
    static constexpr const char* kGearsMaterial = "ui/cursors/gears";
    static constexpr const char* kPopUpShownVariable = "_is_give_item_popup_window_show";
    static constexpr float kCloseDelay = 1.5f;
    static constexpr float kScrollSpeed = 950.0f;
    static constexpr float kGlideSpeed = 950.0f;
    static constexpr float kOpenBelowY = 24.0f;
    static constexpr float kKeepOpenUpToY = 100.0f;
    static constexpr float kClickTime = 0.3f;
    static constexpr float kClickDistance = 5.0f;

    enum ScrollState : int32_t { kIdle = 0, kMoving = 4, kSnapping = 5 };

    // The description is the root of inventory.xml; the initialiser (may be null) loads the
    // bar scene's scripts. Missing layers of the bar scene end the game.
    Inventory(GameTools::DataKeeper* resources, SceneTools::SceneEventManager* events,
              SceneTools::SceneVariableManager* variables, GameTools::SoundLibrary* sounds,
              GUITools::GUITextTool* texts, CorvaneEngine::GUIWindow* parent, GameTools::XMLNode<char>* description,
              GameTools::ScriptInitialiserBase* initialiser = nullptr);
    ~Inventory() override;

    // Adds the item, or one piece of it (by its name or a part's name); gives the index of
    // its slot. A part already collected adds no piece. A name that inventory.xml lacks ends
    // the game.
    int32_t AddItem(const std::string& name) override;
    using InventoryBase::RemoveItem;
    // Takes the item's slot and record away; a held item is let go first.
    void RemoveItem(const std::string& name);
    void GiveItem(const std::string& name);
    void ShowGiveItemPopUp();
    bool IsPointerOverInventory() const override;
    void Update(bool interfaceHidden);
    void ArrangeSlots(bool immediately);
    CorvaneEngine::Vector2 GetSlotPosition(const Ostrel::InventorySlotBase& slot) const;
    // (0, 0) when the item is not carried.
    CorvaneEngine::Vector2 GetItemSlotCenter(const std::string& name) const;

    void ScrollLeft();
    void ScrollRight();
    void ScrollTo(int32_t index, bool immediately);
    void ScrollToItem(const std::string& name);

    void ApplyHeldItem(bool returnToSlot, bool animated);
    void ReturnHeldItem();
    void FlyHeldItemToSlot();

    void SaveItems(Ostrel::ProfileInventoryState& saved) const;
    // A saved item that inventory.xml no longer has is logged and left out.
    void LoadItems(const Ostrel::ProfileInventoryState& saved);

    InventorySlot* FindSlotOf(const Ostrel::InventoryItemRecord& record) const;
    InventorySlot& GetSlot(size_t index) const;
    SceneTools::ScenePlayer& GetScene() const { return *scene_; }
    GiveItemPopUpWindow& GetPopUp() const { return *popUp_; }
    CorvaneEngine::GUIWindow* GetStrip() const { return strip_; }
    CorvaneEngine::GUIWindow* GetSlideWindow() const { return slide_; }
    CorvaneEngine::GUIButton* GetLeftButton() const { return leftButton_; }
    CorvaneEngine::GUIButton* GetRightButton() const { return rightButton_; }
    CorvaneEngine::GUICheckBox* GetLockBox() const { return lock_; }
    GameTools::Sprite2D& GetGears() const { return *gears_; }
    int32_t GetScrollState() const { return scrollState_; }
    int32_t GetFirstVisibleIndex() const { return firstVisible_; }
    uint32_t GetVisibleSlotCount() const { return visibleSlotCount_; }
    const CorvaneEngine::Vector2& GetSlotStep() const { return slotStep_; }
    const CorvaneEngine::Vector2& GetSlotSize() const { return slotSize_; }
    bool IsClicked() const { return clicked_; }
    bool IsCursorRequested() const { return cursorRequested_; }
    InventorySlot* GetHoveredSlot() const { return hoveredSlot_; }
    const std::u16string& GetHoveredName() const { return hoveredName_; }
    void SetActive(bool active) { active_ = active; }
    void SetEnabled(bool enabled) { enabled_ = enabled; }

    // Written and read by the game logic.
    std::u16string commentText;
    std::string pendingUseName;
    bool visible = true;
    float visibleProgress = 1.0f;
    bool open = false;
    float openProgress = 0.0f;
    bool gearsShown = false;
    bool arriving = false;
    bool itemInUse = false;
    float closeTimer = 0.0f;
    float closeDelay = kCloseDelay;
    bool autoOpen = true;

private:
    void CreateScene(CorvaneEngine::GUIWindow* parent, GameTools::ScriptInitialiserBase* initialiser);
    CorvaneEngine::GUIWindow* FindWindow(const char* path, const char* name) const;
    CorvaneEngine::GUIButton* FindButton(const char* name) const;
    void LoadCounterText();
    void ReadGeometry();
    bool HasCollectedPart(const Ostrel::InventoryItemRecord& record, const std::string& part) const;
    void DeleteSlot(size_t index);
    void ReleaseHold();
    void OpenBar();
    void CloseBar();

    void UpdateVisibleSlide();
    bool RemoveUsedUpSlots();
    void UpdateSlots(bool interfaceHidden);
    bool UpdateSlot(InventorySlot& slot, bool interfaceHidden, bool rebuildIcons);
    void UpdateInteractive(Ostrel::InventoryItemRecord& record, bool rebuildIcons);
    void HandleSlotClick();
    void UpdateGears();
    void UpdateCursorRequest();
    void UpdateOpenClose();
    void UpdatePopUp();
    void GlideSlots();
    void TrackPress();

    void UpdateScroll();
    bool PressedOn(const CorvaneEngine::GUIButton* button, bool startedThisFrame) const;
    void MoveStrip(float distance);
    bool IsTargetAhead() const;
    int32_t ClampIndex(int32_t index) const;
    float ViewWidth() const;
    float StripWidth() const;
    float LimitOffset(float offset) const;
    float StripX() const;
    void SetStripX(float x);

    GUITools::GUITextTool* texts_;
    std::unique_ptr<InventoryNotifier> notifier_;
    std::unique_ptr<GameTools::Sprite2D> gears_;
    std::unique_ptr<GameTools::XMLNode<char>> counterText_;
    std::unique_ptr<SceneTools::ScenePlayer> scene_;
    std::unique_ptr<GiveItemPopUpWindow> popUp_;
    CorvaneEngine::GUIWindow* slide_ = nullptr;
    CorvaneEngine::GUIWindow* viewport_ = nullptr;
    CorvaneEngine::GUIWindow* strip_ = nullptr;
    CorvaneEngine::GUIButton* leftButton_ = nullptr;
    CorvaneEngine::GUIButton* rightButton_ = nullptr;
    CorvaneEngine::GUICheckBox* lock_ = nullptr;
    const CorvaneEngine::Model* slideModel_ = nullptr;
    std::string& popUpShown_;

    int32_t scrollState_ = kIdle;
    int32_t scrollDirection_ = 1;
    float targetOffset_ = 0.0f;
    int32_t firstVisible_ = 0;
    int32_t targetIndex_ = 0;

    bool clicked_ = false;
    bool pressing_ = false;
    bool pressStarted_ = false;
    CorvaneEngine::Vector2 pressPosition_;
    float pressTime_ = 0.0f;

    InventorySlot* hoveredSlot_ = nullptr;
    std::u16string hoveredName_;
    // The named parts collected of each item made of parts.
    std::map<const Ostrel::InventoryItemRecord*, std::vector<std::string>> collectedParts_;
};

}  // namespace TheGame
