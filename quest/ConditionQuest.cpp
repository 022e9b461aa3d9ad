/*
 * Ties a quest's done state to a logical expression, which is parsed once at construction and
 * evaluated anew with current scene variables on each update.
 */
#include "quest/ConditionQuest.h"

#include "quest/QuestLog.h"
#include "scene/SceneVariableManager.h"

namespace Ostrel {

ConditionQuest::ConditionQuest(GameTools::XMLNode<char>& element, std::string condition,
                               const SceneTools::SceneVariableManager* store)
    : QuestItem(element),
      conditionText_(std::move(condition)),
      store_(store),
      condition_(std::make_unique<GameTools::LogicalExpression>(conditionText_)) {
    // The base constructor has already run, so the highlight layer is known here.
    if (GetHighlightLayer().empty())
        RaiseQuestFatalError("Vadara: Quest '" + GetName() + "' has no layer to highlight!");
}

ConditionQuest::~ConditionQuest() = default;

void ConditionQuest::UpdateState() {
    for (size_t i = 0; i < condition_->GetVariableCount(); ++i) {
        static const std::string kEmpty;
        // Without a store each variable is set to an empty string and the condition is still
        // evaluated.
        const std::string& value = store_ != nullptr ? store_->GetVariable(condition_->GetVariable(i).name) : kEmpty;
        condition_->SetVariable(i, value);
    }
    SetDone(condition_->Evaluate());
}

}  // namespace Ostrel
