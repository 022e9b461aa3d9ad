#pragma once

#include "game/play/GameLogicStateStore.h"

namespace TheGame {

class Profile;

// Keeps the layout scene of an interactive hidden-object list among the profile's scene
// states, under the list name + "_gdl_se_" + index (main game) or + "_gld_ce_" + index
// (bonus chapter).
class ProfileListStateStore : public GameLogicStateStore {
public:
    explicit ProfileListStateStore(Profile& profile) : profile_(profile) {}

    void SaveGameLogicState(std::string_view listName, SceneTools::ScenePlayer* scene, uint32_t index) override;
    void LoadGameLogicState(std::string_view listName, SceneTools::ScenePlayer* scene, uint32_t index) override;

private:
    std::u16string StateName(std::string_view listName, uint32_t index) const;

    Profile& profile_;
};

}  // namespace TheGame
