/*
 * Keeps the single installed maker in a function-local static, built on first use; Installed
 * returns null while none is set.
 */
#include "game/shell/GameLogicMaker.h"

#include "game/shell/HUDManagerBase.h"
#include "game/shell/PlaceGameLogic.h"

namespace TheGame {
namespace {

std::unique_ptr<GameLogicMaker>& Slot() {
    static std::unique_ptr<GameLogicMaker> maker;
    return maker;
}

}  // namespace

void GameLogicMaker::Install(std::unique_ptr<GameLogicMaker> maker) { Slot() = std::move(maker); }

GameLogicMaker* GameLogicMaker::Installed() { return Slot().get(); }

}  // namespace TheGame
