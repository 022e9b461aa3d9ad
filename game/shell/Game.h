#pragma once

#include "framework/GameBase.h"

namespace CorvaneEngine {
class GUITextLabel;
}

namespace TheGame {

// The game object. Its screen handlers, resources and tools join as they are built;
// until its screens exist its handlers are the sound handler and the sample's first place,
// where Escape (like closing the window) ends the game, with the game's title over it.
class Game : public GameFramework::GameBase {
public:
    static constexpr char kVideoMode[] = "1366x768x32";
    static constexpr uint32_t kWindowIconResource = 101;
    // The title label: its font, and its height and margin from the top edge in GUI units.
    static constexpr char kTitleFont[] = "credits_title";
    static constexpr float kTitleHeight = 48.0f;
    static constexpr float kTitleMargin = 24.0f;

    // Runs the base constructor, then Init.
    Game(std::u16string makerName, std::u16string registryKey, std::u16string title, int32_t version,
         std::u16string installFolder, std::string distributor, uint32_t restoreMessage);
    ~Game() override;

    // The base's settings, then the game's video mode and window icon.
    void GetEngineSettings(CorvaneEngine::EngineSettings& settings) override;
    // The GUI's virtual resolution is the game's size.
    void SetupGUI() override;
    // Loads the sound library's data.
    void LoadGUISounds() override;

    static constexpr float kDefaultVolume = 0.7f;
    float GetDefaultMusicVolume() override { return kDefaultVolume; }
    float GetDefaultEnvironmentVolume() override { return kDefaultVolume; }
    float GetDefaultSoundVolume() override { return kDefaultVolume; }
    float GetDefaultVoiceVolume() override { return kDefaultVolume; }

    CorvaneEngine::GUITextLabel* GetTitleLabel() const { return titleLabel_; }

private:
    // "game_title" centred at the top of the screen.
    void ShowTitle(float gameWidth, float gameHeight);

    CorvaneEngine::GUITextLabel* titleLabel_ = nullptr;
};

}  // namespace TheGame
