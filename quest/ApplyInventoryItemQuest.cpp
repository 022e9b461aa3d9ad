/*
 * Builds the quest that names an inventory item and the drop zone it belongs on, and adds the item
 * to the hint the base class fills.
 */
#include "quest/ApplyInventoryItemQuest.h"

#include "quest/QuestLog.h"
#include "quest/hints/HintResult.h"

namespace Ostrel {

ApplyInventoryItemQuest::ApplyInventoryItemQuest(GameTools::XMLNode<char>& element, std::string itemName)
    : QuestItem(element), itemName_(std::move(itemName)) {
    if (itemName_.empty()) RaiseQuestFatalError("Vadara: Quest '" + GetName() + "' has empty item name !");
    element.ReadStringAttribute("drop_zone", dropZone_);
    // Needs the drop zone just read, as it becomes the fallback highlight.
    SetHighlightLayerWhenEmpty(dropZone_);
}

void ApplyInventoryItemQuest::FillHint(HintResult& hint) const {
    QuestItem::FillHint(hint);
    hint.inventoryItem = itemName_;
}

}  // namespace Ostrel
