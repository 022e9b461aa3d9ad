#pragma once

// A place played by its game logic on the HUD's world: the HUD loaded on the fixture profile,
// a level list written by the test (one gameplay, its places below the install folder's
// "data\scenes\<place>\"), a scene per place and per subscreen whose scripts note their calls
// through `Write(text)`, hidden-object item files with the plain list layout, and the
// game-wide and level registries. Frames last 125 ms.

#include <memory>
#include <string>
#include <vector>

#include "engine/core/MessageManager.h"
#include "engine/core/StringUtils.h"
#include "game/play/GameLogic.h"
#include "game/play/hud/HUDManager.h"
#include "game/play/lists/GroupsDisplayList.h"
#include "game/shell/GameData.h"
#include "game/shell/GameLogicData.h"
#include "game/shell/LevelManager.h"
#include "game/shell/MusicManager.h"
#include "tests/game/play/LogLines.h"
#include "tests/game/play/hud/HudWorld.h"
#include "tests/game/play/lists/ListPanelWorld.h"
#include "tests/support/LuaShowFunction.h"

namespace GameTools {
class SoundLibrary;
}

namespace PlaceTest {

using PlayTest::Lines;

// A scene of the given layers whose script is "<file>.lua" beside it when `scripted`.
inline std::string SceneXml(const std::string& root, const std::string& layers, const std::string& scriptFile = "") {
    std::string xml = "<" + root + "><animations/><maps/><layers>" + layers + "</layers>";
    if (!scriptFile.empty()) xml += "<scripts><main file_name=\"" + scriptFile + "\"/></scripts>";
    return xml + "</" + root + ">";
}

// A layer of a white square at x, y.
inline std::string Square(const std::string& name, int x, int y, const std::string& attributes = "") {
    return "<" + name + " shader=\"scene/white\" position=\"" + std::to_string(x) + " " + std::to_string(y) +
           "\" size=\"40 40\" " + attributes + "/>";
}

// A close-up's layers: the veil, the close button in the top right corner, then `layers`.
inline std::string CloseUp(const std::string& layers) {
    return R"(<darkveil shader="scene/white" position="0 0" size="800 600"/>
<close_button type="button" shader="scene/white" position="700 500" size="50 50"/>)" +
           layers;
}

class PlaceWorld : public HudTest::HudWorld, public PlayTest::LogLines {
public:
    PlaceWorld() {
        WriteHud();
        texts = &Texts(R"(<gameplay><ui><items_list>%Items_Left% of %ITEMS_TOTAL%</items_list></ui>
            <map><location_titles><hall>Great Hall</hall></location_titles></map></gameplay>)");
        Write(TheGame::GroupsDisplayList::kListLayout, ListPanelTest::ListLayout(""));
        Write("data\\inventory_scenes\\inventory_subscreens.xml", "<inventory_subscreens/>");
        // The level's registry holds the scene world's materials, as a level's resource list would.
        levelData.LoadFromFile("data\\scene\\resources.xml", true);
    }
    ~PlaceWorld() {
        logic.reset();
        hud.reset();
    }
    PlaceWorld(const PlaceWorld&) = delete;
    PlaceWorld& operator=(const PlaceWorld&) = delete;

    // The level list: `places` are the "level" elements of the one gameplay.
    void WriteLevels(const std::string& places, const std::string& startPlace = "hall") {
        Write("data\\levels\\levels.xml", "<levels><main_game start_place=\"" + startPlace + "\">" + places +
                                              "</main_game><bonus_chapter start_place=\"" + startPlace +
                                              "\"/></levels>");
        levels = std::make_unique<TheGame::LevelManager>();
        levels->Load();
    }

