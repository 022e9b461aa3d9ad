#pragma once

#include <string>
#include <vector>

namespace Ostrel {

class LocationNode;
class Transition;

// Locations from a source to a target.
class NavigationPath {
public:
    NavigationPath() = default;
    virtual ~NavigationPath() = default;
    NavigationPath(const NavigationPath&) = default;
    NavigationPath& operator=(const NavigationPath&) = default;

    void AddLocation(LocationNode* location) { locations_.push_back(location); }
    // Appends the other path's locations.
    void CopyFrom(const NavigationPath& other);
    void Clear() { locations_.clear(); }
    bool Contains(const LocationNode* location) const;

    // The transition from the first location to the second; null with fewer than two.
    Transition* GetFirstTransition() const;
    // The first step of the path whose transition is locked, or null.
    Transition* FindFirstLockedTransition() const;
    // The location names joined by " -> ".
    std::u16string ToString() const;

    const std::vector<LocationNode*>& GetLocations() const { return locations_; }
    std::vector<LocationNode*>& GetLocations() { return locations_; }

private:
    std::vector<LocationNode*> locations_;
};

}  // namespace Ostrel
