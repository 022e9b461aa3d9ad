#pragma once

#include "engine/Engine.h"
#include "engine/EngineSettings.h"
#include "framework/FrameworkFwd.h"

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace CorvaneEngine {
class GUISoundManager;
class GUITextLabel;
class TextureManager;
}  // namespace CorvaneEngine

namespace GameTools {
struct CursorHitArea;
class SoundLibrary;
}  // namespace GameTools

namespace GUITools {
class GUIFontTool;
class GUITextTool;
}  // namespace GUITools

namespace GameFramework {

// The base of the game object. It creates the engine object from the settings the game
// may adjust, registers the debug variables and runs the application's frame: it waits
// while the system sleeps, pauses while the window has no focus, applies video-mode
// changes and runs the engine's frame steps with the game's hooks in a fixed order.
//
// The game's constructor runs this constructor and then calls Init itself, so that the
// virtual calls made by Init reach the game's overrides.
//

class GameBase {
public:
    static constexpr int32_t kStatisticsLayer = 10000;

    GameBase(std::u16string makerName, std::u16string registryKey, std::u16string title, int32_t version,
             std::u16string installFolder, std::string distributor, uint32_t restoreMessage);
    // Deletes the game's tools, then the engine object (the engine managers outlive it).
    virtual ~GameBase();
    GameBase(const GameBase&) = delete;
    GameBase& operator=(const GameBase&) = delete;

    // One pass of the main loop.
    virtual void Frame();
    // Completes the per-user folder, creates the engine object and the game's tools.
    virtual void Init();
    // Fills the engine's start settings from what the loader passed.
    virtual void GetEngineSettings(CorvaneEngine::EngineSettings& settings);
    // The GUI's virtual resolution: 800 x 600 here; the game gives its own size.
    virtual void SetupGUI();
    virtual void RegisterDebugVariables();
    // The GUI sounds and the sound library's data; the base loads nothing.
    virtual void LoadGUISounds() {}
    // Answers the debug commands that fired, re-arming each first.
    virtual void HandleDebugCommands();
    // The game's two hooks, right after the engine's BeginFrame.
    virtual void FrameHookFirst() {}
    virtual void FrameHookSecond() {}
    // The sound library's update, the screen handlers' and the statistics.
    virtual void UpdateHandlers();
    // The sound library's default group volumes.
    virtual float GetDefaultMusicVolume() { return 1.0f; }
    virtual float GetDefaultEnvironmentVolume() { return 1.0f; }
    virtual float GetDefaultSoundVolume() { return 1.0f; }
    virtual float GetDefaultVoiceVolume() { return 1.0f; }
    // The game's level list and profile list, made by Init in this order; none in the base.
    virtual std::unique_ptr<LevelManagerBase> CreateLevelManager();
    virtual std::unique_ptr<ProfileManagerBase> CreateProfileManager();
    // Installs the developer console (the engine then updates it every frame).
    void CreateConsole();
    // Asks the render system to reset its device.
    virtual void ResetRenderDevice();

    const std::u16string& GetMakerName() const { return makerName_; }
    const std::u16string& GetTitle() const { return title_; }
    int32_t GetVersion() const { return version_; }
    const std::string& GetDistributor() const { return distributor_; }
    const std::u16string& GetRegistryKey() const { return registryKey_; }
    uint32_t GetRestoreMessage() const { return restoreMessage_; }
    const std::u16string& GetInstallFolder() const { return installFolder_; }
    // Application data \ maker \ title, and \ distributor from Init on.
    const std::u16string& GetUserFolder() const { return userFolder_; }
    CorvaneEngine::Engine* GetEngine() const { return engine_.get(); }
    // When Init had made the engine object: start-up measurements split the game's own
    // work from the engine's there.
    std::chrono::steady_clock::time_point GetEngineReadyTime() const { return engineReadyTime_; }
    // The engine's texture manager and GUI sound manager, kept by Init for the game.
    CorvaneEngine::TextureManager* GetTextureManager() const { return textureManager_; }
    CorvaneEngine::GUISoundManager* GetGUISoundManager() const { return guiSoundManager_; }
    // Created by Init with the four default volumes; the game loads it in LoadGUISounds.
    GameTools::SoundLibrary* GetSoundLibrary() const { return soundLibrary_.get(); }
    // The game logic of the level being played, or null. The game's game-logic screen is
    // given this field's address and sets and clears it; a lost focus pauses it.
    GameLogicBase** GetCurrentGameLogicSlot() { return &currentGameLogic_; }
    GameLogicBase* GetCurrentGameLogic() const { return currentGameLogic_; }
    LevelManagerBase* GetLevelManager() const { return levelManager_.get(); }
    ProfileManagerBase* GetProfileManager() const { return profileManager_.get(); }