    // A scene file of the place (or subscreen) with a script noting its calls; `functions`
    // is Lua added to the script.
    void WriteScene(const std::string& place, const std::string& name, const std::string& layers,
                    const std::string& functions = "") {
        Write("data\\scenes\\" + place + "\\" + name + ".xml", SceneXml(name, layers, name + ".lua"));
        Write("data\\scenes\\" + place + "\\" + name + ".lua",
              std::string(TestSupport::kLuaShowFunction) + "\nme = '" + name + "'\n" + functions);
    }

    // The hall's hidden-object list of two groups, the lamp and the cup, each found on the
    // layer of its name.
    void WriteLampAndCupList() {
        Write("data\\scenes\\hall\\items.xml", R"(<items><lamp group="lamp" layer_full_name="lamp"/>
            <cup group="cup" layer_full_name="cup"/></items>)");
    }

    // The HUD, made and loaded once as the game-logic screen does.
    TheGame::HUDManager& Hud() {
        if (!hud) {
            // The map starts on the place the profile is in; the HUD world's graph has the hall.
            if (Store().GetVariable("_current_place").empty()) Store().SetVariable("_current_place", "hall");
            hud = std::make_unique<TheGame::HUDManager>(nullptr, nullptr, nullptr, &Resources(), texts,
                                                        world.GUI().GetMiddleLayerWindow(), profile.get());
            hud->Load();
        }
        return *hud;
    }

    // The logic of the place at that index of the gameplay, made as the screen makes it; a
    // test may make a derived logic that reaches the protected members.
    template <typename Logic = TheGame::GameLogic>
    Logic& Make(uint32_t placeIndex = 0) {
        logic.reset();
        Hud();
        auto made =
            std::make_unique<Logic>(levels->GetLevel(0, placeIndex), levels->GetStage(0), nullptr, levels.get(),
                                    soundLibrary, &music, profile.get(), nullptr, &gameData, &levelData, texts,
                                    world.GUI().GetMiddleLayerWindow(), world.GUI().GetFrontLayerWindow(), hud.get());
        Logic& result = *made;
        logic = std::move(made);
        return result;
    }

    // Load steps, one a frame, until loaded; the number of calls it took.
    int Load(int limit = 20) {
        for (int call = 1; call <= limit; ++call) {
            bool done = false;
            Frame([&] { done = logic->LoadStep(); });
            if (done) return call;
        }
        return -1;
    }

    // Makes and loads the place.
    template <typename Logic = TheGame::GameLogic>
    Logic& Enter(uint32_t placeIndex = 0) {
        Logic& made = Make<Logic>(placeIndex);
        Load();
        return made;
    }

    void Leave() {
        logic.reset();
        Collect();
    }

    // A frame of play with the left button pressed at the point (GUI units, y up).
    void ClickAt(int x, int y, const std::function<void()>& after = {}) {
        world.Input().MouseMotion(x, 599 - y);
        Frame([] {});
        world.Input().MouseButton(SDL_BUTTON_LEFT, true, x, 599 - y);
        Frame([&] {
            logic->Update();
            if (after) after();
        });
        world.Input().MouseButton(SDL_BUTTON_LEFT, false, x, 599 - y);
    }

    void Frame(const std::function<void()>& work) {
        world.Frame(125, work);
        Collect();
    }
    // Frames of play.
    void Play(int count = 1) {
        for (int i = 0; i < count; ++i) Frame([&] { logic->Update(); });
    }

    SceneTools::SceneVariableManager& Store() { return profile->GetGameplayState(); }
    std::string Var(const std::string& name) { return Store().GetVariable(name); }

    GUITools::GUITextTool* texts = nullptr;
    // The place's sounds; none unless a test gives a library.
    GameTools::SoundLibrary* soundLibrary = nullptr;
    std::unique_ptr<TheGame::LevelManager> levels;
    TheGame::GameData gameData;
    TheGame::GameLogicData levelData;
    TheGame::MusicManager music;
    std::unique_ptr<TheGame::HUDManager> hud;
    std::unique_ptr<TheGame::GameLogic> logic;
};

}  // namespace PlaceTest
