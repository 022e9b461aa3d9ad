/*
 * Runs the interface scene and gives the rest of the game container windows inside five of its
 * layers. The constructor makes a root window, builds and starts the scene in it, then creates the
 * containers; the destructor deletes the scene before any of these windows. The class and the
 * scene's scripts exchange state through the scene's variables, where an empty value means off.
 * Each frame hands a failed save to the scene before it updates and looks for a difficulty request
 * afterwards.
 */
#include "game/shell/GUIGameUI.h"

#include "engine/core/EngineLog.h"
#include "engine/core/FailedSaves.h"
#include "engine/core/MessageManager.h"
#include "engine/core/StringUtils.h"
#include "engine/core/Timer.h"
#include "engine/core/TimerManager.h"
#include "engine/gui/GUIManager.h"
#include "engine/gui/GUIWindow.h"
#include "game/shell/Profile.h"
#include "game/shell/ProfileManager.h"
#include "scene/SceneLayer.h"
#include "scene/ScenePlayer.h"
#include "scene/SceneVariableManager.h"

namespace TheGame {
namespace {

// The order must match the getters, which read layerWindows_ by fixed index: the cursor layer is
// third here because GetCursorWindow returns layerWindows_[2]. The count must match the array's
// size of five, since CreateLayerWindows uses one index for both.
constexpr const char* kLayerNames[] = {GUIGameUI::kGameLogicBottomLayer, GUIGameUI::kGameLogicUpperLayer,
                                       GUIGameUI::kCursorLayer, GUIGameUI::kMainMenuBottomLayer,
                                       GUIGameUI::kCreditsLayer};

constexpr char kDifficultyRequest[] = "_difficulty_level_save_state_pls";
constexpr char kDisableMenu[] = "_disable_menu";
constexpr char kMoveOutMenuButton[] = "game_ui_WindowBase/move_out_menu_button";
constexpr char kReturnMenuButton[] = "game_ui_WindowBase/return_menu_button";
constexpr char kInCredits[] = "_is_in_credits_wnd";
constexpr char kFinalCredits[] = "final";
constexpr char kCloseCredits[] = "_need_to_close_credits";
constexpr char kSaveFailed[] = "_save_failed";
constexpr char kToldWithTheLog[] = "1";
constexpr char kToldWithoutALog[] = "no_log";

// Deletes the window only when Remove reports that it was in the manager's list, so one no longer
// listed is not deleted a second time. The caller's pointer is cleared in either case.
void DeleteWindow(CorvaneEngine::GUIManager* gui, CorvaneEngine::GUIWindow*& window) {
    if (window != nullptr && gui != nullptr && gui->GetWindows().Remove(window)) delete window;
    window = nullptr;
}

}  // namespace

GUIGameUI::GUIGameUI(GUITools::GUITextTool* texts, SceneTools::SceneVariableManager* variables,
                     GameTools::SoundLibrary* sounds, ProfileManager* profiles, GameTools::DataKeeper* resources)
    : sounds_(sounds), texts_(texts), variables_(variables), profiles_(profiles), resources_(resources) {
    CorvaneEngine::TimerManager* timers = CorvaneEngine::TimerManager::Instance();
    CorvaneEngine::Timer* loadTimer = timers->CreateTimer(true, 0.0f);
    root_ = CorvaneEngine::GUIManager::Instance()->CreateWindow(nullptr);

    scene_ = std::make_unique<SceneTools::ScenePlayer>(kSceneFile, resources_, root_, texts_, sounds_, variables_,
                                                       nullptr, nullptr, false);
    created_ = true;
    scene_->Start();
    started_ = true;
    CreateLayerWindows();

    loadTimer->Update();
    CorvaneEngine::LogMessage(u"loading '" + CorvaneEngine::ToWideString(kSceneFile) + u"' time: " +
                              CorvaneEngine::FloatToWString(loadTimer->GetTime(), 6));
    timers->DestroyTimer(loadTimer);
}

GUIGameUI::~GUIGameUI() {
    // The scene was given root_ as its window, so it goes while that window still exists.
    scene_.reset();
    CorvaneEngine::GUIManager* gui = CorvaneEngine::GUIManager::Instance();
    for (CorvaneEngine::GUIWindow*& window : layerWindows_) DeleteWindow(gui, window);
    DeleteWindow(gui, root_);
}

void GUIGameUI::Update() {
    // The failed save is set before the scene updates, so its scripts can react in the same frame.
    // The difficulty request is read after, so one made during this update does not wait for the
    // next frame.
    TellFailedSave();
    scene_->Update();
    TakeDifficultyRequest();
}

CorvaneEngine::GUIWindow* GUIGameUI::FindLayerWindow(const std::string& path) const {
    const SceneTools::SceneLayer* layer = scene_->GetLayer(path);
    CorvaneEngine::GUIWindow* window = layer != nullptr ? layer->GetWindow() : nullptr;
    if (window == nullptr) {
        CorvaneEngine::RaiseFatalError(u"GUI: Cannot find layer '" + CorvaneEngine::ToWideString(path) + u"'!");
    }
    return window;
}

void GUIGameUI::UpdateMenuButton(bool hide) {
    scene_->FireEvent(hide ? kMoveOutMenuButton : kReturnMenuButton);
    scene_->GetVariables()->SetVariable(kDisableMenu, hide ? "1" : "");
    menuButtonEnabled_ = !hide;
}

bool GUIGameUI::IsInCreditsWindow() const { return !scene_->GetVariable(kInCredits).empty(); }

// The final credits also count as being in the credits window, since IsInCreditsWindow accepts any
// value that is not empty.
bool GUIGameUI::IsFinalCredits() const { return scene_->GetVariable(kInCredits) == kFinalCredits; }

void GUIGameUI::RequestCloseCredits() { scene_->GetVariables()->SetVariable(kCloseCredits, "1"); }

void GUIGameUI::CreateLayerWindows() {
    CorvaneEngine::GUIManager* gui = CorvaneEngine::GUIManager::Instance();
    for (size_t i = 0; i < layerWindows_.size(); ++i) {
        layerWindows_[i] = gui->CreateWindow(FindLayerWindow(kLayerNames[i]));
    }
}

// The scene's script shows the message until the player closes it. It points at the log
// only while a log is written: a player does not read standard error.
void GUIGameUI::TellFailedSave() {
    if (!CorvaneEngine::FailedSaves::TakeUntold()) return;
    const CorvaneEngine::MessageManager* log = CorvaneEngine::MessageManager::Instance();
    // A missing message manager counts as no log.
    const bool logged = log != nullptr && log->IsWriting();
    scene_->GetVariables()->SetVariable(kSaveFailed, logged ? kToldWithTheLog : kToldWithoutALog);
}

// Without an active profile the request stays in the store until a profile is active, as
// the main menu leaves it.
void GUIGameUI::TakeDifficultyRequest() {
    if (scene_->GetVariable(kDifficultyRequest).empty()) return;
    auto* profile = profiles_ != nullptr ? dynamic_cast<Profile*>(profiles_->GetCurrentProfile()) : nullptr;
    if (profile == nullptr) return;
    profile->GetDifficulty().ReadVariables(*scene_->GetVariables());
    // Cleared only after the profile has read the choice; left set, the request would be handled
    // again on the next frame.
    scene_->GetVariables()->SetVariable(kDifficultyRequest, "");
}

}  // namespace TheGame
