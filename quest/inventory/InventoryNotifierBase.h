#pragma once

namespace Ostrel {

struct InventoryItemRecord;

// Told when a fly-in of an item has landed in its slot; the game flashes the slot.
class InventoryNotifierBase {
public:
    virtual ~InventoryNotifierBase() = default;
    virtual void OnItemArrived(InventoryItemRecord& record);
};

}  // namespace Ostrel
