/*
 * Flashes the inventory slot holding an item that has just arrived; without such a slot, nothing
 * happens.
 */
#include "game/play/InventoryNotifier.h"

#include "game/play/Inventory.h"
#include "game/play/InventorySlot.h"

namespace TheGame {

void InventoryNotifier::OnItemArrived(Ostrel::InventoryItemRecord& record) {
    if (InventorySlot* slot = inventory_.FindSlotOf(record)) slot->Flash();
}

}  // namespace TheGame
