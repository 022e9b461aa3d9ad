/*
 * Runs the real game in a driver process and answers commands from a pipe with forked copies of
 * it, which either leave a place, and so save it, or open a chest and play on until killed.
 * PlaceLoop starts the game when constructed, plays into a place and reports what it found; then
 * it repeats: read a command, fork, report the child's pid, wait, report its status. The parent
 * runs no frame between forks, so the copies begin from the same memory while sharing one set of
 * files on disk. ExpectedSave repeats the saver's rules on plain values, so the two have to change
 * together.
 */
#include "tests/game/PlaceLoopDriver.h"

#include <SDL_mouse.h>
#include <SDL_scancode.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <memory>

extern "C" {
#include <lauxlib.h>
}

#include "engine/core/MessageManager.h"
#include "engine/gui/GUIWindow.h"
#include "game/play/GameLogic.h"
#include "game/play/PlayGameLogicMaker.h"
#include "game/play/hud/HUDManager.h"
#include "game/play/inventory/GiveItemPopUpWindow.h"
#include "game/play/inventory/Inventory.h"
#include "game/shell/Game.h"
#include "game/shell/GameLoader.h"
#include "game/shell/GameLogicMaker.h"
#include "game/shell/GameMainMenu.h"
#include "particles/CEmberRandom.h"
#include "platform/system/ManualClock.h"
#include "platform/system/Utf8.h"
#include "platform/window/EventInjector.h"
#include "quest/inventory/InventoryBase.h"
#include "scene/SceneLayer.h"
#include "scene/ScenePlayer.h"
#include "scene/SceneScriptManager.h"
#include "scene/SceneVariableManager.h"
#include "tests/engine/EngineTestSupport.h"
#include "tests/game/TypedLetters.h"
#include "tests/support/ReportingChild.h"
#include "tests/support/ScopedEnv.h"
#include "tools/LuaScript.h"
#include "tools/ScriptWatchdog.h"

namespace KillRun {

namespace {

// Window positions are in game units with y pointing up, injected mouse events in client pixels
// with y pointing down; MoveTo converts.
constexpr float kGameWidth = 1366.0f, kGameHeight = 768.0f;
constexpr float kClientWidth = 924.0f, kClientHeight = 518.0f;
constexpr uint32_t kFrameMs = 16;
constexpr int kPlaceLoadFrames = 2000;
constexpr int kLeaveFrames = 200;
constexpr int kPopUpFrames = 600;
using PlaceGameLogicPointer = const void*;

// Exit codes of a driver that could not go on.
constexpr int kFatalError = 7;
// Stop exits with this for whatever reason it is given, not only for a missing place.
constexpr int kNoPlace = 8;

// The game in the run's folders, on the manual clock, with input injected into its window.
class PlaceLoop {
public:
    // The member initialisers come first, so the environment and the manual clock are already the
    // run's when the body creates the game. The folders and start files also have to be there
    // before CreateGame.
    PlaceLoop(const RunFolders& folders, int reportFd)
        : folders_(folders),
          reportFd_(reportFd),
          dataHome_("XDG_DATA_HOME", folders.DataHome().string()),
          configHome_("XDG_CONFIG_HOME", folders.ConfigHome().string()),
          machineConfig_("XDG_CONFIG_DIRS", (folders.root / "etc").string()),
          runtime_("XDG_RUNTIME_DIR", folders.RuntimeFolder().string()),
          home_("HOME", folders.Home().string()),
          // No sound device: the engine runs silently and without audio threads, so that the
          // savers forked from it hold no lock another thread took.
          audioDriver_("SDL_AUDIODRIVER", "none") {
        for (const fs::path& folder :
             {folders.RuntimeFolder(), folders.Home(), folders.FatalErrors(), folders.UserFolder()}) {
            fs::create_directories(folder);
        }
        CorvaneEngine::MessageManager::SetFatalErrorFolder(TestSupport::EnginePath(folders.FatalErrors()));
        WriteStartFiles();
        EmberParticles::CEmberRandom::Instance().ResetForTesting(1235);
        TheGame::GameLogicMaker::Install(std::make_unique<TheGame::PlayGameLogicMaker>());
        clock_.SetAutoStep(1);
        loader_ = std::make_unique<TheGame::GameLoader>("");
        game_ = static_cast<TheGame::Game*>(loader_->CreateGame());
        ExitOnErrors();
        // From here on the clock is moved by Frames, 16 ms before each frame.
        clock_.SetAutoStep(0);
        input_.emplace(TestSupport::InjectorForEngineWindow());
    }

