#pragma once

// The loading and level screens on the scene player world with a stand-in place: a level
// list of two gameplays ("hall" with one resource list and "cellar"; the bonus chapter's
// "attic"), a small interface scene with the five parent layers and the menu button, the
// main menu on the shared store, a profile list in the install folder's "user" folder with
// the sample's quest files, and a maker whose places load in a given number of stages and
// write what happens to them into a journal; the custom cursor under the cursor layer.

#include <SDL.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "framework/GameLogicBase.h"
#include "game/shell/GUIGameUI.h"
#include "game/shell/GameHandlerGameLogic.h"
#include "game/shell/GameHandlerGameLogicLoading.h"
#include "game/shell/GameLogicData.h"
#include "game/shell/GameLogicMaker.h"
#include "game/shell/HUDManagerBase.h"
#include "game/shell/LevelManager.h"
#include "game/shell/PlaceGameLogic.h"
#include "game/shell/Profile.h"
#include "game/shell/ProfileManager.h"
#include "tests/game/shell/InterfaceWorld.h"
#include "tests/game/shell/ScreensWorld.h"

namespace ShellTest {

using Journal = std::vector<std::string>;

class StandInPlace : public TheGame::PlaceGameLogic {
public:
    StandInPlace(GameFramework::LevelRecord* place, std::string name, int loadStages, Journal& journal)
        : PlaceGameLogic(nullptr, place), name_(std::move(name)), stagesLeft_(loadStages), journal_(journal) {
        // Uses the member, because the parameter has been moved from by now.
        journal_.push_back("create " + name_);
    }
    ~StandInPlace() override { journal_.push_back("delete " + name_); }

    // Counts down once per call: with 3 stages the calls leave 2, 1 and 0, and the third returns
    // true. A count of 1 or less is finished at the first call.
    bool LoadStep() override { return --stagesLeft_ <= 0; }
    void Update() override { journal_.push_back("update " + name_); }

private:
    std::string name_;
    int stagesLeft_;
    // The destructor writes here too, so the journal has to outlive the place.
    Journal& journal_;
};

class StandInHUD : public TheGame::HUDManagerBase {
public:
    explicit StandInHUD(Journal& journal) : journal_(journal) { journal_.push_back("create hud"); }
    ~StandInHUD() override { journal_.push_back("delete hud"); }
    void Load() override { journal_.push_back("load hud"); }

private:
    Journal& journal_;
};

class StandInMaker : public TheGame::GameLogicMaker {
public:
    StandInMaker(Journal& journal, int& loadStages) : journal_(journal), loadStages_(loadStages) {}

    std::unique_ptr<TheGame::HUDManagerBase> CreateHUD(const TheGame::GameLogicParts&) override {
        return std::make_unique<StandInHUD>(journal_);
    }
    std::unique_ptr<TheGame::PlaceGameLogic> CreateGameLogic(const TheGame::GameLogicParts& parts) override {
        // Kept so that tests can check which place and windows the level screen passed.
        lastParts = parts;
        // A null attribute must not reach std::string, so a place without a name gets an empty
        // one.
        const char* name = parts.place->element->GetAttribute("place");
        return std::make_unique<StandInPlace>(parts.place, name != nullptr ? name : "", loadStages_, journal_);
    }

    TheGame::GameLogicParts lastParts;

private:
    Journal& journal_;
    // A reference, so a test may change the world's loadStages, and places created from then on
    // use the new number.
    int& loadStages_;
};

// Positions as the tests use them: "hall" is 0, 0, "cellar" is 0, 1 and "attic" is 1, 0. Only
// "hall" has resources to queue.
inline const std::string kLevels = R"(<levels>
  <main start_place="hall">
    <place place="hall"><resources><list file_name="data\levels\hall_resources.xml"/></resources></place>
    <place place="cellar"/>
  </main>
  <bonus start_place="attic"><place place="attic"/></bonus>
</levels>)";

inline const std::string kInterfaceScene = R"(<gui_loaded>
  <layers>
    <window_game_logic_bottom/><window_game_logic_upper/><window_cursor/><window_main_menu_bottom/><window_credits/>
  </layers><maps/>
</gui_loaded>)";

