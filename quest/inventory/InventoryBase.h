#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Vector2.h"
#include "quest/inventory/InventoryItemRecord.h"
#include "quest/inventory/InventorySlotBase.h"
#include "tools/XMLNode.h"

namespace CorvaneEngine {
class GUIWindow;
}
namespace GameTools {
class DataKeeper;
class SoundLibrary;
}  // namespace GameTools
namespace GUITools {
class GUITextTool;
}
namespace SceneTools {
class SceneEventManager;
class SceneVariableManager;
}  // namespace SceneTools

namespace Ostrel {

class GiveItemPopUpWindowBase;
class InventoryNotifierBase;

// The model behind the inventory bar: the slot windows, the window a held item is drawn in,
// one record per carried item and the life of each item through its states (arriving,
// lying in its slot, held, applied on the scene, used up, flying back), with the pick and
// put sounds and the slot layout. The game's inventory bar derives from it and adds input,
// scrolling, dragging and the give-item pop-up.
class InventoryBase {
public:
    static constexpr const char* kApplicationCompleteVariable = "_apply_animation_compete";
    static constexpr const char* kPickSound = "sounds/inventory/pick_item";
    static constexpr const char* kPutSound = "sounds/inventory/put_item";
    static constexpr int32_t kHeldItemLayer = 1000;
    static constexpr float kFadeSpeed = 10.0f;
    static constexpr float kApplicationFadeInSpeed = 5.0f;

    // Both windows are made under the parent. The sound library may be null (no sounds);
    // the description is the root of the parsed inventory.xml.
    InventoryBase(GameTools::DataKeeper* resources, SceneTools::SceneEventManager* events,
                  SceneTools::SceneVariableManager* variables, GameTools::SoundLibrary* sounds,
                  CorvaneEngine::GUIWindow* parent, GameTools::XMLNode<char>* description);
    virtual ~InventoryBase();
    InventoryBase(const InventoryBase&) = delete;
    InventoryBase& operator=(const InventoryBase&) = delete;

    // Adds an item or a piece; the base adds nothing and returns 0.
    virtual int32_t AddItem(const std::string& name);
    virtual void RemoveItem();
    virtual const std::string& GetCursorName() const { return cursorName_; }
    // A slot is held and the lock flag is clear.
    virtual bool IsItemPicked() const { return heldSlot_ != nullptr && !locked_; }
    virtual void PickItemFromSlot(InventorySlotBase& slot);
    virtual void PutItemBack(InventorySlotBase& slot);
    virtual bool IsPointerOverInventory() const { return pointerOverFlag_ != nullptr && *pointerOverFlag_; }
    // Slot window i at (slot step x × i, 0).
    virtual void LayoutSlots();

    // A record for the element: its description, icon (with the count label element when
    // given) and large picture; no piece collected, state 0.
    std::unique_ptr<InventoryItemRecord> CreateItemRecord(InventoryNotifierBase* notifier,
                                                          GameTools::DataKeeper* resources,
                                                          GameTools::XMLNode<char>& itemElement,
                                                          GameTools::XMLNode<char>* countLabelElement,
                                                          const GUITools::GUITextTool* texts,
                                                          SceneTools::SceneVariableManager* variables);
    // Deletes the record's description, picture, icon and fly-ins.
    static void DestroyItemRecord(InventoryItemRecord& record);
    // One frame of the record: its state step, picture, icon and fly-ins.
    void UpdateSlotItem(InventoryItemRecord& record);
    // Runs the state's entry action and stores the state; 8 or any unknown state ends the game.
    void SetItemState(InventoryItemRecord& record, uint32_t state);
    void IncrementItemCount(InventoryItemRecord& record);
    void FlyItemToSlot(InventoryItemRecord& record, const std::string& partName, const CorvaneEngine::Vector2& start,
                       const CorvaneEngine::Vector2& slotPoint, CorvaneEngine::GUIWindow* context);
    void FlyItemFromPopUp(InventoryItemRecord& record, const std::string& partName,
                          const CorvaneEngine::Vector2& slotPoint, GiveItemPopUpWindowBase* popUp,
                          CorvaneEngine::GUIWindow* context);
    // Flies back and fades out (state 6), or flies back (state 7).
    void ReturnItem(InventoryItemRecord& record, const CorvaneEngine::Vector2& slotPoint,
                    CorvaneEngine::GUIWindow* context);
    void ReturnItemToSlot(InventoryItemRecord& record, const CorvaneEngine::Vector2& slotPoint,
                          CorvaneEngine::GUIWindow* context);
    // Applied on the scene and kept in the hand (state 3), or returned to the slot (state 4).
    void ApplyItemInHand(CorvaneEngine::GUIWindow* context, std::string* applicationComplete,
                         InventoryItemRecord& record, bool animated);
    void ApplyItemAndReturn(bool animated, std::string* applicationComplete, InventoryItemRecord& record,
                            const CorvaneEngine::Vector2& slotPoint, CorvaneEngine::GUIWindow* context);
    // The first slot whose item has the name; null for none.
    InventorySlotBase* FindItem(const std::string& name) const;
    // The item element of the name, or the one whose "parts" list the name; null for none.
    GameTools::XMLNode<char>* FindItemNode(const std::string& name) const;

