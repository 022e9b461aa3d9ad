#pragma once

#include <memory>
#include <string>

#include "tools/XMLNode.h"

// Reading the XML files of the hint system.
namespace Ostrel {

using QuestElement = GameTools::XMLNode<char>;

// The file at the engine path; a missing or malformed file is fatal with the file layer's
// own message.
std::unique_ptr<QuestElement> ParseQuestDataFile(const std::string& path);

// The element children in file order; runs of text between them are nameless nodes.
template <typename Visit>
void ForEachElement(QuestElement& parent, Visit visit) {
    for (size_t i = 0; i < parent.GetChildCount(); ++i) {
        QuestElement* child = parent.GetChild(i);
        if (!child->GetName().empty()) visit(*child);
    }
}

// The first element child, or null.
QuestElement* FirstElementChild(QuestElement& parent);

}  // namespace Ostrel
