#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "quest/Transition.h"

namespace Ostrel {

// One scene of the navigation graph with its ways out, in file order.
class LocationNode {
public:
    LocationNode(std::string name, std::string mapLocation);
    virtual ~LocationNode();
    LocationNode(const LocationNode&) = delete;
    LocationNode& operator=(const LocationNode&) = delete;

    // A second transition to the same destination is fatal.
    void AddTransition(GameTools::XMLNode<char>& element, const Transition::Locations& locations,
                       const QuestGraph& quests);
    // The first transition to the destination, or null.
    Transition* FindTransitionTo(const LocationNode* destination) const;

    const std::string& GetName() const { return name_; }
    const std::string& GetMapLocation() const { return mapLocation_; }
    const std::vector<std::unique_ptr<Transition>>& GetTransitions() const { return transitions_; }
    bool IsVisited() const { return visited_ != 0; }
    void SetVisited(bool visited) { visited_ = visited ? 1 : 0; }
    float GetDistance() const { return distance_; }
    void SetDistance(float distance) { distance_ = distance; }

private:
    std::string name_;
    std::string mapLocation_;
    std::vector<std::unique_ptr<Transition>> transitions_;
    uint8_t visited_ = 0;
    float distance_ = 0.0f;
};

}  // namespace Ostrel
