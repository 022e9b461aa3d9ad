#pragma once

#include <string>

#include "quest/minigames/MiniGameBase.h"

namespace TheGame::ScriptStubMiniGame {

// A mini game whose puzzle lives in the place's scene scripts: it measures the play time
// and completes once the scripts put any value into the variable named by the entry's
// "complete_mini_game_variable". Completing (also by a skip) leaves "1" in that variable.
class Gameplay : public Ostrel::MiniGameBase {
public:
    // An entry without "complete_mini_game_variable" ends the game, naming the mini game.
    explicit Gameplay(const Ostrel::MiniGameContext& context);
    ~Gameplay() override;

    // Play time grows unless paused; the variable is watched in either case.
    void Update(bool paused) override;
    void Complete(bool skipped) override;

    const std::string& GetCompleteVariable() const { return *completeVariable_; }

private:
    std::string* completeVariable_ = nullptr;
};

}  // namespace TheGame::ScriptStubMiniGame
