#include "game/shell/Game.h"

#include "engine/core/Window.h"
#include "engine/gui/GUIManager.h"
#include "game/shell/GameHandlerSounds.h"
#include "game/shell/ProfileManager.h"
#include "game/shell/SamplePlaceHandler.h"
#include "particles/Ember.h"
#include "scene/SceneLayerEffects.h"
#include "tools/SoundLibrary.h"

namespace TheGame {

Game::Game(std::u16string makerName, std::u16string registryKey, std::u16string title, int32_t version,
           std::u16string installFolder, std::string distributor, uint32_t restoreMessage)
    : GameBase(std::move(makerName), std::move(registryKey), std::move(title), version, std::move(installFolder),
               std::move(distributor), restoreMessage) {
    SceneTools::RegisterLayerEffects();
    SceneTools::Ember::Register();
    Init();
    auto sounds = std::make_unique<GameHandlerSounds>(*GetSoundLibrary());
    GameTools::MusicBox* music = sounds->GetMusicBox();
    AddHandler(std::move(sounds));
    const CorvaneEngine::Window& window = *CorvaneEngine::Window::Instance();
    AddHandler(std::make_unique<SamplePlaceHandler>(window.GetGameWidth(), window.GetGameHeight(), music, GetTextTool(),
                                                    GetSoundLibrary()));
}

void Game::GetEngineSettings(CorvaneEngine::EngineSettings& settings) {
    GameBase::GetEngineSettings(settings);
    settings.videoMode = kVideoMode;
    settings.windowIconResource = kWindowIconResource;
}

void Game::SetupGUI() {
    const CorvaneEngine::Window& window = *CorvaneEngine::Window::Instance();
    CorvaneEngine::GUIManager::Instance()->SetVirtualResolution(static_cast<float>(window.GetGameWidth()),
                                                                static_cast<float>(window.GetGameHeight()));
}

void Game::LoadGUISounds() { GetSoundLibrary()->Load(); }

std::unique_ptr<GameFramework::ProfileManagerBase> Game::CreateProfileManager() {
    return std::make_unique<ProfileManager>(GetUserFolder());
}

}  // namespace TheGame
