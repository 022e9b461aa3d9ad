/*
 * Builds a place's HUD and game logic from the same set of parts. The HUD gets seven of them
 * picked out, while the game logic takes the whole set; the caller owns both objects.
 */
#include "game/play/PlayGameLogicMaker.h"

#include "game/play/GameLogic.h"
#include "game/play/hud/HUDManager.h"
#include "game/shell/GameData.h"

namespace TheGame {

std::unique_ptr<HUDManagerBase> PlayGameLogicMaker::CreateHUD(const GameLogicParts& parts) {
    return std::make_unique<HUDManager>(parts.interface, parts.soundLibrary, parts.cursor, parts.gameData,
                                        parts.textTool, parts.upperWindow, parts.profile);
}

std::unique_ptr<PlaceGameLogic> PlayGameLogicMaker::CreateGameLogic(const GameLogicParts& parts) {
    return std::make_unique<GameLogic>(parts);
}

}  // namespace TheGame
