/*
 * Replaces the level data in the game's slot and loads it over several frames, paced by one state
 * variable: "can_load" starts the work, "loading" takes a step per frame and "loaded" ends it. The
 * slot owns the data and loadingData_ only watches it, so the two pointers are compared before
 * each step.
 */
#include "game/shell/GameHandlerGameLogicLoading.h"

#include <vector>

#include "engine/core/EngineLog.h"
#include "game/shell/CurrentPlace.h"
#include "game/shell/GameLogicData.h"
#include "game/shell/GameMainMenu.h"
#include "game/shell/LevelManager.h"
#include "game/shell/Profile.h"
#include "game/shell/ProfileManager.h"
#include "scene/SceneVariableManager.h"

namespace TheGame {

GameHandlerGameLogicLoading::GameHandlerGameLogicLoading(LevelManager* levelManager, ProfileManager* profileManager,
                                                         GameLogicData** levelDataSlot, GameMainMenu* mainMenu)
    : levelManager_(levelManager),
      profileManager_(profileManager),
      levelDataSlot_(levelDataSlot),
      mainMenu_(mainMenu),
      state_(mainMenu->GetVariables()->GetOrCreateVariable("_engine_loading_game_logic_data_state")) {}

void GameHandlerGameLogicLoading::Update() {
    if (state_ == "can_load") {
        // This only prepares the data and its queue; the first loading step is taken on the next
        // update.
        StartLoading();
        state_ = "loading";
    } else if (state_ == "loading") {
        // Data the game deleted meanwhile is no longer this screen's.
        if (loadingData_ != *levelDataSlot_) loadingData_ = nullptr;
        if (loadingData_ != nullptr) loadingData_->LoadNextStep();
        // Data that has gone also counts as loaded, so the state cannot stay at "loading" forever.
        if (loadingData_ == nullptr || loadingData_->IsLoaded()) state_ = "loaded";
    }
}

void GameHandlerGameLogicLoading::StartLoading() {
    delete *levelDataSlot_;
    *levelDataSlot_ = nullptr;
    auto* data = new GameLogicData;
    data->SetTimeBudget(kStepSeconds);
    data->SetFillBudget(true);
    *levelDataSlot_ = data;
    // Without a profile or a resolved place nothing is queued, yet the slot still holds a new
    // registry.
    QueueResourceLists(*data);
    loadingData_ = data;
}

void GameHandlerGameLogicLoading::QueueResourceLists(GameLogicData& data) {
    auto* profile = dynamic_cast<Profile*>(profileManager_->GetCurrentProfile());
    if (profile == nullptr) {
        CorvaneEngine::LogError(u"Loading: there is no active profile; the level is loaded without resources");
        return;
    }
    const std::optional<PlacePosition> place = CurrentPlace::Resolve(*profile, *levelManager_);
    if (!place) return;
    std::vector<std::string> files;
    levelManager_->LoadLevelResources(*place, files);
    for (const std::string& file : files) data.LoadFromFile(file, false);
}

}  // namespace TheGame
