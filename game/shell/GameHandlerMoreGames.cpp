/*
 * Polls one script variable through a reference, so clearing site_ empties the variable and a
 * request is handled once.
 */
#include "game/shell/GameHandlerMoreGames.h"

#include "game/shell/WebShortcut.h"
#include "scene/SceneVariableManager.h"

namespace TheGame {

GameHandlerMoreGames::GameHandlerMoreGames(SceneTools::SceneVariableManager& variables)
    : site_(variables.GetOrCreateVariable(kSiteVariable)) {}

void GameHandlerMoreGames::Update() {
    if (site_.empty()) return;
    WebShortcut::Open(site_ + ".url");
    site_.clear();
}

}  // namespace TheGame
