/*
 * Builds the menu's registry, scene and video player and runs them once a frame. Create makes only
 * the parts that are missing and marks a start as pending; the next Update starts the scene, runs
 * it, exchanges data with the active profile, drives the video and then clears the pending state.
 * Scripts and code talk through the shared variable store, which is used without a null check and
 * so must outlive the menu. Destroy takes the parts down again, and Create can rebuild them later.
 */
#include "game/shell/GameMainMenu.h"

#include <cstdint>

#include "engine/core/EngineLog.h"
#include "engine/core/FileManager.h"
#include "engine/core/SoundManager.h"
#include "engine/core/StringUtils.h"
#include "engine/gui/GUIManager.h"
#include "engine/gui/GUIWindow.h"
#include "game/shell/DifficultyVariables.h"
#include "game/shell/Profile.h"
#include "game/shell/ProfileManager.h"
#include "game/shell/VideoManager.h"
#include "quest/QuestGraph.h"
#include "quest/QuestItem.h"
#include "quest/hints/HintSystem.h"
#include "quest/saves/ProfileGameState.h"
#include "scene/SceneLayer.h"
#include "scene/SceneLayerContainer.h"
#include "scene/ScenePlayer.h"
#include "scene/SceneVariableManager.h"
#include "tools/DataKeeper.h"

