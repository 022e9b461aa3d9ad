/*
 * Looks up a scene player by a linear, exact name comparison; the group keeps ownership of the
 * returned player.
 */
#include "quest/FindSceneByName.h"

#include "scene/ScenePlayer.h"
#include "scene/ScenePlayersGroup.h"

namespace Ostrel {

SceneTools::ScenePlayer* FindSceneByName(const SceneTools::ScenePlayersGroup& scenes, const std::string& name) {
    for (const auto& player : scenes.GetPlayers()) {
        if (player->GetName() == name) return player.get();
    }
    return nullptr;
}

}  // namespace Ostrel