class LevelScreensWorld : public ScreensWorld {
public:
    LevelScreensWorld() {
        Write("data\\levels\\levels.xml", kLevels);
        Write("data\\levels\\hall_resources.xml", R"(<resources><hall>
            <shader name="white" texture_name="data\scene\white"/>
            <shader name="checker" texture_name="data\scene\checker"/></hall></resources>)");
        Write("data\\ui\\gui_loaded.xml", kInterfaceScene);
        CopySampleQuestFiles();
        world.Resources();
        // The level list has to be written before this call reads it.
        levels.Load();
        profiles = std::make_unique<TheGame::ProfileManager>(TestSupport::EnginePath(world.Install() / "user"));
        menu = MakeMenu(profiles.get());
        interface = std::make_unique<TheGame::GUIGameUI>(nullptr, &store, nullptr, profiles.get(), &world.Resources());
        Write("data\\cursors\\cursors.xml", kCursorList);
        Write("data\\cursors\\resources.xml", kCursorResources);
        world.Resources().LoadFromFile("data\\cursors\\resources.xml", true);
        // Needs the interface to exist already, since the cursor is placed in that interface's
        // cursor window.
        cursor = std::make_unique<TheGame::GUIGameCursor>(&world.Resources(), interface->GetCursorWindow());
        cursor->LoadTextures();
        auto maker = std::make_unique<StandInMaker>(journal, loadStages);
        // The plain pointer is taken before ownership moves to Install; the tests read lastParts
        // through it.
        standInMaker = maker.get();
        TheGame::GameLogicMaker::Install(std::move(maker));
        loading =
            std::make_unique<TheGame::GameHandlerGameLogicLoading>(&levels, profiles.get(), &levelData, menu.get());
        logic = std::make_unique<TheGame::GameHandlerGameLogic>(&levels, profiles.get(), nullptr, nullptr, nullptr,
                                                                nullptr, nullptr, interface.get(), menu.get(),
                                                                cursor.get(), &hud, &currentLogic, &levelData);
    }
    // As the game object does at exit.
    ~LevelScreensWorld() {
        // The handlers go first, because they hold plain pointers to nearly everything below. The
        // place and the HUD still write their "delete" lines here, which works because the journal
        // is a member and outlives this body.
        logic.reset();
        loading.reset();
        TheGame::GameLogicMaker::Install(nullptr);
        delete currentLogic;
        delete hud;
        delete levelData;
        cursor.reset();
        interface.reset();
        menu.reset();
        profiles.reset();
    }

    TheGame::Profile& MakeProfile() {
        auto* profile = static_cast<TheGame::Profile*>(profiles->CreateProfile(u"Tester"));
        // Without this step the profile would exist but not be active, and the screens would
        // report that there is none.
        profiles->SetCurrentProfile(profile);
        return *profile;
    }

    // Frames of the two screens in the game's order.
    void Frames(int count) {
        // Loading runs first, so a state it sets is seen by the level screen in the same frame.
        ScenePlayerWorld::Frames(count, [&] {
            loading->Update();
            logic->Update();
        });
    }
    void Request(const char* name, const char* value) { store.SetVariable(name, value); }
    std::string Variable(const char* name) const { return store.GetVariable(name); }
    // The unchecked cast holds because the places come from the maker, which returns
    // PlaceGameLogic objects. With no place the result is null.
    TheGame::PlaceGameLogic* Current() const { return static_cast<TheGame::PlaceGameLogic*>(currentLogic); }
    // The place's journal from the mark on.
    Journal Since(size_t mark) const { return Journal(journal.begin() + static_cast<long>(mark), journal.end()); }

    TheGame::LevelManager levels;
    std::unique_ptr<TheGame::ProfileManager> profiles;
    std::unique_ptr<TheGame::GameMainMenu> menu;
    std::unique_ptr<TheGame::GUIGameUI> interface;
    std::unique_ptr<TheGame::GUIGameCursor> cursor;
    // These three are bare owning pointers because the handlers replace the objects through the
    // pointers' addresses. Null means there is none, and deleting null in the destructor does
    // nothing.
    TheGame::GameLogicData* levelData = nullptr;
    TheGame::HUDManagerBase* hud = nullptr;
    GameFramework::GameLogicBase* currentLogic = nullptr;
    Journal journal;
    int loadStages = 3;
    StandInMaker* standInMaker = nullptr;
    std::unique_ptr<TheGame::GameHandlerGameLogicLoading> loading;
    std::unique_ptr<TheGame::GameHandlerGameLogic> logic;

private:
    void CopySampleQuestFiles() const {
        const std::filesystem::path hints =
            std::filesystem::path(CORVANE_SOURCE_DIR) / "sample" / "data" / "hint_system";
        // copy_file does not create folders, so the target folder must be there first. It also
        // fails on an existing file, so this runs once per install folder.
        std::filesystem::create_directories(world.Install() / "data" / "hint_system");
        for (const auto& entry : std::filesystem::directory_iterator(hints)) {
            std::filesystem::copy_file(entry.path(),
                                       world.Install() / "data" / "hint_system" / entry.path().filename());
        }
    }
};

}  // namespace ShellTest
