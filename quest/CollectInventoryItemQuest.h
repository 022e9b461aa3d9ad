#pragma once

#include <string>

#include "quest/QuestItem.h"

namespace Ostrel {

// Done when its inventory item is collected.
class CollectInventoryItemQuest : public QuestItem {
public:
    CollectInventoryItemQuest(GameTools::XMLNode<char>& element, std::string itemName);
    // Without a highlight layer, the layer named like the item is highlighted.
    void FillHint(HintResult& hint) const override;
    const std::string& GetItemName() const { return itemName_; }

private:
    std::string itemName_;
};

}  // namespace Ostrel
