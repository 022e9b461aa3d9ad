/*
 * Builds the location map from an XML file and answers route questions over it. Loading creates
 * the locations first and links their transitions second. FindPath uses the visited marks stored
 * in the locations and so clears them before each search, whereas FindAllPaths tests membership in
 * the growing path and GetReachableLocations keeps its own set. Locked transitions stop FindPath
 * and GetReachableLocations; FindAllPaths looks at the disabled state instead.
 */
#include "quest/NavigationGraph.h"

#include <algorithm>
#include <deque>
#include <unordered_set>

#include "quest/QuestDataFile.h"
#include "quest/QuestItem.h"
#include "quest/QuestLog.h"

namespace Ostrel {

NavigationGraph::NavigationGraph(const QuestGraph& quests, std::string path) : path_(std::move(path)), quests_(quests) {
    Load();
}

NavigationGraph::~NavigationGraph() = default;

void NavigationGraph::Load() {
    file_ = ParseQuestDataFile(path_);
    file_->ReadStringAttribute("start_location", startLocationName_);
    ForEachElement(*file_, [this](QuestElement& element) {
        const std::string& name = element.GetName();
        if (locations_.contains(name)) RaiseQuestFatalError("Hints navigation: Location '" + name + "' already exist!");
        std::string mapLocation;
        element.ReadStringAttribute("map_location", mapLocation);
        locations_.emplace(name, std::make_unique<LocationNode>(name, std::move(mapLocation)));
    });
    // A second pass, because a transition may lead to a location that stands later in the file.
    // The lookup below cannot miss, as the first pass added each element's name.
    ForEachElement(*file_, [this](QuestElement& element) {
        LocationNode& location = *locations_.find(element.GetName())->second;
        ForEachElement(element,
                       [&](QuestElement& transition) { location.AddTransition(transition, locations_, quests_); });
    });
}

LocationNode* NavigationGraph::FindLocation(std::string_view name) const {
    const auto found = locations_.find(name);
    return found != locations_.end() ? found->second.get() : nullptr;
}

// SearchPath adds locations while it unwinds, target first. For A to C through B the path receives
// C and B, then A here, and the reversal gives A, B, C. With source equal to target the path is
// just that location and the result is true.
bool NavigationGraph::FindPath(NavigationPath& path, LocationNode* source, LocationNode* target) {
    path.Clear();
    ClearMarks();
    SearchPath(source, target, path);
    path.AddLocation(source);
    std::reverse(path.GetLocations().begin(), path.GetLocations().end());
    return path.GetLocations().back() == target;
}

bool NavigationGraph::SearchPath(LocationNode* from, LocationNode* target, NavigationPath& path) {
    from->SetVisited(true);
    for (const auto& transition : from->GetTransitions()) {
        LocationNode* destination = transition->GetDestination();
        // Marks stay set after a dead end, so no location is entered twice and cycles end. A
        // locked transition leaves its destination unmarked, open to another way in.
        if (destination->IsVisited() || transition->IsLocked()) continue;
        if (destination == target || SearchPath(destination, target, path)) {
            path.AddLocation(destination);
            return true;
        }
    }
    return false;
}

void NavigationGraph::FindAllPaths(LocationNode* source, LocationNode* target, Paths& paths) {
    const size_t first = paths.size();
    paths.push_back(std::make_unique<NavigationPath>());
    ExtendPaths(source, target, paths.back().get(), paths);
    // Dead ends were emptied; they leave the list here so that the others keep their order.
    paths.erase(std::remove_if(paths.begin() + static_cast<std::ptrdiff_t>(first), paths.end(),
                               [](const auto& path) { return path->GetLocations().empty(); }),
                paths.end());
}

// The raw `path` pointer stays valid while `paths` grows, since reallocation moves the owning
// pointers and not the paths themselves.
void NavigationGraph::ExtendPaths(LocationNode* location, LocationNode* target, NavigationPath* path, Paths& paths) {
    path->AddLocation(location);
    if (location == target) return;
    std::vector<LocationNode*> candidates;
    for (const auto& transition : location->GetTransitions()) {
        if (transition->IsDisabled() || path->Contains(transition->GetDestination())) continue;
        candidates.push_back(transition->GetDestination());
    }
    if (candidates.empty()) {
        path->Clear();
        return;
    }
    // The extra branches copy the prefix before the first candidate extends it in place. From A
    // with candidates B, C and D, the copies go on to C and D, and the original then takes B.
    for (size_t i = 1; i < candidates.size(); ++i) {
        paths.push_back(std::make_unique<NavigationPath>(*path));
        ExtendPaths(candidates[i], target, paths.back().get(), paths);
    }
    ExtendPaths(candidates[0], target, path, paths);
}

void NavigationGraph::GetReachableLocations(LocationNode* start, std::vector<LocationNode*>& locations) {
    locations.clear();
    std::deque<LocationNode*> queue{start};
    std::unordered_set<const LocationNode*> enqueued{start};
    while (!queue.empty()) {
        LocationNode* location = queue.front();
        queue.pop_front();
        locations.push_back(location);
        for (const auto& transition : location->GetTransitions()) {
            LocationNode* destination = transition->GetDestination();
            if (enqueued.contains(destination) || transition->IsLocked()) continue;
            // Marked on entering the queue, not on leaving it, so a location with two ways in is
            // queued once.
            enqueued.insert(destination);
            queue.push_back(destination);
        }
    }
}

void NavigationGraph::ClearMarks() {
    for (auto& [name, location] : locations_) {
        location->SetVisited(false);
        location->SetDistance(0.0f);
    }
}

void NavigationGraph::ClearDistances() {
    for (auto& [name, location] : locations_) location->SetDistance(0.0f);
}

}  // namespace Ostrel
