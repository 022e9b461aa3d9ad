#pragma once

#include <array>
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

class ProfileManager;

// The always-running interface scene "data\ui\gui_loaded.xml" on the game's shared
// variables. Five of its layers parent everything else on screen, each through a container
// window of its own: the level's scenes, the HUD, the cursor, the main menu and the credits.
// It also carries the menu button of play and answers two requests of its scripts: storing
// the difficulty chosen in the difficulty screen into the active profile, and the credits
// window flags. When a save of the player's data has failed, it has the scene tell the
// player once ("_save_failed" = "1" while the log is written, which names the file, else
// "no_log"; the scene empties it when its window is closed).
class GUIGameUI {
public:
    static constexpr char kSceneFile[] = "data\\ui\\gui_loaded.xml";
    static constexpr char kGameLogicBottomLayer[] = "window_game_logic_bottom";
    static constexpr char kGameLogicUpperLayer[] = "window_game_logic_upper";
    static constexpr char kCursorLayer[] = "window_cursor";
    static constexpr char kMainMenuBottomLayer[] = "window_main_menu_bottom";
    static constexpr char kCreditsLayer[] = "window_credits";

    // Loads and starts the scene and creates the five layer windows; a missing layer ends
    // the program. None of the collaborators is owned.
    GUIGameUI(GUITools::GUITextTool* texts, SceneTools::SceneVariableManager* variables,
              GameTools::SoundLibrary* sounds, ProfileManager* profiles, GameTools::DataKeeper* resources);
    // Deletes the scene, then the five layer windows and the root window.
    virtual ~GUIGameUI();
    GUIGameUI(const GUIGameUI&) = delete;
    GUIGameUI& operator=(const GUIGameUI&) = delete;

    // The frame: a failed save to tell, the scene, then a pending difficulty request.
    void Update();

    // The GUI control of the scene's layer at the path; a missing layer ends the program.
    CorvaneEngine::GUIWindow* FindLayerWindow(const std::string& path) const;

    // Moves the menu button of play out (hide) or back.
    void UpdateMenuButton(bool hide);
    bool IsMenuButtonEnabled() const { return menuButtonEnabled_; }

    bool IsInCreditsWindow() const;
    bool IsFinalCredits() const;
    void RequestCloseCredits();

    // Set once the scene has been created and started; other handlers wait for them.
    bool IsCreated() const { return created_; }
    bool IsStarted() const { return started_; }

    SceneTools::ScenePlayer* GetScene() const { return scene_.get(); }
    SceneTools::SceneVariableManager* GetVariables() const { return variables_; }
    CorvaneEngine::GUIWindow* GetRootWindow() const { return root_; }
    CorvaneEngine::GUIWindow* GetGameLogicBottomWindow() const { return layerWindows_[0]; }
    CorvaneEngine::GUIWindow* GetGameLogicUpperWindow() const { return layerWindows_[1]; }
    CorvaneEngine::GUIWindow* GetCursorWindow() const { return layerWindows_[2]; }
    CorvaneEngine::GUIWindow* GetMainMenuBottomWindow() const { return layerWindows_[3]; }
    CorvaneEngine::GUIWindow* GetCreditsWindow() const { return layerWindows_[4]; }

private:
    void CreateLayerWindows();
    void TakeDifficultyRequest();
    void TellFailedSave();

    GameTools::SoundLibrary* sounds_;
    GUITools::GUITextTool* texts_;
    SceneTools::SceneVariableManager* variables_;
    ProfileManager* profiles_;
    GameTools::DataKeeper* resources_;
    CorvaneEngine::GUIWindow* root_ = nullptr;
    bool menuButtonEnabled_ = true;
    std::unique_ptr<SceneTools::ScenePlayer> scene_;
    bool created_ = false;
    bool started_ = false;
    std::array<CorvaneEngine::GUIWindow*, 5> layerWindows_{};
};

}  // namespace TheGame
