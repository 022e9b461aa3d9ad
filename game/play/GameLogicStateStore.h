#pragma once

#include <cstdint>
#include <string_view>

namespace SceneTools {
class ScenePlayer;
}

namespace TheGame {

// Where a place keeps the scene state of one of its interactive lists: the profile, whose
// per-list files are named after the place's scene record and the list's index.
class GameLogicStateStore {
public:
    virtual ~GameLogicStateStore() = default;
    virtual void SaveGameLogicState(std::string_view listName, SceneTools::ScenePlayer* scene, uint32_t index) = 0;
    virtual void LoadGameLogicState(std::string_view listName, SceneTools::ScenePlayer* scene, uint32_t index) = 0;
};

}  // namespace TheGame
