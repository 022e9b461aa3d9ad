#include "game/shell/Game.h"

#include "engine/core/Controls.h"
#include "engine/core/Window.h"
#include "game/shell/SampleScene.h"
#include "tools/MusicBox.h"
#include "tools/SoundLibrary.h"

namespace TheGame {

Game::Game(std::u16string makerName, std::u16string registryKey, std::u16string title, int32_t version,
           std::u16string installFolder, std::string distributor, uint32_t restoreMessage)
    : GameBase(std::move(makerName), std::move(registryKey), std::move(title), version, std::move(installFolder),
               std::move(distributor), restoreMessage) {
    Init();
    sounds_ = std::make_unique<GameTools::SoundLibrary>(GetDefaultMusicVolume(), GetDefaultSoundVolume(),
                                                        GetDefaultVoiceVolume(), GetDefaultEnvironmentVolume());
    sounds_->Load();
    music_ = std::make_unique<GameTools::MusicBox>(*sounds_);
    music_->Load();
    const CorvaneEngine::Window& window = *CorvaneEngine::Window::Instance();
    scene_ = std::make_unique<SampleScene>(window.GetGameWidth(), window.GetGameHeight(), music_.get());
}

// The scene's models and the sounds go before the engine object the base deletes.
Game::~Game() {
    scene_.reset();
    music_.reset();
    sounds_.reset();
}

void Game::GetEngineSettings(CorvaneEngine::EngineSettings& settings) {
    GameBase::GetEngineSettings(settings);
    settings.videoMode = kVideoMode;
    settings.windowIconResource = kWindowIconResource;
}

void Game::UpdateHandlers() {
    GameBase::UpdateHandlers();
    sounds_->Update();
    scene_->Update();
    if (CorvaneEngine::Controls::Instance()->IsKeyPressed("ESCAPE")) CorvaneEngine::Engine::RequestExit();
}

}  // namespace TheGame