    // The screen handlers, owned and updated in list order every frame; the game fills the
    // list after Init. Entries may be null.
    void AddHandler(std::unique_ptr<GameHandlerBase> handler);
    std::vector<std::unique_ptr<GameHandlerBase>>& GetHandlers() { return handlers_; }

    // The text database and the font tool, made by Init.
    GUITools::GUITextTool* GetTextTool() const { return textTool_.get(); }
    GUITools::GUIFontTool* GetFontTool() const { return fontTool_.get(); }
    CorvaneEngine::GUITextLabel* GetStatisticsLabel() const { return statisticsLabel_; }
    // The cursor hit area made by Init (disabled), kept until the program exits.
    static GameTools::CursorHitArea* GetCursorHitArea() { return CursorHitAreaSlot().get(); }

private:
    static std::unique_ptr<GameTools::CursorHitArea>& CursorHitAreaSlot();
    // The normal frame: video mode, the engine's steps with the game's between them, and
    // the window-mode request's two-frame delay.
    void RunFrame();
    // True when the pause on lost focus applies in this frame.
    bool ShouldPause() const;
    // A frame while paused: true when it ended without running the normal frame.
    bool PausedFrame();
    void CountWindowModeFrames();
    void CreateStatisticsLabel();
    // At exit: the profile list, naming the current profile.
    void SaveProfileList();
    // The label's text: frames per second and the last frame's drawn models and triangles.
    void UpdateStatistics();
    void LogVideoMemory() const;
    void LogManagerCounts() const;
    void LogLoadedTextures() const;
    // A positive "d_set_textures_cache" becomes the texture cache size.
    void ApplyTextureCacheSize();

    std::u16string makerName_;
    std::u16string title_;
    int32_t version_;
    std::string distributor_;
    std::u16string registryKey_;
    uint32_t restoreMessage_;
    std::u16string installFolder_;
    std::u16string userFolder_;
    std::unique_ptr<CorvaneEngine::Engine> engine_;
    std::chrono::steady_clock::time_point engineReadyTime_;
    std::unique_ptr<GameTools::SoundLibrary> soundLibrary_;
    std::unique_ptr<GUITools::GUITextTool> textTool_;
    std::unique_ptr<GUITools::GUIFontTool> fontTool_;
    std::unique_ptr<LevelManagerBase> levelManager_;
    std::unique_ptr<ProfileManagerBase> profileManager_;
    CorvaneEngine::TextureManager* textureManager_ = nullptr;    // not owned
    CorvaneEngine::GUISoundManager* guiSoundManager_ = nullptr;  // not owned

    // Storage of the debug variables, owned by the configuration.
    bool* pauseOnNoFocus_ = nullptr;
    bool* showStatistics_ = nullptr;
    bool* showLayers_ = nullptr;
    bool* printFrameScriptsMemory_ = nullptr;
    int32_t* texturesCacheMegabytes_ = nullptr;

    std::vector<std::unique_ptr<GameHandlerBase>> handlers_;
    // Shown by "d_show_statistics"; owned through the GUI manager.
    CorvaneEngine::GUITextLabel* statisticsLabel_ = nullptr;

    GameLogicBase* currentGameLogic_ = nullptr;  // not owned

    uint32_t windowModeFrames_ = 0;
    uint32_t suspendedFrames_ = 0;
    bool paused_ = false;
};

}  // namespace GameFramework
