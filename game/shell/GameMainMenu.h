#pragma once

#include <memory>
#include <string>

namespace CorvaneEngine {
class GUIWindow;
}

namespace GameTools {
class DataKeeper;
class SoundLibrary;
}  // namespace GameTools

namespace GUITools {
class GUITextTool;
}

namespace SceneTools {
class ScenePlayer;
class SceneVariableManager;
}  // namespace SceneTools

namespace TheGame {

class Profile;
class ProfileManager;
class VideoManager;

// The main menu: its own resource registry, the scene "data\ui\main_menu_loaded_ce.xml"
// played on the game's shared variable store under the interface's main-menu window, and
// the menu's full-screen video player. The menu lives as long as the game; its scene,
// registry and video player are created and destroyed on request. Every frame it runs the
// scene, stores a difficulty choice into the active profile, publishes the active
// profile's statistics and the pointer position, and drives the menu's video.
class GameMainMenu {
public:
    static constexpr char kSceneFile[] = "data\\ui\\main_menu_loaded_ce.xml";
    static constexpr char kSkipMenusFile[] = "data\\ui\\skip_menus.txt";

    // Creates the menu at once, then publishes "_engine_skip_menus" and, without a sound
    // device, "_engine_no_sound_card".
    GameMainMenu(GUITools::GUITextTool* texts, SceneTools::SceneVariableManager* variables,
                 GameTools::SoundLibrary* sounds, ProfileManager* profiles, CorvaneEngine::GUIWindow* parentWindow);
    virtual ~GameMainMenu();
    GameMainMenu(const GameMainMenu&) = delete;
    GameMainMenu& operator=(const GameMainMenu&) = delete;

    // Creates whatever of registry, scene and video player is missing; the scene starts on
    // the next update.
    void Create();
    // Deletes the scene, the registry, the video player and its window; the shared store
    // stays.
    void Destroy();
    void Update();

    // A copy of a shared variable; empty when it does not exist.
    std::string GetVariable(const std::string& name) const;
    bool IsInExtrasWindow() const;
    // The window of a layer of the menu scene; a missing layer ends the program.
    CorvaneEngine::GUIWindow* FindLayerWindow(const std::string& layerPath) const;
    // Writes the progress and play time of both gameplays of the profile.
    void UpdateStatistics(Profile& profile);
    // The profile manager's current profile, or null.
    Profile* GetActiveProfile() const;

    SceneTools::ScenePlayer* GetScene() const { return scene_.get(); }
    SceneTools::SceneVariableManager* GetVariables() const { return variables_; }
    GameTools::DataKeeper* GetResources() const { return resources_.get(); }
    VideoManager* GetVideoManager() const { return videoManager_.get(); }
    CorvaneEngine::GUIWindow* GetVideoWindow() const { return videoWindow_; }
    bool IsStartPending() const { return startPending_; }
    bool IsSkipMenus() const { return skipMenus_; }
    ProfileManager* GetProfileManager() const { return profiles_; }

private:
    void CreateResources();
    void CreateVideoManager();
    // The menu's frame of the full-screen video: the scripts' requests and the fade.
    void UpdateFullscreenVideo();
    void PublishPointer();

    GameTools::SoundLibrary* sounds_;
    GUITools::GUITextTool* texts_;
    SceneTools::SceneVariableManager* variables_;
    CorvaneEngine::GUIWindow* parentWindow_;
    std::unique_ptr<GameTools::DataKeeper> resources_;
    std::unique_ptr<SceneTools::ScenePlayer> scene_;
    ProfileManager* profiles_;
    CorvaneEngine::GUIWindow* videoWindow_ = nullptr;
    std::unique_ptr<VideoManager> videoManager_;
    bool skipMenus_ = false;
    bool startPending_ = false;
};

}  // namespace TheGame
