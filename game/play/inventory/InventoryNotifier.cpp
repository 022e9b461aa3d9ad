/*
 * Passes the landing of an item's fly-in on to the slot that shows it, as a flash.
 */
#include "game/play/inventory/InventoryNotifier.h"

#include "game/play/inventory/Inventory.h"
#include "game/play/inventory/InventorySlot.h"

namespace TheGame {

void InventoryNotifier::OnItemArrived(Ostrel::InventoryItemRecord& record) {
    if (InventorySlot* slot = inventory_.FindSlotOf(record)) slot->Flash();
}

}  // namespace TheGame
