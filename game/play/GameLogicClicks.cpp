#include "game/play/EffectsFactory.h"
#include "game/play/FoundItemFly.h"
#include "game/play/GameLogic.h"
#include "game/play/HUDManager.h"
#include "game/shell/GameData.h"
#include "game/shell/GameLogicData.h"
#include "scene/SceneEffectsFactoryBase.h"

namespace TheGame {

void FoundItemFlyDeleter::operator()(FoundItemFly* flight) const { delete flight; }

std::unique_ptr<SceneTools::SceneEffectsFactoryBase> GameLogic::CreateEffectsFactory() {
    return std::make_unique<EffectsFactory>(levelData, variables, gameData, &hud->difficulty);
}

void GameLogic::UpdateSceneClick(SceneTools::ScenePlayer* /*scene*/) {}
void GameLogic::UpdateHoListClosing() {}
void GameLogic::CollectFoundItem(const std::string& /*name*/) {}
void GameLogic::FinishHiddenObjectCollect(const std::string& /*groupName*/, const std::string& /*itemName*/) {}
void GameLogic::UpdateInventoryDrag() {}
void GameLogic::UpdateConceptArtCopy() {}
void GameLogic::UpdateFoundItemFlights() {}
void GameLogic::FinishFoundItemFlightsOnExit() {}
void GameLogic::DeleteFoundItemFlies() { TheGame::DeleteFoundItemFlies(itemFlights); }

}  // namespace TheGame
