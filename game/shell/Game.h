#pragma once

#include <memory>

#include "framework/GameBase.h"
#include "game/shell/GameFwd.h"

namespace SceneTools {
class SceneVariableManager;
}

namespace TheGame {

// The game object: it loads every game-wide resource into its registry, keeps the shared
// variable store of the interface and main-menu scenes (with the build constants) and the
// music requests, and creates the sixteen screen handlers that run every frame in a fixed
// order. At exit it opens the web shortcut beside the program.
class Game : public GameFramework::GameBase {
public:
    static constexpr char kVideoMode[] = "1366x768x32";
    static constexpr uint32_t kWindowIconResource = 101;
    static constexpr char kTitleKey[] = "game_title/ce_full";
    static constexpr char kInterfaceList[] = "data\\ui\\game_ui_resources_loaded.xml";
    static constexpr char kCursorList[] = "data\\cursors\\resources.xml";
    // Beside the program; opened at exit.
    static constexpr char kWebShortcut[] = "website.url";
    // The name the strategy guide's handler answers.
    static constexpr char kUnnamedHandler[] = "override_me";

    // Runs the base constructor, then Init, then builds the game's members and handlers.
    Game(std::u16string makerName, std::u16string registryKey, std::u16string title, int32_t version,
         std::u16string installFolder, std::string distributor, uint32_t restoreMessage);
    ~Game() override;

    // The base's settings, then the game's video mode and window icon.
    void GetEngineSettings(CorvaneEngine::EngineSettings& settings) override;
    // The GUI's virtual resolution is the game's size.
    void SetupGUI() override;
    // The GUI sounds of "data\audio\gui_sounds.xml", then the sound library's data.
    void LoadGUISounds() override;
    // The level list, loaded at once.
    std::unique_ptr<GameFramework::LevelManagerBase> CreateLevelManager() override;
    // The game's profile list on the per-user folder, scanned at once.
    std::unique_ptr<GameFramework::ProfileManagerBase> CreateProfileManager() override;
    // Queues the resource list of every inventory close-up into the registry.
    virtual void LoadInventorySubscreenResources();

    static constexpr float kDefaultVolume = 0.7f;
    float GetDefaultMusicVolume() override { return kDefaultVolume; }
    float GetDefaultEnvironmentVolume() override { return kDefaultVolume; }
    float GetDefaultSoundVolume() override { return kDefaultVolume; }
    float GetDefaultVoiceVolume() override { return kDefaultVolume; }

    // The game-wide resource registry, fully loaded once the game is constructed.
    GameData* GetGameData() const { return gameData_.get(); }
    // The store the interface, the main menu and every screen handler share.
    SceneTools::SceneVariableManager* GetSharedVariables() const { return sharedVariables_.get(); }
    MusicManager* GetMusicManager() const { return musicManager_.get(); }
    GUIGameUI* GetInterface() const { return interface_.get(); }
    GameMainMenu* GetMainMenu() const { return mainMenu_.get(); }
    GUIGameCursor* GetCursor() const { return cursor_.get(); }
    LevelManager* GetGameLevelManager() const;
    // The level data being loaded (set by the loading screen) and the HUD (created once by
    // the game-logic screen); the game deletes both at exit.
    GameLogicData** GetLevelDataSlot() { return &levelData_; }
    HUDManagerBase** GetHUDSlot() { return &hud_; }

private:
    // The registry, its resource lists loaded in the game's order, and the times logged.
    void LoadGameData();
    void CreateSharedVariables();
    void CreateHandlers();
    // What the game owns of a place: its game logic, the HUD and the level data.
    void DeletePlaceParts();

    std::unique_ptr<GameData> gameData_;
    GameLogicData* levelData_ = nullptr;
    HUDManagerBase* hud_ = nullptr;
    std::unique_ptr<SceneTools::SceneVariableManager> sharedVariables_;
    std::unique_ptr<GUIGameUI> interface_;
    std::unique_ptr<GameMainMenu> mainMenu_;
    std::unique_ptr<GUIGameCursor> cursor_;
    std::unique_ptr<MusicManager> musicManager_;
    // Held by the base's handler list; closed first at exit.
    GameHandlerGameExtras* extras_ = nullptr;
};

}  // namespace TheGame
