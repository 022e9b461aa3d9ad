#pragma once

#include <string>

#include "quest/QuestItem.h"

namespace Ostrel {

// Done by the game logic when its dialog has been held.
class DialogQuest : public QuestItem {
public:
    DialogQuest(GameTools::XMLNode<char>& element, std::string dialogName)
        : QuestItem(element), dialogName_(std::move(dialogName)) {}
    const std::string& GetDialogName() const { return dialogName_; }

private:
    std::string dialogName_;
};

}  // namespace Ostrel