    // Reports the saved generation (0 when the variable is empty), the place and whether it has a
    // script, in the order in which the test reads them. The test answers with the number of found
    // list items, which has to arrive before the first generation.
    [[noreturn]] void Run(int commandFd) {
        StartPlaying();
        // A fork copies only the calling thread, so a lock held by another one at that moment
        // would stay locked in the child.
        if (ThreadCount() != 1) Stop("the game runs more than one thread");
        const std::string generation = Place()->GetVariables()->GetVariable(kRoundVariable);
        TestSupport::Report(reportFd_, generation.empty() ? 0 : static_cast<uint32_t>(std::stoul(generation)));
        TestSupport::Report(reportFd_, Place()->GetPlaceName() == "moor_gate" ? kMoorGate : kFerryHouse);
        TestSupport::Report(reportFd_, ScriptState(*Place()) != nullptr ? 1 : 0);
        if (read(commandFd, &foundItems_, sizeof(foundItems_)) != sizeof(foundItems_)) _exit(0);
        for (uint32_t generation = 0; read(commandFd, &generation, sizeof(generation)) == sizeof(generation);) {
            if (generation == kStop) break;
            const pid_t saver = fork();
            if (saver == 0) SaveAndLeave(generation);
            // Sent before the wait, because the test needs the pid to kill the saver in the middle
            // of its save.
            TestSupport::Report(reportFd_, static_cast<uint32_t>(saver));
            int status = 0;
            waitpid(saver, &status, 0);
            // The raw wait status, which the test takes apart with WIFEXITED and its kin: 0 for a
            // finished saver, 9 for one ended by SIGKILL. As it is sent after waitpid, the saver
            // no longer writes when the test reads the disk.
            TestSupport::Report(reportFd_, static_cast<uint32_t>(status));
        }
        _exit(0);
    }

    // A start in the moor gate finishes that place first; one that continues in the ferry house
    // goes straight to the key. Either way the key is taken before the first fork, so every player
    // starts with it in the bar.
    [[noreturn]] void RunChest(int commandFd) {
        StartPlaying();
        if (ThreadCount() != 1) Stop("the game runs more than one thread");
        if (Place()->GetPlaceName() == "moor_gate") FinishTheMoorGate();
        // Place() is null while one place gives way to the next, so it is tested before the name
        // is read.
        if (!FramesUntil([&] { return Place() != nullptr && Place()->GetPlaceName() == "ferry_house"; },
                         kPlaceLoadFrames)) {
            Stop("the ferry house was not reached");
        }
        TestSupport::Report(reportFd_, TakeTheKey() ? 1 : 0);
        // The value is only compared with kStop; any other number asks for one more player.
        for (uint32_t command = 0; read(commandFd, &command, sizeof(command)) == sizeof(command);) {
            if (command == kStop) break;
            const pid_t player = fork();
            if (player == 0) OpenTheChestAndPlayOn();
            // The player writes kChestOpened to the same pipe, so the two numbers can arrive in
            // either order and the reader has to tell them apart.
            TestSupport::Report(reportFd_, static_cast<uint32_t>(player));
            int status = 0;
            waitpid(player, &status, 0);
            TestSupport::Report(reportFd_, static_cast<uint32_t>(status));
        }
        _exit(0);
    }

private:
    // The registry file is written anew at each start, but an ini that exists is kept, so a later
    // start over the same folders finds its settings as they were left.
    void WriteStartFiles() const {
        const fs::path registry = folders_.ConfigHome() / "Brantwell Games";
        fs::create_directories(registry);
        std::ofstream(registry / "Quillmoor 5 CE.registry", std::ios::trunc)
            << "SOFTWARE\\Brantwell Games\\Quillmoor 5 CE\\InstallPath="
            << (fs::path(CORVANE_BINARY_DIR) / "install").string() << "\n";
        const fs::path ini = folders_.UserFolder() / "Quillmoor 5 CE.ini";
        if (!fs::exists(ini)) std::ofstream(ini) << "v_fullscreen 0\r\n";
    }

