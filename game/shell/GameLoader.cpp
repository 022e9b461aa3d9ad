/*
 * Hands the fixed maker name and title to the base loader, whose getters then supply the arguments
 * for the new Game object.
 */
#include "game/shell/GameLoader.h"

#include "game/shell/Game.h"

namespace TheGame {

GameLoader::GameLoader(std::string commandLine) : GameLoaderBase(kMakerName, kTitle, std::move(commandLine)) {}

GameFramework::GameBase* GameLoader::CreateGame() {
    game_ = new Game(GetMakerName(), GetRegistryKey(), GetTitle(), GetVersion(), GetInstallFolder(), GetDistributor(),
                     GetRestoreMessage());
    gameCreated_ = true;
    return game_;
}

}  // namespace TheGame
