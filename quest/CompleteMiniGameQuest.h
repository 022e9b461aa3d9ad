#pragma once

#include <string>

#include "quest/QuestItem.h"

namespace Ostrel {

// Done when its mini-game is completed (or skipped).
class CompleteMiniGameQuest : public QuestItem {
public:
    CompleteMiniGameQuest(GameTools::XMLNode<char>& element, std::string miniGameName)
        : QuestItem(element), miniGameName_(std::move(miniGameName)) {}
    const std::string& GetMiniGameName() const { return miniGameName_; }

private:
    std::string miniGameName_;
};

}  // namespace Ostrel