    std::string Variable(const std::string& name) const { return game_->GetSharedVariables()->GetVariable(name); }

    // In a forked copy this ends just the copy; the parent then reports its status as 8 << 8,
    // which is 2048.
    [[noreturn]] static void Stop(const char* reason) {
        std::fprintf(stderr, "driver: %s\n", reason);
        _exit(kNoPlace);
    }

    // Error lines are shown (they mark gaps of the sample, which the playthrough checks);
    // a fatal error ends the driver.
    void ExitOnErrors() const {
        for (const auto& message : CorvaneEngine::MessageManager::Instance()->GetMessages()) {
            // Kinds are compared as ordered values: those below kError are passed over, and from
            // kFatal upwards the process ends once the line is printed.
            if (message.kind < CorvaneEngine::MessageManager::kError) continue;
            std::fprintf(stderr, "driver: error in the log: %s\n", Platform::ToUtf8(message.text).c_str());
            if (message.kind >= CorvaneEngine::MessageManager::kFatal) _exit(kFatalError);
        }
    }
    void Frames(int count) {
        for (int frame = 0; frame < count; ++frame) {
            clock_.Advance(kFrameMs);
            game_->Frame();
            ExitOnErrors();
        }
    }
    template <typename Condition>
    bool FramesUntil(Condition condition, int limit) {
        // The condition is tested before each frame, so one that already holds costs no frame, and
        // again after the last, so a change made in the final frame still counts.
        for (int frame = 0; frame < limit && !condition(); ++frame) Frames(1);
        return condition();
    }

    void MoveTo(float x, float y) {
        // The point (683, 700) becomes pixel (462, 46): 683 * 924 / 1366 is 462, and (768 - 700) *
        // 518 / 768 is about 45.9, which rounds up.
        pointerX_ = static_cast<int32_t>(std::lround(x * kClientWidth / kGameWidth));
        pointerY_ = static_cast<int32_t>(std::lround((kGameHeight - y) * kClientHeight / kGameHeight));
        input_->MouseMotion(pointerX_, pointerY_);
    }
    void ClickAt(float x, float y) {
        // Motion, press and release are each followed by a frame, so that the game meets them one
        // after the other and not all in one frame.
        MoveTo(x, y);
        Frames(1);
        input_->MouseButton(SDL_BUTTON_LEFT, true, pointerX_, pointerY_);
        Frames(1);
        input_->MouseButton(SDL_BUTTON_LEFT, false, pointerX_, pointerY_);
        Frames(2);
    }
    void ClickAt(const CorvaneEngine::Vector2& point) { ClickAt(point.x, point.y); }
    static CorvaneEngine::Vector2 Middle(const CorvaneEngine::GUIWindow& window) {
        const CorvaneEngine::Vector2 corner = window.GetAbsolutePosition();
        return {corner.x + window.GetSize().x / 2.0f, corner.y + window.GetSize().y / 2.0f};
    }
    // The middle of a layer of the scene on screen in the place; none when it has no such layer.
    std::optional<CorvaneEngine::Vector2> PlaceLayerMiddle(const std::string& name) const {
        if (Place() == nullptr) return std::nullopt;
        SceneTools::SceneLayer* layer = Place()->GetActivePlayer()->GetLayer(name);
        if (layer == nullptr) return std::nullopt;
        return Middle(*layer->GetWindow());
    }
    void ClickMenuLayer(const std::string& path) {
        const CorvaneEngine::GUIWindow* window = game_->GetMainMenu()->FindLayerWindow(path);
        if (window == nullptr) Stop("no such menu layer");
        ClickAt(Middle(*window));
    }
    void Type(const std::string& letters) {
        GameRunTest::TypeLetters(*input_, letters, [this](int count) { Frames(count); });
    }

