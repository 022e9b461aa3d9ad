#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "quest/LocationNode.h"
#include "quest/NavigationPath.h"

namespace Ostrel {

class QuestGraph;

// How the player walks between the scenes of a gameplay: one location per scene and its
// transitions, whose conditions and disable quests refer to the quests of a quest graph.
class NavigationGraph {
public:
    using Locations = Transition::Locations;
    using Paths = std::vector<std::unique_ptr<NavigationPath>>;

    // Loads at once; broken data are fatal.
    NavigationGraph(const QuestGraph& quests, std::string path);
    virtual ~NavigationGraph();
    NavigationGraph(const NavigationGraph&) = delete;
    NavigationGraph& operator=(const NavigationGraph&) = delete;

    LocationNode* FindLocation(std::string_view name) const;
    const Locations& GetLocations() const { return locations_; }
    const std::string& GetStartLocationName() const { return startLocationName_; }

    // Depth first over unlocked transitions in file order: the first path found, not the
    // shortest. True when the path reaches the target; without one the path holds the source.
    bool FindPath(NavigationPath& path, LocationNode* source, LocationNode* target);
    // Appends every simple path from source to target over transitions that are not
    // disabled, locks not considered.
    void FindAllPaths(LocationNode* source, LocationNode* target, Paths& paths);
    // The start and every location reachable over unlocked transitions, breadth first.
    void GetReachableLocations(LocationNode* start, std::vector<LocationNode*>& locations);

    void ClearMarks();
    void ClearDistances();

private:
    void Load();
    bool SearchPath(LocationNode* from, LocationNode* target, NavigationPath& path);
    void ExtendPaths(LocationNode* location, LocationNode* target, NavigationPath* path, Paths& paths);

    std::string path_;
    const QuestGraph& quests_;
    std::unique_ptr<GameTools::XMLNode<char>> file_;
    Locations locations_;
    std::string startLocationName_;
};

}  // namespace Ostrel
