/*
 * Gives the item arrival callback an empty body, doing nothing by default.
 */
#include "quest/InventoryNotifierBase.h"

namespace Ostrel {

void InventoryNotifierBase::OnItemArrived(InventoryItemRecord&) {}

}  // namespace Ostrel
