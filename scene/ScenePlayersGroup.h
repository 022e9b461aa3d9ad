#pragma once

#include "scene/SceneFwd.h"

#include <memory>
#include <string>
#include <vector>

namespace CorvaneEngine {
class GUIWindow;
}

namespace SceneTools {

// Several scene players run in lock-step as one scene: they share one event manager, and
// the group (not the members) runs their timers and scripts, each pass over all members
// before the next.
class ScenePlayersGroup {
public:
    ScenePlayersGroup(ScenePlayerCreatorBase* creator, SceneEventManager* events);
    // Deletes every member without telling the creator.
    virtual ~ScenePlayersGroup();
    ScenePlayersGroup(const ScenePlayersGroup&) = delete;
    ScenePlayersGroup& operator=(const ScenePlayersGroup&) = delete;

    // A new externally driven member made by the creator with the group's event manager;
    // listed under the name, or its scene name when the name is empty. The caller starts it.
    ScenePlayer* CreatePlayer(const std::string& name, const std::string& sceneFile,
                              CorvaneEngine::GUIWindow* parentWindow, SceneEffectsFactoryBase* effectsFactory);
    // One frame of the whole group: expired timers removed, running timers advanced,
    // every member's scripts, then every member's own update.
    void Update();
    void SetVisible(bool visible);
    // Running members become paused (and their sub-animations pause), or paused members
    // running again; new members stay as they are.
    void SetPaused(bool paused);

    const std::vector<std::unique_ptr<ScenePlayer>>& GetPlayers() const { return players_; }
    const std::vector<std::string>& GetFiles() const { return files_; }
    const std::vector<std::string>& GetNames() const { return names_; }
    ScenePlayerCreatorBase* GetCreator() const { return creator_; }
    SceneEventManager* GetEventManager() const { return events_; }

private:
    ScenePlayerCreatorBase* creator_;
    SceneEventManager* events_;
    std::vector<std::unique_ptr<ScenePlayer>> players_;
    std::vector<std::string> files_;
    std::vector<std::string> names_;
};

}  // namespace SceneTools
