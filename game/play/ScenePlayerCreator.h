#pragma once

#include "scene/ScenePlayerCreatorBase.h"

namespace TheGame {

class EventListenerRegistry;

// The scene-player creator of a place: besides the base's work it tells the place's
// listener registry when a scene appears (its pending "on_enter" listeners are called) and
// before a scene goes (its "on_exit" listeners are called and its listeners removed).
class ScenePlayerCreator : public SceneTools::ScenePlayerCreatorBase {
public:
    ScenePlayerCreator(GameTools::DataKeeper* resources, GUITools::GUITextTool* texts, GameTools::SoundLibrary* sounds,
                       SceneTools::SceneVariableManager* variables, Observer* observer,
                       GameTools::ScriptInitialiserBase* initialiser, EventListenerRegistry* registry);

    void OnScenePlayerRemoved(SceneTools::ScenePlayer* player) override;
    void OnScenePlayerCreated(SceneTools::ScenePlayer* player) override;

    EventListenerRegistry* GetRegistry() const { return registry_; }

private:
    EventListenerRegistry* registry_;
};

}  // namespace TheGame
