#pragma once

#include <memory>
#include <string>

#include "quest/QuestItem.h"
#include "tools/LogicalExpression.h"

namespace SceneTools {
class SceneVariableManager;
}

namespace Ostrel {

// Done while its condition over scene variables holds; it can become not done again.
class ConditionQuest : public QuestItem {
public:
    // A quest without a highlight layer is fatal.
    ConditionQuest(GameTools::XMLNode<char>& element, std::string condition,
                   const SceneTools::SceneVariableManager* store);
    ~ConditionQuest() override;

    // Copies the variables the condition names from the store and evaluates it.
    void UpdateState();

    const std::string& GetConditionText() const { return conditionText_; }

private:
    std::string conditionText_;
    const SceneTools::SceneVariableManager* store_;
    std::unique_ptr<GameTools::LogicalExpression> condition_;
};

}  // namespace Ostrel
