/*
 * Reads one way out of a location and answers whether it can be used now. The constructor resolves
 * the destination and quest names to pointers, so the locations and quests must be loaded earlier
 * and outlive the transition. IsLocked feeds the quests' current done flags into the rewritten
 * condition, while IsDisabled depends on a single quest.
 */
#include "quest/Transition.h"

#include <algorithm>
#include <cstdlib>

#include "engine/core/StringUtils.h"
#include "quest/LocationNode.h"
#include "quest/QuestDataFile.h"
#include "quest/QuestGraph.h"
#include "quest/QuestItem.h"
#include "quest/QuestLog.h"
#include "quest/SplitCondition.h"

namespace Ostrel {

namespace {

constexpr std::string_view kConditionDelimiters = "()!|^=";

}  // namespace

Transition::Transition(GameTools::XMLNode<char>& element, const Locations& locations, const QuestGraph& quests) {
    element.ReadStringAttribute("layer", layer_);
    const auto destination = locations.find(element.GetName());
    if (destination == locations.end())
        RaiseQuestFatalError("Hints: Cannot find '" + element.GetName() + "' location!");
    destination_ = destination->second.get();
    if (const char* condition = element.GetAttribute("condition")) ReadCondition(condition, quests);
    if (GameTools::XMLNode<char>* disable = element.FindChild("disable")) {
        // Only the first child element of "disable" counts. If no quest is found for it, the
        // pointer stays null and the transition is never disabled.
        if (GameTools::XMLNode<char>* quest = FirstElementChild(*disable))
            disableQuest_ = quests.FindQuest(quest->GetName());
    }
    // Any nonzero number sets the flag; text that is not a number reads as 0.
    if (const char* wasteHint = element.GetAttribute("waste_hint")) wasteHint_ = std::atoi(wasteHint) != 0 ? 1 : 0;
    if (const char* weight = element.GetAttribute("weight")) CorvaneEngine::StringToFloat(weight, weight_);
}

Transition::~Transition() = default;

void Transition::ReadCondition(std::string text, const QuestGraph& quests) {
    // SplitCondition treats blanks as part of a name, so they must go first or " b" would not
    // match quest "b".
    CorvaneEngine::RemoveAll(text, " ");
    std::string rewritten;
    for (const ConditionToken& token : SplitCondition(text, kConditionDelimiters)) {
        if (token.kind == ConditionToken::kDelimiter) {
            rewritten += token.text;
            continue;
        }
        QuestItem* quest = quests.FindQuest(token.text);
        if (quest == nullptr) {
            RaiseQuestFatalError("Ostrel::Transition constructor.\n No such quest '" + token.text + "' in quest graph");
        }
        conditionQuests_.push_back(quest);
        // Each name becomes a comparison with '1': "a | b" turns into "(a='1')|(b='1')", while
        // delimiters are copied unchanged.
        rewritten += "(" + token.text + "='1')";
    }
    condition_ = std::make_unique<GameTools::LogicalExpression>(rewritten);
}

bool Transition::IsLocked() {
    // A transition without a condition is never locked.
    if (!condition_) return false;
    // One expression variable per condition quest, in the same order.
    const size_t count = std::min(conditionQuests_.size(), condition_->GetVariableCount());
    // The flags are set anew on each call, so a quest finished since the last call counts at once.
    for (size_t i = 0; i < count; ++i) condition_->SetVariable(i, conditionQuests_[i]->IsDone() ? "1" : "0");
    return !condition_->Evaluate();
}

bool Transition::IsDisabled() const { return disableQuest_ != nullptr && disableQuest_->IsDone(); }

}  // namespace Ostrel
