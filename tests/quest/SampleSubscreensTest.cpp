// The sample's close-up and mini-game entries, read from its sources (the build copies
// them unchanged) with the subscreen manager and the mini-games manager.
#include <SDL.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "quest/Subscreen.h"
#include "quest/SubscreenManager.h"
#include "quest/minigames/MiniGameBase.h"
#include "quest/minigames/MiniGamesFactoryBase.h"
#include "quest/minigames/MiniGamesManager.h"
#include "scene/SceneLayer.h"
#include "scene/ScenePlayer.h"
#include "tests/quest/PlaceScenes.h"
#include "tests/quest/QuestTestSupport.h"
#include "tools/GUITextTool.h"

namespace {

namespace fs = std::filesystem;
using Node = GameTools::XMLNode<char>;

// The root comes from a compile-time macro, so the sample is read from the source tree whatever
// folder the test is started in.
const fs::path kSampleData = fs::path(CORVANE_SOURCE_DIR) / "sample" / "data";

// The place element of levels.xml whose "place" is the name.
Node* FindPlace(Node& levels, const std::string& name) {
    // Places lie two levels down, root to stage to place. A child without a "place" attribute is
    // stepped over, and the first match wins when a name occurs twice.
    for (size_t s = 0; s < levels.GetChildCount(); ++s) {
        Node* stage = levels.GetChild(s);
        for (size_t p = 0; p < stage->GetChildCount(); ++p) {
            const char* place = stage->GetChild(p)->GetAttribute("place");
            if (place != nullptr && place == name) return stage->GetChild(p);
        }
    }
    // The result points into the given tree or is null, so callers assert on it before they use
    // it.
    return nullptr;
}

// Stands in for the real mini-games: it notes the type it is asked for and hands back a plain base
// game, so a test can see what the manager requested.
class SampleFactory : public Ostrel::MiniGamesFactoryBase {
public:
    std::unique_ptr<Ostrel::MiniGameBase> Create(const std::string& type,
                                                 const Ostrel::MiniGameContext& context) override {
        types.push_back(type);
        return std::make_unique<Ostrel::MiniGameBase>(context);
    }
    std::vector<std::string> types;
};

class SampleSubscreensTest : public ::testing::Test {
protected:
    // Copies the sample's files to the same relative paths in the test world's data folder, where
    // the "data\\scenes\\" prefix given to the manager leads.
    SampleSubscreensTest() {
        for (const char* file :
             {"scenes/ferry_house/ferry_shelf.xml", "scenes/ferry_house/ferry_shelf.lua", "texts/texts.xml"}) {
            const std::string text = TestSupport::ReadFileBytes(kSampleData / file);
            // A fatal assertion cannot be used in a constructor, so a missing file is noted here
            // and the test body still runs.
            EXPECT_FALSE(text.empty()) << file;
            Authoring::WriteFile(world_.world.Install() / "data" / file, text);
        }
        // The common materials, drawn with the test world's white picture.
        world_.Write("data\\scenes\\common\\resources.xml", R"(<resources><common>
            <shader name="white" texture_name="data\scene\white" alpha_blend="1"/></common></resources>)");
        world_.world.Resources().LoadFromFile("data\\scenes\\common\\resources.xml", true);
        const std::string levels = TestSupport::ReadFileBytes(kSampleData / "levels" / "levels.xml");
        levels_ = SceneTest::SceneWorld::Parse(levels);
    }

