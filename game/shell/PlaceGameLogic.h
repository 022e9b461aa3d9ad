#pragma once

#include <string>

#include "framework/GameLogicBase.h"

namespace TheGame {

// What the game-logic screen needs of the logic of one place: a staged load, the frame
// (the base's Update), the state (the base's pause value: 0 playing, 1 paused, 2 finished,
// when the player moves on or the game has ended) and, once finished, whether the game is
// over and which gameplay ("se" or "ce") was completed. The place's full game logic derives
// from it.
class PlaceGameLogic : public GameFramework::GameLogicBase {
public:
    enum State : int { kPlaying = 0, kPaused = 1, kFinished = 2 };

    using GameLogicBase::GameLogicBase;

    // One stage of loading; true once the place is loaded.
    virtual bool LoadStep() = 0;

    int GetState() const { return GetPaused(); }

    bool gameOver = false;
    std::string finishedGameplay;
};

}  // namespace TheGame
