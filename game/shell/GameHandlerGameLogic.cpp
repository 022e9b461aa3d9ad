/*
 * Carries one place at a time through creation, loading, play, pause, finish and deletion, driven
 * by string variables in the main menu's store and by the state the logic reports. Each frame
 * serves a create request first, then a loading step, then a destroy request, and only then
 * updates the running logic and reacts to its state. The game's slot holds the logic until it is
 * deleted, while running_ points to the same object only from the end of loading to the finish or
 * deletion. loaded_ and pausedByScreen_ keep later frames from repeating a step already taken.
 */
#include "game/shell/GameHandlerGameLogic.h"

#include <memory>
#include <optional>

#include "engine/core/Controls.h"
#include "engine/core/EngineLog.h"
#include "game/shell/CurrentPlace.h"
#include "game/shell/GUIGameCursor.h"
#include "game/shell/GUIGameUI.h"
#include "game/shell/GameLogicMaker.h"
#include "game/shell/GameMainMenu.h"
#include "game/shell/HUDManagerBase.h"
#include "game/shell/LevelManager.h"
#include "game/shell/PlaceGameLogic.h"
#include "game/shell/Profile.h"
#include "game/shell/ProfileManager.h"
#include "scene/SceneVariableManager.h"

namespace TheGame {
namespace {

bool KeyPressed(const char* name) {
    const CorvaneEngine::Controls* controls = CorvaneEngine::Controls::Instance();
    return controls != nullptr && controls->IsKeyPressed(name);
}

bool KeyDown(const char* name) {
    const CorvaneEngine::Controls* controls = CorvaneEngine::Controls::Instance();
    return controls != nullptr && controls->IsKeyDown(name);
}

}  // namespace

// Four members are references into the menu's variable store, so mainMenu must not be null and its
// variables must outlive this handler.
GameHandlerGameLogic::GameHandlerGameLogic(LevelManager* levelManager, ProfileManager* profileManager,
                                           GameTools::SoundLibrary* soundLibrary, MusicManager* musicRequests,
                                           GUITools::GUIFontTool* fontTool, GUITools::GUITextTool* textTool,
                                           GameData* gameData, GUIGameUI* interface, GameMainMenu* mainMenu,
                                           GUIGameCursor* cursor, HUDManagerBase** hudSlot,
                                           GameFramework::GameLogicBase** gameLogicSlot, GameLogicData** levelDataSlot)
    : levelManager_(levelManager),
      profileManager_(profileManager),
      soundLibrary_(soundLibrary),
      musicRequests_(musicRequests),
      fontTool_(fontTool),
      textTool_(textTool),
      gameData_(gameData),
      interface_(interface),
      mainMenu_(mainMenu),
      cursor_(cursor),
      hudSlot_(hudSlot),
      gameLogicSlot_(gameLogicSlot),
      levelDataSlot_(levelDataSlot),
      createRequest_(mainMenu->GetVariables()->GetOrCreateVariable("_engine_create_game_logic")),
      destroyRequest_(mainMenu->GetVariables()->GetOrCreateVariable("_engine_destroy_game_logic")),
      logicState_(mainMenu->GetVariables()->GetOrCreateVariable("_engine_game_logic_state")),
      pauseWindowState_(mainMenu->GetVariables()->GetOrCreateVariable("_engine_pause_window_state")) {}

SceneTools::SceneVariableManager& GameHandlerGameLogic::Variables() const { return *mainMenu_->GetVariables(); }

// Null for an empty slot and also for a logic that is not a PlaceGameLogic, which StepLoading
// therefore leaves alone.
PlaceGameLogic* GameHandlerGameLogic::Current() const { return dynamic_cast<PlaceGameLogic*>(*gameLogicSlot_); }

void GameHandlerGameLogic::Update() {
    HandleCreateRequest();
    StepLoading();
    HandleDestroyRequest();
    if (running_ != nullptr) running_->Update();
    if (running_ != nullptr) FollowState();
}

void GameHandlerGameLogic::HandleCreateRequest() {
    if (createRequest_ != "1") return;
    createRequest_.clear();
    // The old logic goes even if the creation below is then dropped; the slot stays null in that
    // case and StepLoading finds nothing to load.
    DeleteGameLogic();
    CreateGameLogic();
    loaded_ = false;
}

void GameHandlerGameLogic::CreateGameLogic() {
    auto* profile = dynamic_cast<Profile*>(profileManager_->GetCurrentProfile());
    if (profile == nullptr) {
        CorvaneEngine::LogError(u"Game logic: a place was requested with no active profile; the request is dropped");
        return;
    }
    const std::optional<PlacePosition> place = CurrentPlace::Resolve(*profile, *levelManager_);
    if (!place) return;
    GameLogicMaker* maker = GameLogicMaker::Installed();
    if (maker == nullptr) {
        CorvaneEngine::LogError(u"Game logic: no maker of places is installed; the request is dropped");
        return;
    }
    GameLogicParts parts;
    parts.level = levelManager_->GetStage(place->level);
    parts.place = levelManager_->GetLevel(place->level, place->place);
    parts.interface = interface_;
    parts.levelManager = levelManager_;
    parts.soundLibrary = soundLibrary_;
    parts.musicRequests = musicRequests_;
    parts.profile = profile;
    parts.cursor = cursor_;
    parts.gameData = gameData_;
    parts.levelData = *levelDataSlot_;
    parts.textTool = textTool_;
    parts.fontTool = fontTool_;
    parts.lowerWindow = interface_->GetGameLogicBottomWindow();
    parts.upperWindow = interface_->GetGameLogicUpperWindow();
    // A HUD left from the previous place is reused. A new one is made before the logic, which
    // receives it in its parts, and is loaded only after the logic has been created.
    const bool newHUD = *hudSlot_ == nullptr;
    if (newHUD) *hudSlot_ = maker->CreateHUD(parts).release();
    parts.hud = *hudSlot_;
    *gameLogicSlot_ = maker->CreateGameLogic(parts).release();
    if (newHUD && *hudSlot_ != nullptr) (*hudSlot_)->Load();
}

void GameHandlerGameLogic::DeleteGameLogic() {
    delete *gameLogicSlot_;
    *gameLogicSlot_ = nullptr;
    // running_ may point to the object just deleted, so it has to be cleared together with the
    // slot.
    running_ = nullptr;
    GiveBackCursor();
}

// A place chooses the cursor every frame; the screens after it may choose none.
void GameHandlerGameLogic::GiveBackCursor() {
    if (cursor_ == nullptr) return;
    cursor_->SetCursor("default");
    cursor_->SetVisible(true);
}

void GameHandlerGameLogic::StepLoading() {
    PlaceGameLogic* current = Current();
    // loaded_ also stops a finished logic, still in the slot while running_ is null, from being
    // started again.
    if (current == nullptr || loaded_ || !current->LoadStep()) return;
    running_ = current;
    logicState_ = "game";
    loaded_ = true;
    pausedByScreen_ = false;
    Variables().SetVariable("_engine_is_game_logic_loaded", "1");
    Variables().SetVariable("_engine_destroy_main_menu", "1");
}

void GameHandlerGameLogic::HandleDestroyRequest() {
    if (destroyRequest_ != "1") return;
    destroyRequest_.clear();
    DeleteGameLogic();
    logicState_ = "loading";
    loaded_ = false;
    // Between places the HUD is kept for the next one. It is deleted only on the way to the menu,
    // and after the logic, which was created with a pointer to it.
    if (Variables().GetVariable("_engine_is_main_menu") != "1") return;
    Variables().SetVariable("_engine_create_main_menu", "1");
    delete *hudSlot_;
    *hudSlot_ = nullptr;
}

void GameHandlerGameLogic::FollowState() {
    switch (running_->GetState()) {
        case PlaceGameLogic::kFinished:
            OnFinished();
            break;
        case PlaceGameLogic::kPaused:
            OnPaused();
            break;
        case PlaceGameLogic::kPlaying:
            OnPlaying();
            break;
        default:
            break;
    }
}

void GameHandlerGameLogic::OnFinished() {
    SceneTools::SceneVariableManager& variables = Variables();
    variables.SetVariable("_engine_game_logic_destroying_state", "start");
    if (running_->gameOver) {
        variables.SetVariable("main_menu_window_state", "hide");
        variables.SetVariable("main_menu_credits_window_state", "show");
        variables.SetVariable("_show_congrats_window", running_->finishedGameplay);
        // HandleDestroyRequest reads this value to choose the way back to the menu.
        variables.SetVariable("_engine_is_main_menu", "1");
    } else {
        variables.SetVariable("_engine_recreate_game_logic", "1");
    }
    // It stays in the game's slot until the scripts ask for the destroy.
    running_ = nullptr;
    GiveBackCursor();
}

// Runs on each frame that finds the place paused. If the pause did not come through OnPlaying, as
// after a lost focus, pausedByScreen_ is still false: the pause window is requested once and the
// flag is set. When the state variable later returns to "game", the set flag lets the place
// resume.
void GameHandlerGameLogic::OnPaused() {
    if (logicState_ == "game" && pausedByScreen_) {
        running_->SetPaused(PlaceGameLogic::kPlaying);
        pausedByScreen_ = false;
    } else if (!pausedByScreen_) {
        logicState_ = "pause";
        pauseWindowState_ = "instant_show";
        pausedByScreen_ = true;
    }
}

// A "pause" found in the state variable pauses the place and sets the flag, so OnPaused does not
// request the window a second time. Escape only sets a variable here and does not pause the place
// itself.
void GameHandlerGameLogic::OnPlaying() {
    if (logicState_ == "pause") {
        running_->SetPaused(PlaceGameLogic::kPaused);
        pausedByScreen_ = true;
    } else if (IsEscapeRequest()) {
        Variables().SetVariable("_gl_is_escape_pressed", "1");
    }
}

// Alt+Escape is a Windows shortcut for switching windows, so Escape does not count while either
// Alt key is held.
bool GameHandlerGameLogic::IsEscapeRequest() const {
    return KeyPressed("ESCAPE") && !KeyDown("LALT") && !KeyDown("RALT") && interface_->IsMenuButtonEnabled();
}

}  // namespace TheGame
