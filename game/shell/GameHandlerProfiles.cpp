/*
 * Connects the profile windows of the main menu with the profile manager, using scene variables as
 * the channel to the scripts. Update binds the controls while a menu scene exists, applies a
 * pending gameplay choice, and then either serves one tracked window or starts those newly asked
 * for. A window's variable goes from "1", a request to open, to "track", which has it polled every
 * frame. Changes of the active profile end in RefreshProfileVariables, which republishes what the
 * menu shows about it. Control pointers are borrowed from the scene and must not be used after it
 * is gone.
 */
#include "game/shell/GameHandlerProfiles.h"

#include <algorithm>
#include <cstdio>

#include "engine/core/EngineLog.h"
#include "engine/core/StringUtils.h"
#include "engine/gui/GUIButton.h"
#include "engine/gui/GUIEditBox.h"
#include "engine/gui/GUIScrollArea.h"
#include "engine/gui/GUITextLabel.h"
#include "game/shell/CrossGameplayVariables.h"
#include "game/shell/DifficultyVariables.h"
#include "game/shell/GameMainMenu.h"
#include "game/shell/LevelManager.h"
#include "game/shell/Profile.h"
#include "game/shell/ProfileManager.h"
#include "quest/saves/ProfileGameState.h"
#include "scene/SceneLayerContainer.h"
#include "scene/ScenePlayer.h"
#include "scene/SceneVariableManager.h"
#include "tools/GUITextTool.h"

