/*
 * Builds a location's transitions from XML elements named after their destinations and looks them
 * up in insertion order, refusing duplicates by name when adding but comparing pointers when
 * searching.
 */
#include "quest/LocationNode.h"

#include <algorithm>

#include "quest/QuestLog.h"

namespace Ostrel {

LocationNode::LocationNode(std::string name, std::string mapLocation)
    : name_(std::move(name)), mapLocation_(std::move(mapLocation)) {}

LocationNode::~LocationNode() = default;

void LocationNode::AddTransition(GameTools::XMLNode<char>& element, const Transition::Locations& locations,
                                 const QuestGraph& quests) {
    const std::string& target = element.GetName();
    const bool known = std::any_of(transitions_.begin(), transitions_.end(), [&](const auto& transition) {
        return transition->GetDestination()->GetName() == target;
    });
    if (known) RaiseQuestFatalError("Transition to '" + target + "' is already exist!");
    // The name check comes first, so a clash is reported before a second Transition to that place
    // is built.
    transitions_.push_back(std::make_unique<Transition>(element, locations, quests));
}

Transition* LocationNode::FindTransitionTo(const LocationNode* destination) const {
    for (const auto& transition : transitions_) {
        if (transition->GetDestination() == destination) return transition.get();
    }
    return nullptr;
}

}  // namespace Ostrel