    // Logos skipped by clicks; a new profile and "New game" when there is none (casual in the
    // difficulty window it opens), else "Continue"; then frames until the place has loaded.
    void StartPlaying() {
        // At most four clicks, each with up to 120 frames, or 1920 ms on the game's clock, for the
        // menu to come up. The loop ends early once the variable is set.
        for (int click = 0; click < 4 && Variable("_activate_main_menu").empty(); ++click) {
            ClickAt(10.0f, 10.0f);
            FramesUntil([&] { return !Variable("_activate_main_menu").empty(); }, 120);
        }
        Frames(30);
        if (Variable("_engine_track_welcome") == "track") {
            Type("Pia");
            ClickMenuLayer("window_welcome/controls/button_ok");
            Frames(30);
            ClickMenuLayer("window_main_menu/controls/button_new_game");
            Frames(20);
            ClickMenuLayer("window_difficulty/controls/button_casual");
        } else {
            ClickMenuLayer("window_main_menu/controls/button_continue");
        }
        if (!FramesUntil([&] { return Place() != nullptr; }, kPlaceLoadFrames)) Stop("the start reached no place");
    }

    // The script watchdog's thread takes no lock a forked copy could need (ScriptWatchdog).
    static int ThreadCount() {
        // Linux keeps one entry per thread in this folder, the main thread's included, so a game
        // fit for forking gives 1.
        int count = 0;
        for (const fs::directory_entry& task : fs::directory_iterator("/proc/self/task")) {
            std::string name;
            std::getline(std::ifstream(task.path() / "comm"), name);
            if (name != GameTools::ScriptWatchdog::kThreadName) ++count;
        }
        return count;
    }

    // The loaded place, or null while none is loaded.
    TheGame::GameLogic* Place() const {
        // The slot may hold a game logic of another kind, for which the cast gives null, or a
        // place that is still loading. Its content changes with the place, so callers ask again
        // after running frames instead of keeping the pointer.
        auto* place = dynamic_cast<TheGame::GameLogic*>(*game_->GetCurrentGameLogicSlot());
        return place != nullptr && place->IsLoaded() && Variable("_engine_game_logic_state") == "game" ? place
                                                                                                       : nullptr;
    }

    TheGame::HUDManager& Hud() const { return *static_cast<TheGame::HUDManager*>(*game_->GetHUDSlot()); }

    // In the forked saver: stamps the generation into what the place saves, then leaves
    // for the other place and runs frames until the place's game logic, and with it its
    // save, is gone.
    [[noreturn]] void SaveAndLeave(uint32_t generation) {
        TheGame::GameLogic* place = Place();
        if (place == nullptr) Stop("no place loaded");
        const std::string name = place->GetPlaceName();
        SceneTools::SceneVariableManager& variables = *place->GetVariables();
        // The generation marks several records at once, so that a mix of two saves shows. In the
        // moor gate, generation 7 writes 7 to the variable and the script storage, carries the
        // coin and finds one more item; generation 8 writes 8, carries no coin and finds nothing.
        variables.SetVariable(kRoundVariable, std::to_string(generation));
        SetStorage(*place, generation);
        Ostrel::InventoryBase& inventory = *Hud().inventory;
        // The parity sets the final state, not a change, so the coin is added only when absent and
        // removed only when present.
        const bool carried = inventory.FindItem(kCarriedItem) != nullptr;
        if (generation % 2 == 1 && !carried) Hud().inventory->AddItem(kCarriedItem);
        if (generation % 2 == 0 && carried) Hud().inventory->RemoveItem(kCarriedItem);
        // Items are found in the order of kListItems, so the count of found ones is also the index
        // of the next. With the whole list found there is nothing to collect.
        if (name == "moor_gate" && generation % 2 == 1 && foundItems_ < std::size(kListItems)) {
            variables.SetVariable("_collect_ho_item", kListItems[foundItems_]);
        }
        Frames(2);
        variables.SetVariable("_go_to_place", name == "moor_gate" ? "ferry_house" : "moor_gate");
        // Kept only as an address to compare; the object behind it may be gone by the time the
        // slot changes.
        const PlaceGameLogicPointer leaving = place;
        if (!FramesUntil([&] { return *game_->GetCurrentGameLogicSlot() != leaving; }, kLeaveFrames)) {
            Stop("the place was not left");
        }
        // Leaves without destructors or exit handlers, so the copy does not shut down a game whose
        // open descriptors it shares with the parent.
        _exit(0);
    }