namespace TheGame {
namespace {

// Layer paths in the menu scene. FindControl ends the program when one is missing, so a layer
// renamed in the scene must be renamed here too; the numbered rows under kRowPrefix are the
// exception, as BindRows skips absent ones.
constexpr char kWelcomeBox[] = "window_welcome/controls/edit_box/text";
constexpr char kNewProfileBox[] = "window_create_profile/controls/edit_box/text";
constexpr char kConfirmButton[] = "window_create_profile/controls/button_0";
constexpr char kSecondButton[] = "window_create_profile/controls/button_1";
constexpr char kDeleteText[] = "window_delete_profile/controls/text";
constexpr char kProfileNameLabel[] = "window_main_menu/controls/button_profile/profile_name_text";
constexpr char kListButton0[] = "window_profiles/controls/button_0";
constexpr char kRowPrefix[] = "window_profiles/controls/scroll/window_users/name_";
constexpr char kScrollArea[] = "window_profiles/controls/scroll";

constexpr char kPlayerText[] = "main_menu/welcome/player";
constexpr char kDeleteTextKey[] = "main_menu/delete_profile/text";
constexpr char kProfileNameText[] = "main_menu/profile_name";
constexpr char16_t kNamePattern[] = u"%PROFILE_NAME%";

// Value a window's variable takes once StartWindows has prepared it; UpdateTrackedWindow compares
// against it.
constexpr char kTrack[] = "track";

// The active row's name is gold on its dark band. The other names are dark red on pale bands,
// a brighter red under the pointer: dark enough, and opaque, for a long name shrunk into its
// row to stand out from the band by 4.5 to 1 or more.
const CorvaneEngine::Color kActiveRowColour{1.0f, 0.79f, 0.0f, 1.0f};
const CorvaneEngine::Color kHoveredRowColour{0.45f, 0.0f, 0.0f, 1.0f};
const CorvaneEngine::Color kRowColour{0.28f, 0.0f, 0.0f, 1.0f};

std::string RowPath(size_t row) {
    char digits[8];
    // Row numbers have at least two digits, so row 3 becomes "name_03" at the end of the path.
    std::snprintf(digits, sizeof digits, "%02zu", row);
    return kRowPrefix + std::string(digits);
}

// Two spellings of "off": Flag gives "0", FlagOrEmpty an empty string. They are not
// interchangeable for a script that compares the text.
const char* Flag(bool on) { return on ? "1" : "0"; }
const char* FlagOrEmpty(bool on) { return on ? "1" : ""; }

// Clears the request and reports it when it is exactly "1".
bool TakeRequest(std::string& request) {
    // Other values stay in place; in a tracking variable "track" must not be taken for a request.
    if (request != "1") return false;
    request.clear();
    return true;
}

void Enable(CorvaneEngine::GUIWindow& window, bool enabled) {
    window.enabled = enabled;
    window.UpdateEnabled();
}

void Show(CorvaneEngine::GUIWindow& window, bool shown) {
    window.visible = shown;
    window.UpdateVisible();
}

// A gameplay that ended has nothing left to play where it ended, and one never played has
// no place of its own yet (its record still names the first place of the level list).
bool CanGoOn(const Ostrel::ProfileGameState& gameplay) {
    return !gameplay.GetMainMenuFlag() && !gameplay.GetScenes().empty();
}

}  // namespace

// The string members are references to the scene variables themselves, so assigning or clearing
// one is seen by the scripts at once. The variable manager must therefore outlive this handler.
// QuickStart runs last because it needs these members and touches no controls.
GameHandlerProfiles::GameHandlerProfiles(ProfileManager& profiles, const LevelManager& levels,
                                         GUITools::GUITextTool& texts, GameMainMenu& mainMenu)
    : profiles_(profiles),
      levels_(levels),
      texts_(texts),
      mainMenu_(mainMenu),
      trackWelcome_(mainMenu.GetVariables()->GetOrCreateVariable("_engine_track_welcome")),
      trackNewProfile_(mainMenu.GetVariables()->GetOrCreateVariable("_engine_track_new_profile")),
      trackDeleteProfile_(mainMenu.GetVariables()->GetOrCreateVariable("_engine_track_delete_profile")),
      trackProfiles_(mainMenu.GetVariables()->GetOrCreateVariable("_engine_track_profiles")),
      addProfile_(mainMenu.GetVariables()->GetOrCreateVariable("_engine_add_profile")),
      deleteProfile_(mainMenu.GetVariables()->GetOrCreateVariable("_engine_delete_profile")),
      selectGameplayType_(mainMenu.GetVariables()->GetOrCreateVariable("_select_gameplay_type_bro")),
      gameplayTypeTemp_(mainMenu.GetVariables()->GetOrCreateVariable("_gameplay_type_temp")),
      difficultyLevel_(mainMenu.GetVariables()->GetOrCreateVariable("_engine_difficulty_level")),
      gameplayType_(mainMenu.GetVariables()->GetOrCreateVariable("_gameplay_type")) {
    QuickStart();
}

GameHandlerProfiles::~GameHandlerProfiles() = default;

void GameHandlerProfiles::QuickStart() {
    if (mainMenu_.GetVariable("_engine_skip_menus") != "1") return;
    if (profiles_.GetProfileCount() == 0) {
        if (profiles_.FindProfile(kQuickStartName) == nullptr) AddProfile(kQuickStartName);
        if (ActiveProfile() != nullptr) {
            // The bonus game is reset first and the main game second, so the main game is the one
            // left selected.
            ResetGameplay(true);
            ResetGameplay(false);
        }
    }
    // Runs for an existing profile too, so starting with the menus skipped puts its difficulty
    // back to the defaults.
    if (Profile* profile = ActiveProfile()) profile->GetDifficulty().SetDefaults();
}

// Puts the active profile at the start of the main or the bonus game: it selects the folder, then
// the gameplay type, then the first place from the level list. There must be an active profile;
// the callers check that beforehand.
void GameHandlerProfiles::ResetGameplay(bool bonus) {
    Profile& profile = *ActiveProfile();
    if (bonus) {
        profile.SelectBonusGameFolder();
    } else {
        profile.SelectMainGameFolder();
    }
    profile.SetGameplayType(bonus ? Ostrel::ProfileHOG::kBonusChapter : Ostrel::ProfileHOG::kMainGame);
    const PlacePosition start = levels_.GetStartPlace(bonus);
    profile.SetCurrentLevel(start.level, start.place);
}

void GameHandlerProfiles::Update() {
    // A destroyed scene takes its controls along, so the pointers are dropped before anything can
    // use them. Binding is repeated when a scene appears again, and also while the menu reports a
    // pending start.
    if (mainMenu_.GetScene() == nullptr) {
        ForgetControls();
    } else if (!controlsBound_ || mainMenu_.IsStartPending()) {
        controlsBound_ = true;
        UpdateWindows();
    }
    // Handled before the check for bound controls, because a gameplay choice needs only the
    // profile and must work without a menu scene.
    if (!gameplayType_.empty()) ApplyGameplayRequest();
    // The windows' controls went with a destroyed menu scene.
    if (!controlsBound_) return;
    // While one window is tracked no other is started, so a "1" set meanwhile waits until tracking
    // ends. A window started in this frame is first polled in the next.
    if (UpdateTrackedWindow()) return;
    StartWindows();
}

void GameHandlerProfiles::ForgetControls() {
    controlsBound_ = false;
    welcomeBox_ = newProfileBox_ = nullptr;
    confirmButton_ = secondButton_ = listButton0_ = nullptr;
    deleteText_ = profileNameLabel_ = nullptr;
    scroll_ = nullptr;
    rowButtons_.clear();
    rowTitles_.clear();
}

// Runs when the gameplay type variable is filled. It first carries out the requested restarts,
// then selects the type, where "ce" means the bonus game and anything else the main one. For "ce"
// with no restart asked and a bonus game never played, CanGoOn is false and the game is set to its
// first place.
void GameHandlerProfiles::ApplyGameplayRequest() {
    const struct {
        const char* request;
        bool bonus;
    } resets[] = {{"_engine_set_start_location_se", false}, {"_engine_set_start_location_ce", true}};
    // Indexed by the bonus flag: [0] is the main game, [1] the bonus game. It keeps the check
    // further down from resetting the same game twice.
    bool startedAnew[2] = {false, false};
    for (const auto& reset : resets) {
        const std::string request = mainMenu_.GetVariable(reset.request);
        // Both restart requests are consumed even when the chosen type is the other game, so none
        // is left over for a later choice.
        SetVariable(reset.request, "");
        if (request.empty()) continue;
        if (ActiveProfile() == nullptr)
            CorvaneEngine::RaiseFatalError(u"GameHandlerProfiles: Cannot get active profile");
        ResetGameplay(reset.bonus);
        startedAnew[reset.bonus] = true;
    }
    if (Profile* profile = ActiveProfile()) {
        const bool bonus = gameplayType_ == "ce";
        // The type is set before GetActiveGameState is asked, so that the check concerns the game
        // just chosen.
        profile->SetGameplayType(bonus ? Ostrel::ProfileHOG::kBonusChapter : Ostrel::ProfileHOG::kMainGame);
        if (!startedAnew[bonus] && !CanGoOn(profile->GetActiveGameState())) ResetGameplay(bonus);
    }
    // Cleared even without an active profile; otherwise the request would be applied again every
    // frame.
    gameplayType_.clear();
}

bool GameHandlerProfiles::UpdateTrackedWindow() {
    // Only the first match is served, so when several windows are tracked the welcome window comes
    // before the new profile, delete and list windows.
    if (trackWelcome_ == kTrack) {
        OpenWelcome();
    } else if (trackNewProfile_ == kTrack) {
        OpenNewProfile();
    } else if (trackDeleteProfile_ == kTrack) {
        DeleteActiveProfile();
    } else if (trackProfiles_ == kTrack) {
        UpdateProfileList();
    } else {
        return false;
    }
    return true;
}

// Prepares each window whose variable is "1" and switches it to "track". The tests are
// independent, so several can start in one frame, though UpdateTrackedWindow then serves them by
// its own order.
void GameHandlerProfiles::StartWindows() {
    if (trackWelcome_ == "1") {
        trackWelcome_ = kTrack;
        SetVariable("_engine_is_profile_name_empty", Flag(welcomeBox_->GetEditText().empty()));
    }
    if (trackNewProfile_ == "1") {
        trackNewProfile_ = kTrack;
        // Published as empty because the box is emptied on the next line.
        SetVariable("_engine_is_profile_name_empty", "1");
        newProfileBox_->SetText(u"");
        // The second button works only if there is already a profile to fall back on.
        Enable(*secondButton_, profiles_.GetProfileCount() > 0);
    }
    if (trackDeleteProfile_ == "1") {
        trackDeleteProfile_ = kTrack;
        SetVariable("_engine_is_last_profile", Flag(profiles_.GetProfileCount() == 1));
        deleteText_->SetText(TextWithName(kDeleteTextKey));
    }
    if (trackProfiles_ == "1") {
        trackProfiles_ = kTrack;
        shownNames_.clear();
        const GameFramework::ProfileBase* active = profiles_.GetCurrentProfile();
        // The active profile heads the list and the others follow in the manager's order. With no
        // active profile the loop skips none. The list is a snapshot: choosing another profile
        // does not reorder the rows until the window is opened again.
        if (active != nullptr) shownNames_.push_back(active->GetDisplayName());
        for (size_t i = 0; i < profiles_.GetProfileCount(); ++i) {
            if (profiles_.GetProfile(i) != active) shownNames_.push_back(profiles_.GetProfile(i)->GetDisplayName());
        }
        FillProfileList();
    }
}

void GameHandlerProfiles::UpdateWindows() {
    welcomeBox_ = FindControl<CorvaneEngine::GUIEditBox>(kWelcomeBox);
    newProfileBox_ = FindControl<CorvaneEngine::GUIEditBox>(kNewProfileBox);
    confirmButton_ = FindControl<CorvaneEngine::GUIWindow>(kConfirmButton);
    secondButton_ = FindControl<CorvaneEngine::GUIWindow>(kSecondButton);
    deleteText_ = FindControl<CorvaneEngine::GUITextLabel>(kDeleteText);
    profileNameLabel_ = FindControl<CorvaneEngine::GUITextLabel>(kProfileNameLabel);
    listButton0_ = FindControl<CorvaneEngine::GUIWindow>(kListButton0);
    // Must follow the lookup of profileNameLabel_, which RefreshProfileVariables writes to.
    if (profiles_.GetProfileCount() > 0) RefreshProfileVariables();
    BindRows();
    scroll_ = FindControl<CorvaneEngine::GUIScrollArea>(kScrollArea);

    welcomeBox_->punctuationFilter = true;
    // A newly bound box starts with the default name as its placeholder, so the one-time removal
    // is armed again.
    placeholderRemoved_ = false;
    welcomeBox_->SetText(DefaultName());
    newProfileBox_->punctuationFilter = true;

    // RefreshProfileVariables publishes this as well, but it is skipped when there are no
    // profiles, and the scripts need the "0" then.
    PublishAnyProfile();
    if (profiles_.IsDamaged()) SetVariable("_engine_is_profile_corrupted", "1");
}

// Collects the list rows the scene really has. Both vectors grow together, so an index into one
// fits the other; if a numbered layer is absent, the later rows move up.
void GameHandlerProfiles::BindRows() {
    rowButtons_.clear();
    rowTitles_.clear();
    const SceneTools::SceneLayerContainer& layers = *mainMenu_.GetScene()->GetLayerContainer();
    for (size_t row = 0; row < kMaxRows; ++row) {
        const std::string path = RowPath(row);
        // Tested first because FindControl would end the program on a missing layer, while a scene
        // may have fewer than kMaxRows rows.
        if (layers.FindLayer("", path) == nullptr) continue;
        rowButtons_.push_back(FindControl<CorvaneEngine::GUIButton>(path));
        rowTitles_.push_back(FindControl<CorvaneEngine::GUITextLabel>(path + "/title"));
    }
}

void GameHandlerProfiles::OpenWelcome() {
    SetVariable("_engine_is_profile_name_empty", Flag(welcomeBox_->GetEditText().empty()));
    if (TakeRequest(addProfile_)) {
        trackWelcome_.clear();
        std::u16string name = CorvaneEngine::TrimCopy(welcomeBox_->GetEditText());
        if (name.empty()) name = DefaultName();
        // A name that already exists creates nothing and leaves the current profile as it was; the
        // welcome window closes its tracking in either case.
        if (profiles_.FindProfile(name) == nullptr) AddProfile(name);
        SetVariable("is_game_completed_for_ui", "");
        SetVariable("is_game_completed_for_ui_ce", "");
        RefreshProfileVariables();
    }
    RemovePlaceholder();
}

// Typing behind the placeholder keeps only what was typed; deleting part of it empties the box.
void GameHandlerProfiles::RemovePlaceholder() {
    const std::u16string placeholder = DefaultName();
    const std::u16string& text = welcomeBox_->GetEditText();
    // Works once per binding, at the first change of the text. After that the player may even type
    // the placeholder as a real name.
    if (placeholderRemoved_ || text == placeholder) return;
    placeholderRemoved_ = true;
    // With the placeholder "Player", "Playe" is shorter and empties the box, while "PlayerA" goes
    // on to the replacement and leaves "A".
    if (text.size() < placeholder.size()) {
        welcomeBox_->SetText(u"");
        return;
    }
    // Copied because text refers to the box's own string, which must not be edited in place.
    std::u16string rest = text;
    if (!placeholder.empty()) CorvaneEngine::ReplaceAll(rest, placeholder, u"");
    welcomeBox_->SetText(rest);
}

void GameHandlerProfiles::OpenNewProfile() {
    std::u16string name = CorvaneEngine::TrimCopy(newProfileBox_->GetEditText());
    if (profiles_.GetProfileCount() == 0) {
        // For the very first profile an empty box can be confirmed, since the default name takes
        // its place below. Once a profile exists, a name has to be typed, and one of blanks alone
        // counts as empty after trimming.
        Enable(*confirmButton_, true);
        SetVariable("_engine_is_profile_name_empty", "0");
    } else {
        SetVariable("_engine_is_profile_name_empty", Flag(name.empty()));
        Enable(*confirmButton_, !name.empty());
    }
    if (!TakeRequest(addProfile_)) return;
    if (name.empty()) name = DefaultName();
    if (profiles_.FindProfile(name) != nullptr) {
        // A taken name is reported and nothing is created. The request is already consumed, so the
        // player has to confirm again.
        SetVariable("_engine_is_profile_name_conflict", "1");
        return;
    }
    AddProfile(name);
    RefreshProfileVariables();
}

void GameHandlerProfiles::DeleteActiveProfile() {
    if (!TakeRequest(deleteProfile_)) return;
    if (ActiveProfile() != nullptr) profiles_.DeleteProfile(ActiveName());
    // Another profile may be active now, so the menu's variables and name label are renewed for
    // it.
    if (profiles_.GetProfileCount() > 0) RefreshProfileVariables();
}

void GameHandlerProfiles::UpdateProfileList() {
    // There can be more profiles than rows in the scene, or more rows than profiles; only pairs of
    // both are handled.
    const size_t rows = std::min(rowButtons_.size(), shownNames_.size());
    for (size_t row = 0; row < rows; ++row) {
        if (!rowButtons_[row]->IsClicked()) continue;
        // Rows hold names, not pointers, so the profile is looked up again and a name no longer
        // found changes nothing.
        if (GameFramework::ProfileBase* chosen = profiles_.FindProfile(shownNames_[row])) {
            profiles_.SetCurrentProfile(chosen);
            profiles_.Save();
        }
        // Refilling moves the disabled state to the newly chosen row and frees the former one.
        FillProfileList();
        RefreshProfileVariables();
    }
    ColourRows();
}

void GameHandlerProfiles::ColourRows() {
    const std::u16string active = ActiveName();
    const size_t rows = std::min(rowButtons_.size(), shownNames_.size());
    for (size_t row = 0; row < rows; ++row) {
        // Without an active profile ActiveName is empty, so the first test keeps an empty shown
        // name from passing as active.
        const bool isActive = ActiveProfile() != nullptr && shownNames_[row] == active;
        const CorvaneEngine::Color& colour =
            isActive ? kActiveRowColour : (rowButtons_[row]->hover ? kHoveredRowColour : kRowColour);
        rowTitles_[row]->SetRuleColor(colour, rowTitles_[row]->GetBaseRule());
    }
}

// Every row with a shown name gets it as its title; the other rows are emptied and hidden.
// The active profile's row is disabled, and a disabled row shows the row's chosen look: an
// empty row, disabled as well, would look chosen too.
void GameHandlerProfiles::FillProfileList() {
    // Enables the rows that have a profile; the loop below then disables the active one again, so
    // this order matters.
    for (size_t row = 0; row < rowButtons_.size(); ++row) Enable(*rowButtons_[row], row < profiles_.GetProfileCount());
    const std::u16string active = ActiveName();
    const bool hasActive = ActiveProfile() != nullptr;
    float lastY = 0.0f;
    for (size_t row = 0; row < rowTitles_.size(); ++row) {
        Show(*rowButtons_[row], row < shownNames_.size());
        if (row >= shownNames_.size()) {
            rowTitles_[row]->SetText(u"");
            continue;
        }
        rowTitles_[row]->SetText(shownNames_[row]);
        if (hasActive && shownNames_[row] == active) Enable(*rowButtons_[row], false);
        lastY = rowButtons_[row]->GetPosition().y;
    }
    if (scroll_ != nullptr && scroll_->contentWindow != nullptr) {
        const CorvaneEngine::Vector2& view = scroll_->contentWindow->GetSize();
        // Stretches the content down to the last filled row. With a view 300 high and that row at
        // y = -400 the height becomes 700; with no filled rows lastY stays 0 and the height is the
        // view's.
        scroll_->SetContentSize(view.x, view.y - lastY);
    }
}

// Publishes the active profile's state to the scene variables and does nothing without one. The
// name label must be bound, so it may be called only while the menu scene exists. The helpers
// below rely on the profile check made here.
void GameHandlerProfiles::RefreshProfileVariables() {
    Profile* profile = ActiveProfile();
    if (profile == nullptr) return;
    profileNameLabel_->SetText(TextWithName(kProfileNameText));
    SetVariable("_is_game_completed_se", FlagOrEmpty(profile->GetMainGameState().GetMainMenuFlag()));
    SetVariable("_is_game_completed_ce", FlagOrEmpty(profile->GetBonusGameState().GetMainMenuFlag()));
    // Lets the menu offer a start, not a "Continue", to a player who never played the story.
    SetVariable("_is_game_started_se", FlagOrEmpty(!profile->GetMainGameState().GetScenes().empty()));
    SetVariable("_se_gameplay_was_completed", FlagOrEmpty(profile->IsGameCompleted()));
    UpdateAchievementsState();
    InitCrossGameplayVariables();
    ApplyDifficulty();
    SetVariable("_too_many_profiles", FlagOrEmpty(profiles_.GetProfileCount() >= kTooManyProfiles));
    if (profiles_.IsDamaged()) {
        SetVariable("_engine_is_profile_corrupted", "1");
        CorvaneEngine::LogMessage(u"Some profiles were corrupted.");
    }
    PublishAnyProfile();
}

void GameHandlerProfiles::UpdateAchievementsState() {
    SetVariable("_current_achievements_state", "");
    SetVariable("_old_achievements_state", "");
    SetVariable("_new_achievements_state", "");
}

void GameHandlerProfiles::InitCrossGameplayVariables() {
    const std::vector<std::string> names = CrossGameplayVariables::Load();
    // Copies the listed variables from the profile's gameplay state into the menu's, so that menu
    // scripts see the values of the active profile.
    CrossGameplayVariables::Copy(names, ActiveProfile()->GetGameplayState(), *mainMenu_.GetVariables());
}

// Publishes the difficulty of the active profile. Mode 2 gives "2" in both variables and applies
// the detailed settings. Mode -1 gives "-1" in the level variable but "0" in the mode variable,
// and the detailed settings are left unapplied.
void GameHandlerProfiles::ApplyDifficulty() {
    const std::string mode = DifficultyModeToString();
    difficultyLevel_ = mode;
    if (ActiveProfile()->GetDifficulty().mode == -1) {
        SetVariable("_difficulty_level_mode", "0");
        return;
    }
    SetVariable("_difficulty_level_mode", mode);
    DifficultyVariables::Apply(ActiveProfile()->GetDifficulty(), *mainMenu_.GetVariables());
}

std::string GameHandlerProfiles::DifficultyModeToString() const {
    return CorvaneEngine::IntToString(ActiveProfile()->GetDifficulty().mode);
}

void GameHandlerProfiles::AddProfile(const std::u16string& name) {
    // The new profile becomes current before saving, so the save already includes the choice.
    profiles_.SetCurrentProfile(profiles_.CreateProfile(name));
    profiles_.Save();
}

void GameHandlerProfiles::PublishAnyProfile() {
    SetVariable("_engine_is_any_profile", Flag(profiles_.GetProfileCount() > 0));
}

void GameHandlerProfiles::SetVariable(const char* name, const std::string& value) {
    mainMenu_.GetVariables()->SetVariable(name, value);
}

Profile* GameHandlerProfiles::ActiveProfile() const { return mainMenu_.GetActiveProfile(); }

std::u16string GameHandlerProfiles::ActiveName() const {
    const Profile* profile = ActiveProfile();
    return profile != nullptr ? profile->GetDisplayName() : std::u16string();
}

std::u16string GameHandlerProfiles::DefaultName() const { return texts_.GetText(kPlayerText); }

std::u16string GameHandlerProfiles::TextWithName(const char* key) const {
    std::u16string text = texts_.GetText(key);
    // With the active name "Ann", "Hello %PROFILE_NAME%" becomes "Hello Ann"; without an active
    // profile the pattern is simply removed.
    CorvaneEngine::ReplaceAll(text, kNamePattern, ActiveName());
    return text;
}

// The control of a layer of the menu scene; a missing layer, or one of another kind of
// control, ends the program.
template <typename Control>
Control* GameHandlerProfiles::FindControl(const std::string& layerPath) const {
    // The cast gives null both for a window not found and for one of another type, so one test
    // covers both and callers need no null check.
    auto* control = dynamic_cast<Control*>(mainMenu_.FindLayerWindow(layerPath));
    if (control == nullptr) {
        CorvaneEngine::RaiseFatalError(u"GUI: Layer '" + CorvaneEngine::ToWideString(layerPath) +
                                       u"' is not the control the profile windows need!");
    }
    return control;
}

}  // namespace TheGame
