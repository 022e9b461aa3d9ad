#pragma once

#include <string>

#include "quest/QuestItem.h"

namespace Ostrel {

// Done when its layer is clicked; highlights that layer unless the element names another.
class ClickQuest : public QuestItem {
public:
    ClickQuest(GameTools::XMLNode<char>& element, std::string clickLayer)
        : QuestItem(element), clickLayer_(std::move(clickLayer)) {
        SetHighlightLayerWhenEmpty(clickLayer_);
    }
    const std::string& GetClickLayer() const { return clickLayer_; }

private:
    std::string clickLayer_;
};

}  // namespace Ostrel
