#include "game/play/GameLogic.h"
#include "game/shell/GameLogicData.h"
#include "scene/SceneEffectsFactoryBase.h"

namespace TheGame {

void FoundItemFlyDeleter::operator()(FoundItemFly* /*flight*/) const {}

std::unique_ptr<SceneTools::SceneEffectsFactoryBase> GameLogic::CreateEffectsFactory() {
    return std::make_unique<SceneTools::SceneEffectsFactoryBase>(levelData, variables);
}

void GameLogic::UpdateSceneClick(SceneTools::ScenePlayer* /*scene*/) {}
void GameLogic::UpdateHoListClosing() {}
void GameLogic::CollectFoundItem(const std::string& /*name*/) {}
void GameLogic::FinishHiddenObjectCollect(const std::string& /*groupName*/, const std::string& /*itemName*/) {}
void GameLogic::UpdateInventoryDrag() {}
void GameLogic::UpdateConceptArtCopy() {}
void GameLogic::UpdateFoundItemFlights() {}
void GameLogic::FinishFoundItemFlightsOnExit() {}
void GameLogic::DeleteFoundItemFlies() { itemFlights.clear(); }

}  // namespace TheGame
