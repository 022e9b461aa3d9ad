/*
 * Builds the whole game in its constructor and takes it apart in its destructor. Construction
 * follows the dependencies: the resource registry and the shared variables come first, then the
 * interface scene, then the main menu and the cursor, which are placed in windows of that scene,
 * and last the handlers, which receive pointers to these parts. Handlers also share the level
 * data, HUD and game logic through the addresses of their pointers. The destructor runs the other
 * way, with the handlers going before the parts they use.
 */
#include "game/shell/Game.h"

#include <cstdio>

#include "engine/core/EngineLog.h"
#include "engine/core/FileError.h"
#include "engine/core/FileManager.h"
#include "engine/core/StringUtils.h"
#include "engine/core/TimerManager.h"
#include "engine/core/Window.h"
#include "engine/gui/GUIManager.h"
#include "framework/GameLogicBase.h"
#include "game/shell/GUIGameCursor.h"
#include "game/shell/GUIGameUI.h"
#include "game/shell/GUISoundList.h"
#include "game/shell/GameData.h"
#include "game/shell/GameHandlerGameCredits.h"
#include "game/shell/GameHandlerGameCursor.h"
#include "game/shell/GameHandlerGameExit.h"
#include "game/shell/GameHandlerGameExtras.h"
#include "game/shell/GameHandlerGameLogic.h"
#include "game/shell/GameHandlerGameLogicLoading.h"
#include "game/shell/GameHandlerGameLogicMenu.h"
#include "game/shell/GameHandlerGameStrategy.h"
#include "game/shell/GameHandlerGameUI.h"
#include "game/shell/GameHandlerLogos.h"
#include "game/shell/GameHandlerMainMenu.h"
#include "game/shell/GameHandlerMoreGames.h"
#include "game/shell/GameHandlerOptions.h"
#include "game/shell/GameHandlerProfiles.h"
#include "game/shell/GameHandlerSounds.h"
#include "game/shell/GameHandlerVideo.h"
#include "game/shell/GameLogicData.h"
#include "game/shell/GameMainMenu.h"
#include "game/shell/HUDManagerBase.h"
#include "game/shell/InventorySubscreenList.h"
#include "game/shell/LevelManager.h"
#include "game/shell/MusicManager.h"
#include "game/shell/ProfileManager.h"
#include "game/shell/WebShortcut.h"
#include "particles/Ember.h"
#include "scene/SceneLayerEffects.h"
#include "scene/SceneVariableManager.h"
#include "tools/GUITextTool.h"
#include "tools/SoundLibrary.h"
#include "tools/XMLParser.h"

namespace TheGame {

namespace {

// The game-wide resource lists after the interface's and the cursors': loaded at once,
// then queued.
constexpr const char* kLoadedLists[] = {"data\\ingame_ui\\resources.xml", "data\\inventory\\resources.xml",
                                        "data\\diary\\resources.xml", "data\\map\\resources.xml"};
constexpr const char* kQueuedLists[] = {"data\\scenes\\common\\resources.xml",
                                        "data\\scenes\\common\\resources_subscreens.xml",
                                        "data\\ho_card_pairs\\resources.xml", "data\\extras_puzzle\\resources.xml"};

// Ends the program when the file raises a FileError; other exceptions pass to the caller. There is
// no return after the catch, so this relies on RaiseFatalError not coming back.
std::unique_ptr<GameTools::XMLNode<char>> ParseOrEnd(const char* path) {
    try {
        return GameTools::XMLParser().ParseFile(path);
    } catch (const CorvaneEngine::FileError& error) {
        CorvaneEngine::RaiseFatalError(error.GetMessage());
    }
}

// FixedPoint(1.5f, 4) gives "1.5000". The largest float has 39 digits before the point, so with
// the 4 or 6 decimals used here the text fits the buffer.
std::string FixedPoint(float value, int decimals) {
    char text[64];
    std::snprintf(text, sizeof text, "%.*f", decimals, static_cast<double>(value));
    return text;
}

// Reads an engine timer started for one measurement.
class LoadTimes {
public:
    // The object owns its timer until the destructor hands it back, which is why copying is
    // disabled: a copy would destroy the same timer twice.
    LoadTimes() : timer_(CorvaneEngine::TimerManager::Instance()->CreateTimer(true, 0.0f)) {}
    ~LoadTimes() { CorvaneEngine::TimerManager::Instance()->DestroyTimer(timer_); }
    LoadTimes(const LoadTimes&) = delete;
    LoadTimes& operator=(const LoadTimes&) = delete;

