#pragma once

#include "scene/SceneFwd.h"

#include <string>
#include <string_view>

namespace CorvaneEngine {
class GUIWindow;
}
namespace GameTools {
class DataKeeper;
class ScriptInitialiserBase;
class SoundLibrary;
}  // namespace GameTools
namespace GUITools {
class GUITextTool;
}

namespace SceneTools {

// Makes scene players with the game's shared objects (resources, texts, sounds, one
// variable store), loads their scripts with the game's script initialiser, and tells an
// observer when scenes appear and disappear. Scene groups make their members through it,
// and parents their child scenes when they have one.
class ScenePlayerCreatorBase {
public:
    // Told about scenes created and removed, with the scene name in which every "/" became ".".
    class Observer {
    public:
        virtual ~Observer() = default;
        virtual void OnSceneCreated(ScenePlayer* player, const std::u16string& name) = 0;
        virtual void OnSceneRemoved(ScenePlayer* player, const std::u16string& name) = 0;
    };

    ScenePlayerCreatorBase(GameTools::DataKeeper* resources, GUITools::GUITextTool* texts,
                           GameTools::SoundLibrary* sounds, SceneVariableManager* variables,
                           Observer* observer = nullptr, GameTools::ScriptInitialiserBase* initialiser = nullptr);
    virtual ~ScenePlayerCreatorBase();
    ScenePlayerCreatorBase(const ScenePlayerCreatorBase&) = delete;
    ScenePlayerCreatorBase& operator=(const ScenePlayerCreatorBase&) = delete;

    // A new player of the scene file with the creator's shared objects, named `name` (also
    // when empty); with an initialiser its scripts are loaded at once (a failure ends the
    // program). The caller owns it and records the creator in it.
    virtual ScenePlayer* CreateScene(const std::string& name, const std::string& sceneFile,
                                     CorvaneEngine::GUIWindow* parentWindow, SceneEventManager* events,
                                     SceneEffectsFactoryBase* effectsFactory, bool externallyDriven);
    virtual void OnScenePlayerRemoved(ScenePlayer* player);
    virtual void OnScenePlayerCreated(ScenePlayer* player);

    // The name the observer receives: every "/" replaced by ".", as wide text.
    static std::u16string ObserverName(std::string_view sceneName);

    GameTools::DataKeeper* GetResources() const { return resources_; }
    GUITools::GUITextTool* GetTexts() const { return texts_; }
    GameTools::SoundLibrary* GetSounds() const { return sounds_; }
    SceneVariableManager* GetVariables() const { return variables_; }
    Observer* GetObserver() const { return observer_; }
    GameTools::ScriptInitialiserBase* GetInitialiser() const { return initialiser_; }

private:
    GameTools::DataKeeper* resources_;
    GUITools::GUITextTool* texts_;
    GameTools::SoundLibrary* sounds_;
    SceneVariableManager* variables_;
    Observer* observer_;
    GameTools::ScriptInitialiserBase* initialiser_;
};

}  // namespace SceneTools
