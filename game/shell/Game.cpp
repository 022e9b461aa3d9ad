#include "game/shell/Game.h"

namespace TheGame {

Game::Game(std::u16string makerName, std::u16string registryKey, std::u16string title, int32_t version,
           std::u16string installFolder, std::string distributor, uint32_t restoreMessage)
    : GameBase(std::move(makerName), std::move(registryKey), std::move(title), version, std::move(installFolder),
               std::move(distributor), restoreMessage) {
    Init();
}

Game::~Game() = default;

void Game::GetEngineSettings(CorvaneEngine::EngineSettings& settings) {
    GameBase::GetEngineSettings(settings);
    settings.videoMode = kVideoMode;
    settings.windowIconResource = kWindowIconResource;
}

}  // namespace TheGame
