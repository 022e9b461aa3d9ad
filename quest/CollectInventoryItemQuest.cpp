/*
 * Keeps the name of the item to collect and falls back on it when the base class leaves the hint
 * without layers.
 */
#include "quest/CollectInventoryItemQuest.h"

#include "quest/hints/HintResult.h"

namespace Ostrel {

CollectInventoryItemQuest::CollectInventoryItemQuest(GameTools::XMLNode<char>& element, std::string itemName)
    : QuestItem(element), itemName_(std::move(itemName)) {}

void CollectInventoryItemQuest::FillHint(HintResult& hint) const {
    QuestItem::FillHint(hint);
    if (hint.layers.empty()) hint.layers = itemName_;
}

}  // namespace Ostrel