    // The moor gate as a player leaves it finished: the first list's objects found, the
    // place's completion variables as its last list leaves them, then the way to the ferry
    // house.
    void FinishTheMoorGate() {
        SceneTools::SceneVariableManager& variables = *Place()->GetVariables();
        // The variable holds one name at a time, so frames run between the items; without them
        // each write would replace the one before.
        for (const char* item : kListItems) {
            variables.SetVariable("_collect_ho_item", item);
            Frames(2);
        }
        variables.SetVariable("_hidden_completed-moor_gate", "1");
        variables.SetVariable("_all_items_collected_on-moor_gate", "1");
        variables.SetVariable("_item_name_after_hidden_completed", "key");
        variables.SetVariable("_go_to_place", "ferry_house");
    }

    // The key handed over by pop-up, whose button sends it to the bar; whether it came so.
    bool TakeTheKey() {
        TheGame::Inventory& inventory = *Hud().inventory;
        // A pop-up that does not open gives false, which RunChest reports as 0. The later failures
        // call Stop instead, and the test then finds the pipe closed without a report.
        if (!FramesUntil([&] { return inventory.GetPopUp().IsOpen(); }, kPopUpFrames)) return false;
        Frames(40);
        SceneTools::SceneLayer* close =
            inventory.GetScene().GetLayer("give_item_pop_up/window/background/close_button");
        if (close == nullptr) Stop("the pop-up has no close button");
        ClickAt(Middle(*close->GetWindow()));
        if (!FramesUntil([&] { return !inventory.GetPopUp().IsOpen() && inventory.FindItem("key") != nullptr; },
                         kPopUpFrames)) {
            Stop("the key did not reach the bar");
        }
        Frames(120);
        return true;
    }

    // In the forked player: the key taken from the bar onto the chest, which opens; then
    // clicks on what the ferry house offers, over and over, until the test kills the player.
    [[noreturn]] void OpenTheChestAndPlayOn() {
        TheGame::Inventory& inventory = *Hud().inventory;
        ClickAt(inventory.GetItemSlotCenter("key"));
        const CorvaneEngine::Vector2 chest = *PlaceLayerMiddle("chest");
        MoveTo(chest.x, chest.y);
        Frames(20);
        ClickAt(chest);
        // The key's leaving the inventory is taken as the sign that the chest has opened, so the
        // report waits for it.
        if (!FramesUntil([&] { return inventory.FindItem("key") == nullptr; }, kPopUpFrames))
            Stop("the chest stayed shut");
        TestSupport::Report(reportFd_, kChestOpened);
        // Has no way out of its own. The parent sits in waitpid meanwhile and reads no command,
        // not even kStop, until the player is dead.
        for (;;) {
            for (const char* layer : {"ferryman", "boat", "shelf", "close_button"}) {
                // A layer that the scene on screen lacks is passed over, so the loop need not know
                // which scene is open.
                if (const auto middle = PlaceLayerMiddle(layer)) ClickAt(*middle);
                Frames(30);
                ClickAt(683.0f, 700.0f);
                Frames(30);
            }
        }
    }

