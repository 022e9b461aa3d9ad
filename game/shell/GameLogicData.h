#pragma once

#include "tools/DataKeeper.h"

namespace TheGame {

// The resource registry of the level being played: the loading screen registers the
// level's resource lists in it and loads them one step a frame; the game object owns it.
class GameLogicData : public GameTools::DataKeeper {
public:
    GameLogicData() = default;
};

}  // namespace TheGame
