#pragma once

#include "engine/core/Vector2.h"

namespace CorvaneEngine {
class GUIWindow;
}

namespace Ostrel {

class InventoryBase;
struct InventoryItemRecord;

// One slot of the inventory bar: a container window of the slot's size and the record of
// the item it shows (none for an empty slot). The game's slots derive from it.
class InventorySlotBase {
public:
    InventorySlotBase(InventoryBase& inventory, CorvaneEngine::GUIWindow* parent, const CorvaneEngine::Vector2& size);
    virtual ~InventorySlotBase();
    InventorySlotBase(const InventorySlotBase&) = delete;
    InventorySlotBase& operator=(const InventorySlotBase&) = delete;

    // The per-frame step of the slot's record.
    virtual void Update();
    virtual void SetItem(InventoryItemRecord* record) { item_ = record; }

    InventoryItemRecord* GetItem() const { return item_; }
    CorvaneEngine::GUIWindow* GetWindow() const { return window_; }

protected:
    InventoryBase& inventory_;
    InventoryItemRecord* item_ = nullptr;
    CorvaneEngine::GUIWindow* window_ = nullptr;
};

}  // namespace Ostrel
