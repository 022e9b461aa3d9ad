/*
 * Keeps events in a list that owns them and in a map for lookup, both filled by AddEvent.
 * SceneEvent has already lower-cased the names that reach the map, so Find lowers its argument to
 * match: an event created as "Open" is found as "OPEN".
 */
#include "scene/SceneEventManager.h"

#include <set>

#include "engine/core/EngineLog.h"
#include "engine/core/StringUtils.h"

namespace SceneTools {

SceneEvent* SceneEventManager::CreateEvent(std::string_view name) {
    auto event = std::make_unique<SceneEvent>(name);
    SceneEvent* created = event.get();
    AddEvent(std::move(event));
    return created;
}

void SceneEventManager::AddEvent(std::unique_ptr<SceneEvent> event) {
    // The map takes the plain pointer before the unique_ptr moves into events_. The event itself
    // stays where it is, so the pointer remains good when the vector grows.
    if (!byName_.try_emplace(event->GetName(), event.get()).second) {
        // Log readers match this text as it stands, without a closing quote.
        CorvaneEngine::RaiseFatalError(u"Duplicate event name error! Event with name '" +
                                       CorvaneEngine::ToWideString(event->GetName()) + u"is already exist in scene!");
    }
    events_.push_back(std::move(event));
}

void SceneEventManager::CheckMaps(GameTools::XMLNode<char>& sceneRoot, std::string_view sceneFile) {
    const std::u16string scene = u"Scene '" + CorvaneEngine::ToWideString(sceneFile) + u"': ";
    GameTools::XMLNode<char>* maps = sceneRoot.FindChild("maps");
    if (maps == nullptr) CorvaneEngine::RaiseFatalError(scene + u"Does not contain 'maps' node!");
    std::set<std::string_view> names;
    for (size_t i = 0; i < maps->GetChildCount(); ++i) {
        const std::string& name = maps->GetChild(i)->GetName();
        // Children without a name may repeat; tags are compared with case. A layer looks up the
        // first map with a tag, so a second one would be out of its reach.
        if (name.empty() || names.insert(name).second) continue;
        CorvaneEngine::RaiseFatalError(scene + u"Map '" + CorvaneEngine::ToWideString(name) + u"' is duplicated!");
    }
}

SceneEvent* SceneEventManager::Find(std::string_view name) const {
    const auto found = byName_.find(CorvaneEngine::ToLowerCopy(name));
    return found != byName_.end() ? found->second : nullptr;
}

}  // namespace SceneTools
