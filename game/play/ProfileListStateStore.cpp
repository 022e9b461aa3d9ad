/*
 * Saves and loads a list's layout scene through the profile. Both directions build the state name
 * in one place, so a load asks for the name that a save with the same list, index and gameplay
 * type used. A null scene is skipped.
 */
#include "game/play/ProfileListStateStore.h"

#include <string>

#include "engine/core/StringUtils.h"
#include "game/shell/Profile.h"

namespace TheGame {

void ProfileListStateStore::SaveGameLogicState(std::string_view listName, SceneTools::ScenePlayer* scene,
                                               uint32_t index) {
    if (scene != nullptr) profile_.SaveSceneState(scene, StateName(listName, index));
}

void ProfileListStateStore::LoadGameLogicState(std::string_view listName, SceneTools::ScenePlayer* scene,
                                               uint32_t index) {
    if (scene != nullptr) profile_.LoadSceneState(scene, StateName(listName, index));
}

std::u16string ProfileListStateStore::StateName(std::string_view listName, uint32_t index) const {
    // For list "attic" and index 2 the main game gives "attic_gdl_se_2". Changing either part
    // would leave states saved under the present names unfound.
    const char* part = profile_.GetGameplayType() == Ostrel::ProfileHOG::kMainGame ? "_gdl_se_" : "_gld_ce_";
    return CorvaneEngine::ToWideString(std::string(listName) + part + std::to_string(index));
}

}  // namespace TheGame
