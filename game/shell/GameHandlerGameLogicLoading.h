#pragma once

#include <string>

#include "framework/GameHandlerLoadingBase.h"
#include "game/shell/GameFwd.h"

namespace TheGame {

// The loading screen's work: on "can_load" in "_engine_loading_game_logic_data_state" it
// replaces the game's level data by a new registry with the resource lists of the current
// place queued, answers "loading", loads one step a frame and answers "loaded" when done.
class GameHandlerGameLogicLoading : public GameFramework::GameHandlerLoadingBase {
public:
    static constexpr float kStepSeconds = 0.25f;

    // The level-data slot is the game's member, which owns the data.
    GameHandlerGameLogicLoading(LevelManager* levelManager, ProfileManager* profileManager,
                                GameLogicData** levelDataSlot, GameMainMenu* mainMenu);

    void Update() override;
    std::string GetName() override { return "GameHandlerGameLogicLoading"; }

    GameLogicData* GetLoadingData() const { return loadingData_; }

private:
    void StartLoading();
    void QueueResourceLists(GameLogicData& data);

    GameLogicData* loadingData_ = nullptr;
    LevelManager* levelManager_;
    ProfileManager* profileManager_;
    GameLogicData** levelDataSlot_;
    GameMainMenu* mainMenu_;
    std::string& state_;
};

}  // namespace TheGame
