#pragma once

#include "game/shell/GameLogicMaker.h"

namespace TheGame {

// Makes the in-game HUD and the game logic of a place for the game-logic screen.
class PlayGameLogicMaker : public GameLogicMaker {
public:
    std::unique_ptr<HUDManagerBase> CreateHUD(const GameLogicParts& parts) override;
    std::unique_ptr<PlaceGameLogic> CreateGameLogic(const GameLogicParts& parts) override;
};

}  // namespace TheGame
