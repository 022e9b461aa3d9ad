/*
 * Forwards the frame update to an interface scene it does not own, so ui must be non-null and
 * outlive it.
 */
#include "game/shell/GameHandlerGameUI.h"

#include "game/shell/GUIGameUI.h"

namespace TheGame {

GameHandlerGameUI::GameHandlerGameUI(GUIGameUI* ui) : ui_(ui) {}

void GameHandlerGameUI::Update() { ui_->Update(); }

}  // namespace TheGame
