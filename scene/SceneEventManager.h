#pragma once

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "scene/SceneEvent.h"
#include "tools/XMLNode.h"

namespace SceneTools {

// The events of a scene (or of a group of scenes that share them), by case-insensitive name.
// Owns its events.
class SceneEventManager {
public:
    SceneEventManager() = default;
    virtual ~SceneEventManager() = default;
    SceneEventManager(const SceneEventManager&) = delete;
    SceneEventManager& operator=(const SceneEventManager&) = delete;

    // A new event without actions, registered under its lower-cased name.
    SceneEvent* CreateEvent(std::string_view name);
    // A name already registered ends the program.
    void AddEvent(std::unique_ptr<SceneEvent> event);
    // The event of the name in any case, or null.
    SceneEvent* Find(std::string_view name) const;

    // The scene file must have a "maps" section (maybe empty) whose maps have distinct tags;
    // anything else ends the program, naming the scene file.
    static void CheckMaps(GameTools::XMLNode<char>& sceneRoot, std::string_view sceneFile);

    // In creation order.
    const std::vector<std::unique_ptr<SceneEvent>>& GetEvents() const { return events_; }

private:
    std::vector<std::unique_ptr<SceneEvent>> events_;
    std::map<std::string, SceneEvent*, std::less<>> byName_;
};

}  // namespace SceneTools
