#pragma once

#include <string>

#include "quest/QuestItem.h"

namespace Ostrel {

// Done when its inventory item is applied on its drop zone. Without a highlight layer
// the drop zone is highlighted.
class ApplyInventoryItemQuest : public QuestItem {
public:
    // An empty item name is fatal.
    ApplyInventoryItemQuest(GameTools::XMLNode<char>& element, std::string itemName);
    // The item to apply is the item to highlight.
    void FillHint(HintResult& hint) const override;
    const std::string& GetItemName() const { return itemName_; }
    const std::string& GetDropZone() const { return dropZone_; }

private:
    std::string itemName_;
    std::string dropZone_;
};

}  // namespace Ostrel
