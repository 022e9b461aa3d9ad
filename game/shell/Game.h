#pragma once

#include "framework/GameBase.h"

namespace TheGame {

// The game object. Its screen handlers, resources and tools join as they are built;
// until its screens exist its handlers are the sound handler and the sample's first place,
// where Escape (like closing the window) ends the game.
class Game : public GameFramework::GameBase {
public:
    static constexpr char kVideoMode[] = "1366x768x32";
    static constexpr uint32_t kWindowIconResource = 101;

    // Runs the base constructor, then Init.
    Game(std::u16string makerName, std::u16string registryKey, std::u16string title, int32_t version,
         std::u16string installFolder, std::string distributor, uint32_t restoreMessage);

    // The base's settings, then the game's video mode and window icon.
    void GetEngineSettings(CorvaneEngine::EngineSettings& settings) override;
    // The GUI's virtual resolution is the game's size.
    void SetupGUI() override;
    // Loads the sound library's data.
    void LoadGUISounds() override;
    // The game's profile list on the per-user folder, scanned at once.
    std::unique_ptr<GameFramework::ProfileManagerBase> CreateProfileManager() override;

    static constexpr float kDefaultVolume = 0.7f;
    float GetDefaultMusicVolume() override { return kDefaultVolume; }
    float GetDefaultEnvironmentVolume() override { return kDefaultVolume; }
    float GetDefaultSoundVolume() override { return kDefaultVolume; }
    float GetDefaultVoiceVolume() override { return kDefaultVolume; }
};

}  // namespace TheGame