    // Must stay the first member: the three references below bind to parts of it, and members are
    // initialised in the order of declaration.
    QuestTest::PlaceScenes scenes_;
    SceneTest::ScenePlayerWorld& world_ = scenes_.world;
    SceneTools::SceneVariableManager& variables_ = scenes_.variables;
    SceneTools::ScenePlayersGroup& group_ = scenes_.group;
    std::unique_ptr<Node> levels_;
};

TEST_F(SampleSubscreensTest, TheFerryShelfOpensClosesAndHandsOverItsCoin) {
    Node* ferryHouse = FindPlace(*levels_, "ferry_house");
    ASSERT_NE(ferryHouse, nullptr);
    // The manager gets nodes of the levels_ tree, which the fixture keeps alive longer than this
    // local manager.
    Ostrel::SubscreenManager manager(ferryHouse->FindChild("subscreens"), "data\\scenes\\", group_, scenes_.Window());
    ASSERT_EQ(manager.GetSubscreens().size(), 1u);
    Ostrel::Subscreen& shelf = *manager.FindSubscreen("ferry_shelf");
    EXPECT_EQ(shelf.GetScene()->GetFilePath(), "data\\scenes\\ferry_house\\ferry_shelf.xml");
    EXPECT_NE(shelf.GetScene()->GetLayer("coin"), nullptr);
    EXPECT_NE(shelf.GetScene()->GetLayer("piece_01"), nullptr);
    shelf.GetScene()->Start();

    manager.OpenSubscreen("ferry_shelf");
    EXPECT_EQ(variables_.GetVariable("_ferry_shelf_open"), "1");
    // The group goes first so that the scenes have handled the input before the manager looks at
    // it; false means nobody else took the click.
    const auto frame = [&] {
        group_.Update();
        manager.Update(false);
    };
    // At 125 ms a frame and a fade of four per second, the close-up is opaque after two frames, so
    // the click meets a fully shown scene.
    world_.Frames(3, frame);

    // The coin layer lies at (560, 320) and is 48 units wide; 599 - y turns it into a client pixel.
    auto input = world_.world.Input();
    // The point (580, 340) is 20 units right of the coin's left edge and 20 above its bottom; in
    // client pixels y is 599 - 340 = 259. Motion, press and release get a frame each, so that each
    // is seen by its own update.
    input.MouseMotion(580, 599 - 340);
    world_.Frames(1, frame);
    input.MouseButton(SDL_BUTTON_LEFT, true, 580, 599 - 340);
    world_.Frames(1, frame);
    input.MouseButton(SDL_BUTTON_LEFT, false, 580, 599 - 340);
    world_.Frames(1, frame);
    EXPECT_EQ(variables_.GetVariable("_collect_item"), "coin");
    // The coin lies over the veil, and a click on the veil would close the shelf, so this shows
    // that the coin kept the click to itself.
    EXPECT_TRUE(shelf.IsOpened());

    manager.CloseCurrentSubscreen();
    EXPECT_EQ(variables_.GetVariable("_ferry_shelf_open"), "");
    for (const std::u16string& line : SceneTest::SceneWorld::Log()) {
        // The first letter is left out so that both "Error" and "error" are caught.
        EXPECT_EQ(line.find(u"rror"), std::u16string::npos) << QuestTest::Utf8(line);
    }
}

TEST_F(SampleSubscreensTest, TheDuskPlacesLanternIsAScriptStubWithItsDescription) {
    Node* dusk = FindPlace(*levels_, "moor_gate_dusk");
    ASSERT_NE(dusk, nullptr);
    // A scene written here with just the lantern's layer is enough, as the mini-game's entry comes
    // from the sample's levels.xml.
    world_.Write("data\\scenes\\post.xml", R"(<post><layers>
        <lantern_post shader="common/white" size="50 50"/></layers><maps/></post>)");
    SceneTools::ScenePlayer* scene =
        group_.CreatePlayer("moor_gate_dusk", "data\\scenes\\post.xml", scenes_.Window(), nullptr);
    GUITools::GUITextTool texts;
    SampleFactory factory;
    Ostrel::MiniGamesManager manager(*dusk, factory, nullptr, nullptr, variables_, group_, nullptr, &texts, nullptr);
    manager.LoadConfig(nullptr, scene, "light_lantern", scene->GetLayer("lantern_post"));
    // With at(), an entry that was not loaded ends the test with an exception instead of a read
    // past the end.
    const Ostrel::MiniGameConfig& config = manager.GetConfigs().at(0);
    EXPECT_EQ(config.type, "script_stub");
    EXPECT_STREQ(config.element->GetAttribute("complete_mini_game_variable"), "_lantern_lit");

    manager.StartMiniGame("light_lantern");
    // Comparing the whole list also proves that loading and starting together made exactly one
    // game.
    EXPECT_EQ(factory.types, std::vector<std::string>{"script_stub"});
    EXPECT_EQ(manager.GetCurrentMiniGame()->GetDescription(), u"Light the lantern on the post to call the ferry.");
}

}  // namespace