    bool IsEnabled() const { return enabled_; }
    bool IsActive() const { return active_; }
    bool IsLocked() const { return locked_; }
    void SetLocked(bool locked) { locked_ = locked; }
    std::string& GetApplicationComplete() const { return applicationComplete_; }
    CorvaneEngine::GUIWindow* GetSlotsWindow() const { return slotsWindow_; }
    CorvaneEngine::GUIWindow* GetHeldItemWindow() const { return heldItemWindow_; }
    InventorySlotBase* GetHeldSlot() const { return heldSlot_; }
    const std::vector<std::unique_ptr<InventorySlotBase>>& GetSlots() const { return slots_; }
    const std::vector<std::unique_ptr<InventoryItemRecord>>& GetRecords() const { return records_; }

protected:
    void PlaySound(const char* name) const;
    void EnterHand(InventoryItemRecord& record) const;
    void StartFlight(InventoryItemRecord& record) const;
    void SetReturnFlight(InventoryItemRecord& record, const CorvaneEngine::Vector2& slotPoint,
                         CorvaneEngine::GUIWindow* context) const;
    void StoreApplication(InventoryItemRecord& record, CorvaneEngine::GUIWindow* context,
                          std::string* applicationComplete, bool animated) const;
    void StepState(InventoryItemRecord& record);
    // The application sequence of states 3 and 4; true once it has ended.
    bool StepApplication(InventoryItemRecord& record);
    void StepAppliedAndReturning(InventoryItemRecord& record);
    void StepPutBack(InventoryItemRecord& record);
    void UpdateIcon(InventoryItemRecord& record) const;
    void UpdateFlyIns(InventoryItemRecord& record) const;

    bool enabled_ = true;
    GameTools::DataKeeper* resources_;
    SceneTools::SceneEventManager* events_;
    SceneTools::SceneVariableManager* variables_;
    std::string& applicationComplete_;
    GameTools::SoundLibrary* sounds_;
    CorvaneEngine::GUIWindow* slotsWindow_ = nullptr;
    // Set by the game: the flag IsPointerOverInventory reads.
    const bool* pointerOverFlag_ = nullptr;
    CorvaneEngine::GUIWindow* heldItemWindow_ = nullptr;
    GameTools::XMLNode<char>* description_;
    // Set by the game.
    uint32_t visibleSlotCount_ = 0;
    CorvaneEngine::Vector2 slotStep_;
    CorvaneEngine::Vector2 slotSize_;
    std::vector<std::unique_ptr<InventorySlotBase>> slots_;
    std::vector<std::unique_ptr<InventoryItemRecord>> records_;
    InventorySlotBase* heldSlot_ = nullptr;
    bool cursorRequested_ = true;
    std::string cursorName_ = "default";
    bool active_ = true;
    // While set, no item counts as picked.
    bool locked_ = false;
};

}  // namespace Ostrel
