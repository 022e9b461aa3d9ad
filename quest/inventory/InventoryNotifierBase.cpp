/*
 * Supplies the default reaction to an arrival, which is none.
 */
#include "quest/inventory/InventoryNotifierBase.h"

namespace Ostrel {

void InventoryNotifierBase::OnItemArrived(InventoryItemRecord&) {}

}  // namespace Ostrel
