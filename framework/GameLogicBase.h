#pragma once

#include "framework/LevelRecord.h"

namespace GameFramework {

class GameBase;

// The base of the game's logic for one place while it is played; the game creates it
// when the player enters a place and deletes it when the player leaves.
class GameLogicBase {
public:
    // Announces the level in the log: an empty line, then
    // "Loading level <stage>-<level> (<place>) ..." with both numbers counted from 1.
    GameLogicBase(GameBase* owner, LevelRecord* level);
    virtual ~GameLogicBase() = default;
    GameLogicBase(const GameLogicBase&) = delete;
    GameLogicBase& operator=(const GameLogicBase&) = delete;

    // The game's per-frame logic; nothing in the base.
    virtual void Update() {}
    virtual void SetPaused(int paused) { paused_ = paused; }

    GameBase* GetOwner() const { return owner_; }
    LevelRecord* GetLevel() const { return level_; }
    int GetPaused() const { return paused_; }

private:
    GameBase* owner_;
    LevelRecord* level_;
    int paused_ = 0;
};

}  // namespace GameFramework