namespace TheGame {
namespace {

constexpr const char* kLoadedResourceFiles[] = {"data\\ui\\main_menu_resources_loaded.xml",
                                                "data\\ui\\main_menu_resources_loaded_ce.xml"};
constexpr char kQueuedResourceFile[] = "data\\scenes\\common\\resources.xml";
constexpr int32_t kVideoWindowLayer = 3000;
constexpr uint32_t kSecondsPerHour = 3600;
constexpr uint32_t kSecondsPerMinute = 60;

// A finished final quest counts as 100 whatever the graph's own figure is; a state without a hint
// system counts as 0. The graph is refreshed before either value is read.
uint32_t GameplayProgress(const Ostrel::ProfileGameState& state) {
    const Ostrel::HintSystem* hints = state.GetHintSystem();
    if (hints == nullptr) return 0;
    Ostrel::QuestGraph& quests = hints->GetMainQuestGraph();
    quests.UpdateProgress();
    const Ostrel::QuestItem* finalQuest = quests.GetFinalQuest();
    return finalQuest != nullptr && finalQuest->IsDone() ? 100 : quests.GetProgress();
}

// Drops the fraction, so 59.9 gives 59. Negative values and NaN fail the comparison and give 0,
// which avoids an undefined conversion to an unsigned type.
uint32_t WholeSeconds(float seconds) { return seconds > 0.0f ? static_cast<uint32_t>(seconds) : 0; }

}  // namespace

GameMainMenu::GameMainMenu(GUITools::GUITextTool* texts, SceneTools::SceneVariableManager* variables,
                           GameTools::SoundLibrary* sounds, ProfileManager* profiles,
                           CorvaneEngine::GUIWindow* parentWindow)
    : sounds_(sounds), texts_(texts), variables_(variables), parentWindow_(parentWindow), profiles_(profiles) {
    Create();
    const CorvaneEngine::FileManager* files = CorvaneEngine::FileManager::Instance();
    skipMenus_ = files != nullptr && files->FileExists(kSkipMenusFile);
    variables_->SetVariable("_engine_skip_menus", skipMenus_ ? "1" : "0");
    if (CorvaneEngine::SoundManager::Instance() == nullptr) variables_->SetVariable("_engine_no_sound_card", "1");
}

GameMainMenu::~GameMainMenu() { Destroy(); }

void GameMainMenu::Create() {
    // The registry must exist before the scene, which is given a raw pointer to it.
    if (resources_ == nullptr) CreateResources();
    if (scene_ == nullptr) {
        scene_ = std::make_unique<SceneTools::ScenePlayer>(kSceneFile, resources_.get(), parentWindow_, texts_, sounds_,
                                                           variables_, nullptr, nullptr, false);
    }
    // Written even if the scene already existed, so that its scripts see "1" during the next
    // Update, which resets the variable afterwards.
    variables_->SetVariable("_engine_reload_main_menu", "1");
    if (videoManager_ == nullptr) CreateVideoManager();
    startPending_ = true;
}

void GameMainMenu::CreateResources() {
    resources_ = std::make_unique<GameTools::DataKeeper>();
    for (const char* file : kLoadedResourceFiles) resources_->LoadFromFile(file, true);
    resources_->LoadFromFile(kQueuedResourceFile, false);
    // Runs once all three lists are in the registry, and before Create makes the scene that uses
    // them.
    resources_->LoadAll();
}

void GameMainMenu::CreateVideoManager() {
    if (videoWindow_ == nullptr) {
        videoWindow_ = CorvaneEngine::GUIManager::Instance()->CreateWindow(parentWindow_);
        videoWindow_->SetLayer(kVideoWindowLayer);
    }
    videoManager_ = std::make_unique<VideoManager>(sounds_, videoWindow_);
}

// The scene was made on the shared store, so deleting it leaves the store alone.
void GameMainMenu::Destroy() {
    // The scene goes before the registry it points to, and the video player before the window it
    // was given.
    scene_.reset();
    resources_.reset();
    videoManager_.reset();
    if (videoWindow_ != nullptr) {
        // The window leaves the GUI manager's list before it is deleted, so the list keeps no
        // dangling pointer. The manager itself may already be gone.
        if (CorvaneEngine::GUIManager* gui = CorvaneEngine::GUIManager::Instance())
            gui->GetWindows().Remove(videoWindow_);
        delete videoWindow_;
        videoWindow_ = nullptr;
    }
}

void GameMainMenu::Update() {
    if (scene_ != nullptr) {
        // A pending start also applies to a scene that was kept, so calling Create again restarts
        // it.
        if (startPending_) scene_->Start();
        scene_->Update();
        // The profile is handled after the scene has run, so a difficulty the scripts chose in
        // this frame is stored in the same frame.
        if (Profile* profile = GetActiveProfile()) {
            DifficultyVariables::TakeChoice(*variables_, *profile);
            UpdateStatistics(*profile);
        }
    }
    if (videoManager_ != nullptr) UpdateFullscreenVideo();
    // Must follow the scene's update, or the scripts would never see the "1" that Create wrote.
    variables_->SetVariable("_engine_reload_main_menu", "0");
    PublishPointer();
    // Cleared last, so IsStartPending stays true from Create to the end of the next Update.
    // GameHandlerSounds reads it to begin the menu's music.
    startPending_ = false;
}

void GameMainMenu::UpdateFullscreenVideo() {
    videoManager_->UpdateMenuRequests(*variables_, scene_ != nullptr ? scene_->GetSceneWindow() : nullptr);
}

void GameMainMenu::PublishPointer() {
    const CorvaneEngine::GUIManager* gui = CorvaneEngine::GUIManager::Instance();
    if (gui == nullptr) return;
    const CorvaneEngine::Vector2 pointer = gui->GetMousePosition();
    variables_->SetVariable("_cursor_x", CorvaneEngine::IntToString(static_cast<int32_t>(pointer.x)));
    variables_->SetVariable("_cursor_y", CorvaneEngine::IntToString(static_cast<int32_t>(pointer.y)));
}

void GameMainMenu::UpdateStatistics(Profile& profile) {
    struct Gameplay {
        const char* progress;
        const char* hours;
        const char* minutes;
        const Ostrel::ProfileGameState& state;
    };
    const Gameplay gameplays[] = {
        {"MAIN_GAMEPLAY_PROGRESS", "MAIN_GAMEPLAY_TIME_HOURS", "MAIN_GAMEPLAY_TIME_MINUTES",
         profile.GetMainGameState()},
        {"BONUS_GAMEPLAY_PROGRESS", "BONUS_GAMEPLAY_TIME_HOURS", "BONUS_GAMEPLAY_TIME_MINUTES",
         profile.GetBonusGameState()},
    };
    for (const Gameplay& gameplay : gameplays) {
        // Hours and minutes are split from whole seconds: 7384.6 becomes 7384, which gives 2
        // hours, and the remaining 184 seconds give 3 minutes.
        const uint32_t seconds = WholeSeconds(gameplay.state.GetPlayTime());
        variables_->SetVariable(gameplay.progress, CorvaneEngine::UIntToString(GameplayProgress(gameplay.state)));
        variables_->SetVariable(gameplay.hours, CorvaneEngine::UIntToString(seconds / kSecondsPerHour));
        variables_->SetVariable(gameplay.minutes,
                                CorvaneEngine::UIntToString(seconds % kSecondsPerHour / kSecondsPerMinute));
    }
}

Profile* GameMainMenu::GetActiveProfile() const {
    // The cast also yields null when the current profile is of another type, so callers need only
    // one check.
    return profiles_ != nullptr ? dynamic_cast<Profile*>(profiles_->GetCurrentProfile()) : nullptr;
}

std::string GameMainMenu::GetVariable(const std::string& name) const { return variables_->GetVariable(name); }

bool GameMainMenu::IsInExtrasWindow() const {
    // Any text in the variable counts as being in the window, even "0"; scripts must empty it to
    // leave.
    return scene_ != nullptr && !scene_->GetVariable("_is_in_extras_window").empty();
}

CorvaneEngine::GUIWindow* GameMainMenu::FindLayerWindow(const std::string& layerPath) const {
    const SceneTools::SceneLayer* layer =
        scene_ != nullptr ? scene_->GetLayerContainer()->FindLayer("", layerPath) : nullptr;
    CorvaneEngine::GUIWindow* window = layer != nullptr ? layer->GetWindow() : nullptr;
    // A missing scene, a missing layer and a layer without a window all end in this same error.
    if (window == nullptr)
        CorvaneEngine::RaiseFatalError(u"GUI: Cannot find layer '" + CorvaneEngine::ToWideString(layerPath) + u"'!");
    return window;
}

}  // namespace TheGame
