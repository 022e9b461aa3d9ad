#pragma once

#include <string>
#include <vector>

#include "engine/core/EngineFwd.h"
#include "framework/GameHandlerProfilesBase.h"
#include "game/shell/GameFwd.h"

namespace GUITools {
class GUITextTool;
}

namespace TheGame {

// The profile windows of the main-menu scene: the welcome window (the first player's
// name), the create-profile window, the delete-profile window and the scrolled profile
// list. It also starts a gameplay anew at its start place when the scripts ask, or when the
// chosen gameplay has ended or was never played, selects which gameplay of the active
// profile is played ("se" main game, "ce" bonus chapter) and publishes the active profile's
// state for the menu's scripts. The scripts start a window with "1" in its
// "_engine_track_..." variable; the handler answers "track" and does the window's work every
// frame until the scripts write something else.
class GameHandlerProfiles : public GameFramework::GameHandlerProfilesBase {
public:
    static constexpr char16_t kQuickStartName[] = u"Player";
    static constexpr size_t kMaxRows = 100;
    static constexpr size_t kTooManyProfiles = 15;

    // With "_engine_skip_menus" = "1" a first start makes the profile "Player" at both start
    // places, and the active profile gets the default difficulty.
    GameHandlerProfiles(ProfileManager& profiles, const LevelManager& levels, GUITools::GUITextTool& texts,
                        GameMainMenu& mainMenu);
    ~GameHandlerProfiles() override;

    void Update() override;
    std::string GetName() override { return "GameHandlerProfiles"; }

    const std::vector<std::u16string>& GetShownNames() const { return shownNames_; }
    const std::vector<CorvaneEngine::GUIButton*>& GetRowButtons() const { return rowButtons_; }
    const std::vector<CorvaneEngine::GUITextLabel*>& GetRowTitles() const { return rowTitles_; }

private:
    void QuickStart();
    void ApplyGameplayRequest();
    void ResetGameplay(bool bonus);
    bool UpdateTrackedWindow();
    void StartWindows();

    // Binds the controls of the current menu scene.
    void UpdateWindows();
    void ForgetControls();
    void BindRows();
    void OpenWelcome();
    void RemovePlaceholder();
    void OpenNewProfile();
    void DeleteActiveProfile();
    void UpdateProfileList();
    void ColourRows();
    void FillProfileList();
    void RefreshProfileVariables();
    void UpdateAchievementsState();
    void InitCrossGameplayVariables();
    void ApplyDifficulty();
    std::string DifficultyModeToString() const;

    // Creates the profile, makes it active and saves the list.
    void AddProfile(const std::u16string& name);
    void PublishAnyProfile();
    void SetVariable(const char* name, const std::string& value);
    Profile* ActiveProfile() const;
    std::u16string ActiveName() const;
    std::u16string DefaultName() const;
    std::u16string TextWithName(const char* key) const;
    template <typename Control>
    Control* FindControl(const std::string& layerPath) const;

    ProfileManager& profiles_;
    const LevelManager& levels_;
    GUITools::GUITextTool& texts_;
    GameMainMenu& mainMenu_;
    bool controlsBound_ = false;

    std::string& trackWelcome_;
    std::string& trackNewProfile_;
    std::string& trackDeleteProfile_;
    std::string& trackProfiles_;
    std::string& addProfile_;
    std::string& deleteProfile_;
    std::string& selectGameplayType_;
    std::string& gameplayTypeTemp_;
    std::string& difficultyLevel_;
    std::string& gameplayType_;

    CorvaneEngine::GUIEditBox* welcomeBox_ = nullptr;
    bool placeholderRemoved_ = false;
    CorvaneEngine::GUIEditBox* newProfileBox_ = nullptr;
    CorvaneEngine::GUIWindow* confirmButton_ = nullptr;
    CorvaneEngine::GUIWindow* secondButton_ = nullptr;
    CorvaneEngine::GUITextLabel* deleteText_ = nullptr;
    CorvaneEngine::GUITextLabel* profileNameLabel_ = nullptr;
    CorvaneEngine::GUIWindow* listButton0_ = nullptr;
    std::vector<CorvaneEngine::GUIButton*> rowButtons_;
    std::vector<CorvaneEngine::GUITextLabel*> rowTitles_;
    CorvaneEngine::GUIScrollArea* scroll_ = nullptr;
    std::vector<std::u16string> shownNames_;
};

}  // namespace TheGame
