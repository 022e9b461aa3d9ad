/*
 * Passes the creation and removal of scene players to both the base and the listener registry. The
 * two run in mirrored order: the base first on creation, the registry first on removal. The
 * registry is held by plain pointer and used unchecked, so it must be non-null and outlive these
 * calls.
 */
#include "game/play/ScenePlayerCreator.h"

#include "game/play/script/EventListenerRegistry.h"

namespace TheGame {

ScenePlayerCreator::ScenePlayerCreator(GameTools::DataKeeper* resources, GUITools::GUITextTool* texts,
                                       GameTools::SoundLibrary* sounds, SceneTools::SceneVariableManager* variables,
                                       Observer* observer, GameTools::ScriptInitialiserBase* initialiser,
                                       EventListenerRegistry* registry)
    : ScenePlayerCreatorBase(resources, texts, sounds, variables, observer, initialiser), registry_(registry) {}

void ScenePlayerCreator::OnScenePlayerRemoved(SceneTools::ScenePlayer* player) {
    // Comes before the base's removal, so that "on_exit" listeners run ahead of the base's own
    // work on the departing player.
    registry_->OnPlayerDestroyed(player);
    ScenePlayerCreatorBase::OnScenePlayerRemoved(player);
}

void ScenePlayerCreator::OnScenePlayerCreated(SceneTools::ScenePlayer* player) {
    ScenePlayerCreatorBase::OnScenePlayerCreated(player);
    registry_->OnPlayerCreated(player);
}

}  // namespace TheGame
