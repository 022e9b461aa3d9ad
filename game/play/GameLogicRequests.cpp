#include "game/play/GameLogic.h"

namespace TheGame {

void CollectionPieceFlyDeleter::operator()(CollectionPieceFly* /*flight*/) const {}

void GameLogic::UpdateDialogs() {}
void GameLogic::UpdateFullscreenVideo() {}
void GameLogic::UpdateMenuButton() {}
void GameLogic::UpdateRapidClickReport() {}
void GameLogic::UpdateSceneAnimation() {}
void GameLogic::UpdateHintButtons() {}
bool GameLogic::HintButtonsActive() const { return !paused; }
void GameLogic::UpdateGivenItemRequests() {}
void GameLogic::UpdateComments() {}
void GameLogic::UpdateAchievements() {}
void GameLogic::UpdateAchievementStateText() {}
void GameLogic::UpdateCollectionPiece() {}
void GameLogic::UpdateScorePopup() {}
void GameLogic::UpdateScoreChange() {}
void GameLogic::FinishCollectionPieceFlight() { pieceFlight.reset(); }
VideoManager* GameLogic::FullscreenVideoManager() const { return nullptr; }

}  // namespace TheGame