    // The Lua state of the place's main script, where `_storage` is; null without scripts.
    static lua_State* ScriptState(TheGame::GameLogic& place) {
        // Run's third report and SetStorage both rest on this test, so the test program expects a
        // storage stamp exactly where one is written.
        SceneTools::SceneScriptManager* scripts = place.GetMainPlayer()->GetScriptManager();
        if (scripts == nullptr || scripts->GetScripts().empty()) return nullptr;
        return scripts->GetScripts().begin()->second->GetState();
    }

    static void SetStorage(TheGame::GameLogic& place, uint32_t round) {
        lua_State* state = ScriptState(place);
        if (state == nullptr) return;
        // The key is put after a dot in Lua source, so it has to be a valid Lua name. The test
        // reads the number back as a float, which is exact for whole numbers up to 16777216.
        const std::string chunk = std::string("_storage.") + kRoundKey + " = " + std::to_string(round);
        if (luaL_dostring(state, chunk.c_str()) != 0) Stop("the storage could not be set");
    }

    RunFolders folders_;
    int reportFd_;
    TestSupport::ScopedEnv dataHome_, configHome_, machineConfig_, runtime_, home_, audioDriver_;
    Platform::ManualClock clock_;
    Platform::ScopedClock scopedClock_{clock_};
    std::unique_ptr<TheGame::GameLoader> loader_;
    TheGame::Game* game_ = nullptr;
    std::optional<Platform::EventInjector> input_;
    // Received once, before the first fork, and not raised after a save: the parent's memory, from
    // which each saver is copied, still has the items as loaded.
    uint32_t foundItems_ = 0;  // of the first list, as the started game loaded them
    int32_t pointerX_ = 0, pointerY_ = 0;
};

}  // namespace

// A mixed save is recognised only through the fields compared here, so a stamp left out would let
// a mix in it pass unseen.
bool SavedStamps::operator==(const SavedStamps& other) const {
    return generation == other.generation && carriesCoin == other.carriesCoin && foundItems == other.foundItems &&
           moorGateStorage == other.moorGateStorage && ferryHouseStorage == other.ferryHouseStorage;
}

std::string SavedStamps::Describe() const {
    // An absent storage value prints as a dash, which keeps it apart from a stored 0: "7/-" is a
    // moor gate stamp of 7 and none for the ferry house.
    auto stored = [](const std::optional<uint32_t>& value) { return value ? std::to_string(*value) : "-"; };
    return "generation " + std::to_string(generation) + ", coin " + (carriesCoin ? "yes" : "no") + ", found " +
           std::to_string(foundItems) + ", storage " + stored(moorGateStorage) + "/" + stored(ferryHouseStorage);
}

// Built on the state at the game's start, not on the last save, because each saver is a copy of
// that started game. With 2 items found at the start and a longer list, generations 1, 2 and 3
// give 3, 2 and 3 found, not a growing count. The storage of the place that is not being left
// stays as it was.
SavedStamps ExpectedSave(const SavedStamps& start, const std::string& place, bool hasScripts, uint32_t generation) {
    SavedStamps save = start;
    save.generation = generation;
    save.carriesCoin = generation % 2 == 1;
    if (place == "moor_gate") {
        if (hasScripts) save.moorGateStorage = generation;
        // The cap matches the saver's own bound check: with the full list found, an odd generation
        // adds nothing.
        if (generation % 2 == 1) save.foundItems = std::min<uint32_t>(start.foundItems + 1, std::size(kListItems));
    } else {
        if (hasScripts) save.ferryHouseStorage = generation;
    }
    return save;
}

// Meant for a process of its own: it changes the environment and installs the game logic, and Run
// ends in _exit, so control does not return to the caller.
void RunForkingDriver(const RunFolders& folders, int reportFd, int commandFd) {
    PlaceLoop loop(folders, reportFd);
    loop.Run(commandFd);
}

// Takes the same arguments as RunForkingDriver, so that the test can pass either one as its
// driver's main function.
void RunChestDriver(const RunFolders& folders, int reportFd, int commandFd) {
    PlaceLoop loop(folders, reportFd);
    loop.RunChest(commandFd);
}

}  // namespace KillRun
