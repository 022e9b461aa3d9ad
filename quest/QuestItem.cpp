/*
 * Reads a quest's common settings from an XML element and links the quest to its prerequisites.
 * The constructor stores dependencies as names, because the quests they name may not exist yet;
 * ResolveDependencies later turns them into pointers through the graph, and AreParentsDone gives a
 * meaningful answer after that. The parents belong to the graph, not to the quest.
 */
#include "quest/QuestItem.h"

#include <algorithm>
#include <cstdlib>

#include "engine/core/StringUtils.h"
#include "quest/QuestGraph.h"
#include "quest/QuestLog.h"
#include "quest/hints/HintResult.h"

namespace Ostrel {

namespace {

// A missing attribute is false. The value is read as a number, so "1" and "2" are true while "0"
// and "true" are false, atoi giving 0 for text.
bool ReadFlag(GameTools::XMLNode<char>& element, std::string_view name) {
    const char* value = element.GetAttribute(name);
    return value != nullptr && std::atoi(value) != 0;
}

}  // namespace

QuestItem::QuestItem(GameTools::XMLNode<char>& element) : name_(element.GetName()) {
    // The scene is the name of the enclosing element, and stays empty for an element without a
    // parent.
    if (element.GetParent() != nullptr) scene_ = element.GetParent()->GetName();
    inactiveForCurrentSceneSearch_ = ReadFlag(element, "inactive_for_current_scene_search") ? 1 : 0;
    ignoreForGameProgress_ = ReadFlag(element, "ignore_for_game_progress") ? 1 : 0;
    if (const char* priority = element.GetAttribute("priority")) CorvaneEngine::StringToFloat(priority, priority_);
    element.ReadStringAttribute("highlight_layer", highlightLayer_);
    element.ReadStringAttribute("highlight_inventory_item", highlightInventoryItem_);
    element.ReadStringAttribute("active_zone", activeZone_);
    element.ReadStringAttribute("interactive_type", interactiveType_);
    std::string glints;
    element.ReadStringAttribute("glints", glints);
    CorvaneEngine::RemoveNonPrintable(glints);
    CorvaneEngine::SplitString(glints, '|', glints_);
    if (GameTools::XMLNode<char>* dependency = element.FindChild("dependency")) {
        for (size_t i = 0; i < dependency->GetChildCount(); ++i) {
            const std::string& parentName = dependency->GetChild(i)->GetName();
            // Text between the children is no quest.
            if (!parentName.empty()) parentNames_.push_back(parentName);
        }
    }
}

QuestItem::~QuestItem() = default;

void QuestItem::FillHint(HintResult& hint) const {
    hint.layers = highlightLayer_;
    hint.inventoryItem = highlightInventoryItem_;
    hint.activeZone = activeZone_;
    hint.interactiveType = interactiveType_;
}

void QuestItem::ResolveDependencies(const QuestGraph& graph) {
    for (const std::string& parentName : parentNames_) {
        QuestItem* parent = graph.FindQuest(parentName);
        if (parent == nullptr) {
            RaiseQuestFatalError("Hint system: Can't find '" + parentName + "' quest to set dependency for '" + name_ +
                                 "'!");
        }
        AddParent(parent);
    }
    // Emptied so that a second call adds nothing; otherwise AddParent would find the parents
    // already listed and raise the fatal error.
    parentNames_.clear();
}

void QuestItem::AddParent(QuestItem* parent) {
    // Compared by name, so listing the same parent twice under `dependency` is fatal.
    const bool listed = std::any_of(parents_.begin(), parents_.end(),
                                    [parent](const QuestItem* known) { return known->GetName() == parent->GetName(); });
    if (listed) {
        RaiseQuestFatalError("Hint system: Parent quest '" + parent->GetName() + "' for '" + name_ +
                             "is already exist!");
    }
    parents_.push_back(parent);
}

// A quest without prerequisites counts as ready, since all_of is true for an empty list.
bool QuestItem::AreParentsDone() const {
    return std::all_of(parents_.begin(), parents_.end(), [](const QuestItem* parent) { return parent->IsDone(); });
}

void QuestItem::SetHighlightLayerWhenEmpty(const std::string& layer) {
    if (highlightLayer_.empty()) highlightLayer_ = layer;
}

}  // namespace Ostrel
