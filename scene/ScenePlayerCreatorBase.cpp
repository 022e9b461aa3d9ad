/*
 * Builds a scene player from shared objects that the creator only points to, names it, and loads
 * its scripts when there is an initialiser. A failed script load is raised as a fatal error
 * instead of handing back a half-loaded player. CreateScene does not tell the observer anything;
 * the two notification methods do that when they are called.
 */
#include "scene/ScenePlayerCreatorBase.h"

#include <exception>

#include "engine/core/EngineLog.h"
#include "engine/core/Error.h"
#include "engine/core/FatalError.h"
#include "engine/core/StringUtils.h"
#include "scene/ScenePlayer.h"

namespace SceneTools {

ScenePlayerCreatorBase::ScenePlayerCreatorBase(GameTools::DataKeeper* resources, GUITools::GUITextTool* texts,
                                               GameTools::SoundLibrary* sounds, SceneVariableManager* variables,
                                               Observer* observer, GameTools::ScriptInitialiserBase* initialiser)
    : resources_(resources),
      texts_(texts),
      sounds_(sounds),
      variables_(variables),
      observer_(observer),
      initialiser_(initialiser) {}

ScenePlayerCreatorBase::~ScenePlayerCreatorBase() = default;

ScenePlayer* ScenePlayerCreatorBase::CreateScene(const std::string& name, const std::string& sceneFile,
                                                 CorvaneEngine::GUIWindow* parentWindow, SceneEventManager* events,
                                                 SceneEffectsFactoryBase* effectsFactory, bool externallyDriven) {
    // Held by a unique_ptr so that an exception below deletes the player; release() at the end
    // hands it to the caller.
    auto player = std::make_unique<ScenePlayer>(sceneFile, resources_, parentWindow, texts_, sounds_, variables_,
                                                events, effectsFactory, externallyDriven);
    // Set before the scripts load, so the name is in place when they run.
    player->SetName(name);
    if (initialiser_ != nullptr) {
        const std::u16string failure = u"ScenePlayerCreatorBase::CreateScene() - Can't load script for scene: " +
                                       CorvaneEngine::ToWideString(sceneFile);
        try {
            player->LoadScripts(initialiser_);
        } catch (const CorvaneEngine::FatalError&) {
            // Caught first and passed on unchanged, so the handlers below do not replace its
            // message with the general one.
            throw;
        } catch (const CorvaneEngine::Error&) {
            CorvaneEngine::RaiseFatalError(failure);
        } catch (const std::exception&) {
            CorvaneEngine::RaiseFatalError(failure);
        }
    }
    return player.release();
}

// The player must still be alive here, since its name is read for the observer.
void ScenePlayerCreatorBase::OnScenePlayerRemoved(ScenePlayer* player) {
    if (observer_ != nullptr) observer_->OnSceneRemoved(player, ObserverName(player->GetName()));
}

void ScenePlayerCreatorBase::OnScenePlayerCreated(ScenePlayer* player) {
    if (observer_ != nullptr) observer_->OnSceneCreated(player, ObserverName(player->GetName()));
}

// The scene name "menu/intro" reaches the observer as "menu.intro".
std::u16string ScenePlayerCreatorBase::ObserverName(std::string_view sceneName) {
    std::u16string name = CorvaneEngine::ToWideString(sceneName);
    for (char16_t& character : name) {
        if (character == u'/') character = u'.';
    }
    return name;
}

}  // namespace SceneTools
