#include "game/shell/Game.h"

#include "engine/core/Window.h"
#include "engine/gui/GUIManager.h"
#include "engine/gui/GUITextLabel.h"
#include "game/shell/GameHandlerSounds.h"
#include "game/shell/SamplePlaceHandler.h"
#include "particles/Ember.h"
#include "tools/GUITextTool.h"
#include "tools/SoundLibrary.h"

namespace TheGame {

Game::Game(std::u16string makerName, std::u16string registryKey, std::u16string title, int32_t version,
           std::u16string installFolder, std::string distributor, uint32_t restoreMessage)
    : GameBase(std::move(makerName), std::move(registryKey), std::move(title), version, std::move(installFolder),
               std::move(distributor), restoreMessage) {
    SceneTools::Ember::Register();
    Init();
    auto sounds = std::make_unique<GameHandlerSounds>(*GetSoundLibrary());
    GameTools::MusicBox* music = sounds->GetMusicBox();
    AddHandler(std::move(sounds));
    const CorvaneEngine::Window& window = *CorvaneEngine::Window::Instance();
    AddHandler(std::make_unique<SamplePlaceHandler>(window.GetGameWidth(), window.GetGameHeight(), music));
    ShowTitle(static_cast<float>(window.GetGameWidth()), static_cast<float>(window.GetGameHeight()));
}

// The title goes before the handlers the base deletes.
Game::~Game() {
    if (auto* gui = CorvaneEngine::GUIManager::Instance()) gui->DeleteTextLabel(titleLabel_);
    titleLabel_ = nullptr;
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

void Game::ShowTitle(float gameWidth, float gameHeight) {
    CorvaneEngine::GUIManager* gui = CorvaneEngine::GUIManager::Instance();
    titleLabel_ = gui->CreateTextLabel({0.0f, gameHeight - kTitleMargin - kTitleHeight}, {gameWidth, kTitleHeight},
                                       nullptr, nullptr, nullptr);
    titleLabel_->SetFont(kTitleFont, titleLabel_->GetBaseRule());
    titleLabel_->SetAlignment(CorvaneEngine::GUITextLabel::kCentreX | CorvaneEngine::GUITextLabel::kTop);
    titleLabel_->SetText(GetTextTool()->GetText("game_title"));
}

void Game::LoadGUISounds() { GetSoundLibrary()->Load(); }

}  // namespace TheGame