    // Stores the time since the timer started, not since the previous mark; Text does the
    // subtraction.
    void Mark() {
        timer_->Update();
        marks_.push_back(timer_->time);
    }

    // The first mark, each later mark's difference with four decimals, and the total.
    std::string Text() const {
        // Marks of 0.5, 0.75 and 2.0 give "0.5000 0.2500 1.2500; total: 2.000000". The total is
        // the last mark, as marks are cumulative, and is zero when there are none.
        std::string text = "Loading resources times: ";
        for (size_t i = 0; i < marks_.size(); ++i) {
            if (i != 0) text += ' ';
            text += FixedPoint(i == 0 ? marks_[0] : marks_[i] - marks_[i - 1], 4);
        }
        return text + "; total: " + FixedPoint(marks_.empty() ? 0.0f : marks_.back(), 6);
    }

private:
    CorvaneEngine::Timer* timer_;
    std::vector<float> marks_;
};

}  // namespace

Game::Game(std::u16string makerName, std::u16string registryKey, std::u16string title, int32_t version,
           std::u16string installFolder, std::string distributor, uint32_t restoreMessage)
    : GameBase(std::move(makerName), std::move(registryKey), std::move(title), version, std::move(installFolder),
               std::move(distributor), restoreMessage) {
    // The layer effects and the ember are registered before any scene of the game is built.
    SceneTools::RegisterLayerEffects();
    SceneTools::Ember::Register();
    // Called here rather than left to the base constructor, because virtual calls reach this
    // class's overrides only once the base is constructed. The members below are still null during
    // Init, so an override that runs then must not use them.
    Init();
    if (CorvaneEngine::Window* window = CorvaneEngine::Window::Instance()) {
        window->SetTitle(GetTextTool()->GetText(kTitleKey));
    }
    LoadGameData();
    CreateSharedVariables();
    auto* profiles = static_cast<ProfileManager*>(GetProfileManager());
    // The interface must exist before the menu and the cursor, which take their parent windows
    // from it. The cursor also needs the registry that LoadGameData has filled.
    interface_ = std::make_unique<GUIGameUI>(GetTextTool(), sharedVariables_.get(), GetSoundLibrary(), profiles,
                                             gameData_.get());
    mainMenu_ = std::make_unique<GameMainMenu>(GetTextTool(), sharedVariables_.get(), GetSoundLibrary(), profiles,
                                               interface_->GetMainMenuBottomWindow());
    cursor_ = std::make_unique<GUIGameCursor>(gameData_.get(), interface_->GetCursorWindow());
    musicManager_ = std::make_unique<MusicManager>();
    CreateHandlers();
}

// The handlers go before the members they were given: several delete windows of the
// interface or the menu scene as they go. The menu's scene lives in a window of the
// interface, so the menu goes before the interface.
Game::~Game() {
    // extras_ points at a handler owned by the base's list, so it may be used only before the list
    // is cleared. Closing the extras here also leaves them the menu, registry and cursor they were
    // given.
    if (extras_ != nullptr) extras_->CloseExtras();
    GetHandlers().clear();
    musicManager_.reset();
    cursor_.reset();
    mainMenu_.reset();
    interface_.reset();
    sharedVariables_.reset();
    // The game logic, HUD and level data go after the handlers that hold the addresses of their
    // pointers, and before the registry.
    DeletePlaceParts();
    gameData_.reset();
    WebShortcut::Open(kWebShortcut);
}

// Each pointer is set to null after its delete, so a second call does nothing, and a part that was
// never created is simply skipped.
void Game::DeletePlaceParts() {
    GameFramework::GameLogicBase** gameLogic = GetCurrentGameLogicSlot();
    delete *gameLogic;
    *gameLogic = nullptr;
    delete hud_;
    hud_ = nullptr;
    delete levelData_;
    levelData_ = nullptr;
}

// Writes nine figures to the log: the registry's construction, an almost empty interval, the
// interface list, the cursor list, the first and second entries of kLoadedLists, its last two
// together, the queueing, and LoadAll. Adding or moving a mark shifts the meaning of the figures
// after it.
void Game::LoadGameData() {
    LoadTimes times;
    gameData_ = std::make_unique<GameData>();
    times.Mark();
    times.Mark();
    gameData_->LoadFromFile(kInterfaceList, true);
    times.Mark();
    gameData_->LoadFromFile(kCursorList, true);
    times.Mark();
    gameData_->LoadFromFile(kLoadedLists[0], true);
    times.Mark();
    gameData_->LoadFromFile(kLoadedLists[1], true);
    times.Mark();
    gameData_->LoadFromFile(kLoadedLists[2], true);
    gameData_->LoadFromFile(kLoadedLists[3], true);
    times.Mark();
    // These lists and the inventory ones are only queued, so both steps must come before LoadAll,
    // which loads what is waiting.
    for (const char* list : kQueuedLists) gameData_->LoadFromFile(list, false);
    LoadInventorySubscreenResources();
    times.Mark();
    gameData_->LoadAll();
    times.Mark();
    CorvaneEngine::LogMessage(CorvaneEngine::ToWideString(times.Text()));
}

void Game::CreateSharedVariables() {
    sharedVariables_ = std::make_unique<SceneTools::SceneVariableManager>();
    // The store treats an empty string as off, as the interface's checks do, so "_survey_build" is
    // switched off here and the other two are on.
    sharedVariables_->SetVariable("_full_build", "1");
    sharedVariables_->SetVariable("_survey_build", "");
    sharedVariables_->SetVariable("_is_collectors_edition", "1");
}

// Created in the game's order and appended in update order.
void Game::CreateHandlers() {
    GameTools::SoundLibrary* sounds = GetSoundLibrary();
    GUITools::GUITextTool* texts = GetTextTool();
    LevelManager* levels = GetGameLevelManager();
    auto* profiles = static_cast<ProfileManager*>(GetProfileManager());
    GUIGameUI* interface = interface_.get();
    GameMainMenu* menu = mainMenu_.get();
    GUIGameCursor* cursor = cursor_.get();

    auto cursorHandler = std::make_unique<GameHandlerGameCursor>(interface, cursor);
    auto exit = std::make_unique<GameHandlerGameExit>(GetEngine(), *sharedVariables_);
    // The game logic handler gets the addresses of the HUD, game logic and level data pointers,
    // not their values, because these parts are created later, during play. The loading handler
    // shares the same level data pointer.
    auto gameLogic = std::make_unique<GameHandlerGameLogic>(levels, profiles, sounds, musicManager_.get(),
                                                            GetFontTool(), texts, gameData_.get(), interface, menu,
                                                            cursor, &hud_, GetCurrentGameLogicSlot(), &levelData_);
    auto loading = std::make_unique<GameHandlerGameLogicLoading>(levels, profiles, &levelData_, menu);
    auto levelMenu = std::make_unique<GameHandlerGameLogicMenu>(*sounds, interface);
    auto interfaceHandler = std::make_unique<GameHandlerGameUI>(interface);
    auto mainMenu = std::make_unique<GameHandlerMainMenu>(*menu);
    auto logos = std::make_unique<GameHandlerLogos>(menu, sounds);
    auto options = std::make_unique<GameHandlerOptions>(*sounds, menu);
    auto profilesHandler = std::make_unique<GameHandlerProfiles>(*profiles, *levels, *texts, *menu);
    auto soundsHandler =
        std::make_unique<GameHandlerSounds>(menu, sharedVariables_.get(), *sounds, musicManager_.get());
    auto credits = std::make_unique<GameHandlerGameCredits>(interface, gameData_.get(), sounds, profiles, texts);
    auto video = std::make_unique<GameHandlerVideo>();
    auto extras = std::make_unique<GameHandlerGameExtras>(profiles, menu, gameData_.get(), sounds, texts, cursor);
    auto moreGames = std::make_unique<GameHandlerMoreGames>(*sharedVariables_);
    auto strategy = std::make_unique<GameHandlerGameStrategy>(interface, texts, cursor);

    // Taken before the move below, which leaves the local pointer null. The handler itself stays
    // at the same address.
    extras_ = extras.get();
    // This sequence, not the creation order above, decides when a handler runs in the frame.
    // Loading stands before the game logic, with which it shares the level data.
    AddHandler(std::move(exit));
    AddHandler(std::move(logos));
    AddHandler(std::move(options));
    AddHandler(std::move(profilesHandler));
    AddHandler(std::move(loading));
    AddHandler(std::move(levelMenu));
    AddHandler(std::move(gameLogic));
    AddHandler(std::move(mainMenu));
    AddHandler(std::move(interfaceHandler));
    AddHandler(std::move(strategy));
    AddHandler(std::move(moreGames));
    AddHandler(std::move(cursorHandler));
    AddHandler(std::move(soundsHandler));
    AddHandler(std::move(credits));
    AddHandler(std::move(video));
    AddHandler(std::move(extras));
}

// The unchecked cast holds because CreateLevelManager makes a LevelManager.
LevelManager* Game::GetGameLevelManager() const { return static_cast<LevelManager*>(GetLevelManager()); }

void Game::GetEngineSettings(CorvaneEngine::EngineSettings& settings) {
    // The base goes first so that its values cannot overwrite the two set below.
    GameBase::GetEngineSettings(settings);
    settings.videoMode = kVideoMode;
    settings.windowIconResource = kWindowIconResource;
}

void Game::SetupGUI() {
    // The window must already exist, as its size is read here.
    const CorvaneEngine::Window& window = *CorvaneEngine::Window::Instance();
    CorvaneEngine::GUIManager::Instance()->SetVirtualResolution(static_cast<float>(window.GetGameWidth()),
                                                                static_cast<float>(window.GetGameHeight()));
}

void Game::LoadGUISounds() {
    const CorvaneEngine::FileManager* files = CorvaneEngine::FileManager::Instance();
    // A missing sound list is skipped, but one that exists and cannot be read ends the program.
    // The sound library loads in either case. The parsed tree is a temporary that lives until
    // AddTo returns.
    if (files != nullptr && files->FileExists(GUISoundList::kPath)) {
        GUISoundList::AddTo(*ParseOrEnd(GUISoundList::kPath), *GetGUISoundManager());
    }
    GetSoundLibrary()->Load();
}

// Runs from the constructor through LoadGameData, so an override in a class derived from Game
// would not be reached by that call.
void Game::LoadInventorySubscreenResources() {
    std::vector<std::string> lists;
    if (!InventorySubscreenList::ReadResourceLists(*ParseOrEnd(InventorySubscreenList::kPath), lists)) {
        CorvaneEngine::RaiseFatalError(InventorySubscreenList::kMissingFolder);
    }
    for (const std::string& list : lists) gameData_->LoadFromFile(list, false);
}

std::unique_ptr<GameFramework::LevelManagerBase> Game::CreateLevelManager() {
    auto levels = std::make_unique<LevelManager>();
    levels->Load();
    return levels;
}

std::unique_ptr<GameFramework::ProfileManagerBase> Game::CreateProfileManager() {
    return std::make_unique<ProfileManager>(GetUserFolder());
}

}  // namespace TheGame
