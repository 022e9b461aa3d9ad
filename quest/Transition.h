#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "tools/LogicalExpression.h"
#include "tools/XMLNode.h"

namespace Ostrel {

class LocationNode;
class QuestGraph;
class QuestItem;

// One way out of a location: the layer to click, the destination, and optionally a
// condition over quests that locks it and a quest that disables it for good.
class Transition {
public:
    using Locations = std::map<std::string, std::unique_ptr<LocationNode>, std::less<>>;

    // The element's tag names the destination. A missing destination or a condition
    // naming a missing quest is fatal.
    Transition(GameTools::XMLNode<char>& element, const Locations& locations, const QuestGraph& quests);
    virtual ~Transition();
    Transition(const Transition&) = delete;
    Transition& operator=(const Transition&) = delete;

    // Locked while the condition, with every named quest standing for its done flag, is false.
    bool IsLocked();

    const std::string& GetLayer() const { return layer_; }
    LocationNode* GetDestination() const { return destination_; }
    const std::vector<QuestItem*>& GetConditionQuests() const { return conditionQuests_; }
    QuestItem* GetDisableQuest() const { return disableQuest_; }
    bool IsDisabled() const;
    bool IsWasteHint() const { return wasteHint_ != 0; }
    float GetWeight() const { return weight_; }
    // The condition as rewritten for evaluation, or empty without one.
    std::string GetConditionText() const { return condition_ ? condition_->GetText() : std::string(); }

private:
    void ReadCondition(std::string text, const QuestGraph& quests);

    std::string layer_;
    LocationNode* destination_ = nullptr;
    std::vector<QuestItem*> conditionQuests_;
    QuestItem* disableQuest_ = nullptr;
    uint8_t wasteHint_ = 0;
    float weight_ = 0.5f;
    std::unique_ptr<GameTools::LogicalExpression> condition_;
};

}  // namespace Ostrel
