// The diary and the map over a place: the diary forwards clicks on its layers to the
// scripts and keeps its open state; the map tells its scripts which places can be entered,
// which could earlier and which hold open quests, and unrolls the hovered place's title.
#include <gtest/gtest.h>

#include <SDL.h>

#include <string>

#include "engine/gui/GUITextLabel.h"
#include "engine/gui/GUIWindow.h"
#include "game/play/hud/DiaryHUD.h"
#include "game/play/hud/MapHUD.h"
#include "scene/SceneLayer.h"
#include "tests/game/play/hud/HudWorld.h"
#include "tests/scene/ScenePlayerWorld.h"
#include "tools/ScriptInitialiserBase.h"
#include "tools/Sprite2D.h"

namespace {

constexpr auto FatalText = QuestTest::SceneFatalText;
using HudTest::HudWorld;
using SceneTest::Notes;
using SceneTest::ScriptNotes;

constexpr uint32_t kFrame = 20;

// Two clickable pictures, of which only the left one has a click function in the script below.
constexpr const char* kDiaryScene = R"(<diary><scripts><s file_name="scene.lua"/></scripts><animations/><maps/>
<layers><page><left><button shader="scene/white" position="100 100" size="80 80"/></left>
<right><picture shader="scene/white" position="400 100" size="80 80"/></right></page></layers></diary>)";

// The function name carries the layer's path with three underscores for each slash:
// page/left/button becomes ON_CLICK_page___left___button. note() comes from the helpers the
// fixture registers.
constexpr const char* kDiaryScript = R"(
function ON_OPEN() note('open') end
function ON_CLOSE() note('close') end
function ON_CLICK_page___left___button() note('left button') end
)";

// The centre of the layer's window in the engine window's pixels (y down).
void PointAt(HudWorld& hud, const SceneTools::SceneLayer& layer) {
    // Clicks go to a layer's input window where it has one, so its centre is preferred to that of
    // the drawn window.
    const CorvaneEngine::GUIWindow* window =
        layer.GetInputWindow() != nullptr ? layer.GetInputWindow() : layer.GetWindow();
    const CorvaneEngine::Vector2 corner = window->GetAbsolutePosition();
    const CorvaneEngine::Vector2 size = window->GetSize();
    // The GUI counts y upwards and the mouse downwards on a screen 600 pixels high, so a centre at
    // y 140 becomes pixel row 459.
    hud.world.Input().MouseMotion(static_cast<int>(corner.x + size.x * 0.5f),
                                  599 - static_cast<int>(corner.y + size.y * 0.5f));
}

// Writes the diary's scene and script and registers the script helpers before any diary is made,
// since Init loads them. The notes are shared between tests and therefore cleared first.
class DiaryHUDTest : public ::testing::Test {
protected:
    DiaryHUDTest() {
        ScriptNotes().clear();
        initialiser_.AddVariable("SceneTools::ScenePlayer", SceneTest::ScriptHelpers::Register, nullptr, nullptr);
        hud_.Write("data\\diary\\scene.xml", kDiaryScene);
        hud_.Write("data\\diary\\scene.lua", kDiaryScript);
        hud_.Texts("");
    }

    std::unique_ptr<Ostrel::DiaryHUD> Make() {
        auto diary = std::make_unique<Ostrel::DiaryHUD>();
        // The first entry names the diary and becomes the suffix of its variables, as in
        // _diary_state-diary.
        diary->Init({"diary", "data\\diary\\scene.xml", "sounds/ui/book_open", "sounds/ui/book_close"},
                    hud_.world.GUI().GetMiddleLayerWindow(), nullptr, &hud_.Resources(), nullptr, &hud_.variables,
                    &initialiser_);
        return diary;
    }
    void Frames(Ostrel::DiaryHUD& diary, int count, bool paused = false) {
        for (int i = 0; i < count; ++i) hud_.Frame(kFrame, [&] { diary.Update(paused); });
    }
    // Two frames let the diary notice the pointer over the layer before the button goes down, and
    // one more follows the click so that the script's reaction is in the notes.
    void ClickOn(Ostrel::DiaryHUD& diary, const std::string& path, bool paused = false) {
        PointAt(hud_, *diary.GetScene()->GetLayer(path));
        Frames(diary, 2, paused);
        hud_.ClickedFrameAtPointer([&] { diary.Update(paused); });
        Frames(diary, 1, paused);
    }
    std::string Variable(const std::string& name) const { return hud_.variables.GetVariable(name); }

    HudWorld hud_;
    GameTools::ScriptInitialiserBase initialiser_;
};

// Four clicks, one note: the first meets a closed diary, the second a paused one, the third a
// layer without a click function, and the last reaches the button's function.
TEST_F(DiaryHUDTest, ClicksReachTheLayersFunctionOnlyWhileOpenAndNotPaused) {
    auto diary = Make();
    ClickOn(*diary, "page/left/button");
    EXPECT_EQ(ScriptNotes(), Notes{});

    diary->Open();
    ClickOn(*diary, "page/left/button", true);
    ClickOn(*diary, "page/right/picture");
    ClickOn(*diary, "page/left/button");
    EXPECT_EQ(ScriptNotes(), (Notes{"open", "left button"}));
}

TEST_F(DiaryHUDTest, OpeningAndClosingRunTheScriptsOnceAndShowInTheVariables) {
    auto diary = Make();
    EXPECT_EQ(Variable("_diary_state-diary"), "closed");
    // The second Open finds the diary already open and must not run ON_OPEN again; the notes at
    // the end hold a single open.
    diary->Open();
    diary->Open();
    Frames(*diary, 1);
    EXPECT_TRUE(diary->IsOpened());
    EXPECT_EQ(Variable("_diary_state-diary"), "opened");

    // A script asks for closing through this variable. Update turns it into a flag that lasts one
    // frame and empties the variable; whoever owns the diary must read the flag in that frame and
    // call Close.
    hud_.variables.SetVariable("_diary_close-diary", "1");
    Frames(*diary, 1);
    EXPECT_TRUE(diary->IsCloseRequested());
    EXPECT_EQ(Variable("_diary_close-diary"), "");
    Frames(*diary, 1);
    EXPECT_FALSE(diary->IsCloseRequested());

    diary->Close();
    diary->Close();
    Frames(*diary, 1);
    EXPECT_EQ(Variable("_diary_state-diary"), "closed");
    EXPECT_EQ(ScriptNotes(), (Notes{"open", "close"}));
}

// The open state is saved under a key made from the diary's name. Open is stored as 1 and closed
// as an empty string, which LoadState reads as closed.
TEST_F(DiaryHUDTest, TheOpenStateGoesThroughTheProfile) {
    auto diary = Make();
    diary->Open();
    diary->SaveState(*hud_.profile);
    EXPECT_EQ(Variable("_profile_diary_state_diary"), "1");
    EXPECT_EQ(Variable("_diary_saved_"), "1");
    diary.reset();

    // A new diary starts closed, so being open here can only come from the saved state.
    auto reopened = Make();
    reopened->LoadState(*hud_.profile);
    EXPECT_TRUE(reopened->IsOpened());
    reopened->Close();
    reopened->SaveState(*hud_.profile);
    EXPECT_EQ(Variable("_profile_diary_state_diary"), "");
    reopened->LoadState(*hud_.profile);
    EXPECT_FALSE(reopened->IsOpened());
}

// Hands the map pointers to the texts, hints, difficulty and variables kept by hud_, so later
// changes to them reach a map that already exists.
class MapHUDTest : public ::testing::Test {
protected:
    MapHUDTest() : texts_(&hud_.Texts(HudTest::kMapTexts)) {}

    std::unique_ptr<Ostrel::MapHUD> Make() {
        auto map = std::make_unique<Ostrel::MapHUD>();
        map->Init(nullptr, &hud_.Resources(), hud_.profile.get(), texts_, &hud_.Hints(), &hud_.profile->GetDifficulty(),
                  &hud_.variables, hud_.world.GUI().GetMiddleLayerWindow());
        return map;
    }
    void Frames(Ostrel::MapHUD& map, int count) {
        for (int i = 0; i < count; ++i) hud_.Frame(kFrame, [&] { map.Update(false); });
    }
    std::string Variable(const std::string& name) const { return hud_.variables.GetVariable(name); }
    void PointAtSlot(const Ostrel::MapHUD& map, size_t index) { PointAt(hud_, *map.GetSlots()[index].openedPicture); }

    HudWorld hud_;
    GUITools::GUITextTool* texts_;
};

// The availability string has one digit per place in the order of GetLocations: 0 for never
// reachable, 1 for reachable now, 2 for reachable earlier but not now.
TEST_F(MapHUDTest, AvailabilityRemembersPlacesThatWereReachable) {
    auto map = Make();
    EXPECT_EQ(map->GetLocations(), (std::vector<std::string>{"hall", "library", "garden", "cellar"}));
    hud_.variables.SetVariable("_current_place", "hall");
    map->UpdateAvailability();
    EXPECT_EQ(Variable(Ostrel::MapHUD::kAvailabilityVariable), "1110");

    // With open_gate done the garden, third in the list, cannot be reached any more and turns from
    // 1 to 2.
    hud_.SetDone("open_gate", true);
    map->UpdateAvailability();
    EXPECT_EQ(Variable(Ostrel::MapHUD::kAvailabilityVariable), "1120");
    // A second update must keep the 2. It is derived from the previous string, so treating
    // anything but 1 as never reached would lose the memory here.
    map->UpdateAvailability();
    EXPECT_EQ(Variable(Ostrel::MapHUD::kAvailabilityVariable), "1120");

    hud_.SetDone("open_gate", false);
    // Open recomputes the availability by itself: the garden is back to 1 without a separate
    // update, and the map's scripts get the same string.
    map->Open();
    EXPECT_EQ(Variable("_engine_map_availabled_scenes"), "1110");
    EXPECT_EQ(Variable("_map_state"), "opened");
}

// The quest string has one digit per place, while the current place is a number counted from 1:
// hall is 1, library 2 and cellar 4.
TEST_F(MapHUDTest, MarksNameTheCurrentPlaceAndOpenQuestsOnlyWithHintsOn) {
    auto map = Make();
    struct Case {
        const char* place;
        bool hintsOn;
        const char* quests;
        const char* current;
    };
    const Case cases[] = {
        {"hall", true, "1100", "1"},
        {"hall", false, "0000", "1"},
        {"library", true, "1100", "2"},
        {"cellar", true, "0000", "4"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.place);
        hud_.variables.SetVariable("_current_place", c.place);
        // Changed after Init on purpose: the marks must follow the difficulty setting as it is
        // now, not as it was when the map was made.
        hud_.profile->GetDifficulty().hintsOn = c.hintsOn;
        map->UpdateAvailability();
        map->UpdateMarks();
        EXPECT_EQ(Variable("_engine_map_active_quests"), c.quests);
        EXPECT_EQ(Variable("_engine_map_current_place"), c.current);
    }
}

// A wrong current place is found when the availability is computed, so Make still succeeds; broken
// names or layers already stop Make.
TEST_F(MapHUDTest, BrokenMapDataEndsTheGame) {
    hud_.variables.SetVariable("_current_place", "attic");
    auto map = Make();
    EXPECT_EQ(FatalText([&] { map->UpdateAvailability(); }), "Map: Cannot find location 'attic' in navigation graph!");
    EXPECT_EQ(FatalText([&] { map->Open(); }), "Map: Cannot find location 'attic' in navigation graph!");
    map.reset();

    // The key of each entry names the layer below root_container, so s9 asks for a slot the scene
    // does not have.
    hud_.Write("data\\map\\scenes_names.xml", R"(<names><s0 name="hall"/><s9 name="attic"/></names>)");
    EXPECT_EQ(FatalText([&] { Make(); }), "Map: Cannot find layer for icon 'root_container/s9/slot/opened_picture'");
    hud_.Write("data\\map\\scene.xml",
               "<map><animations/><maps/><layers><root_container position=\"0 0\" size=\"800 600\">"
               "<s0><slot><opened_picture shader=\"scene/white\" position=\"0 0\" size=\"9 9\"/></slot></s0>"
               "</root_container></layers></map>");
    // The names are cut down to the hall, because the s9 entry would otherwise fail first and hide
    // the missing label.
    hud_.Write("data\\map\\scenes_names.xml", R"(<names><s0 name="hall"/></names>)");
    EXPECT_EQ(FatalText([&] { Make(); }),
              "Map: Cannot find scroll parent layer 'root_container/s0/slot/scene_name_label'");
}

// The places come in file order, not sorted by key: s3 stands before s1, so the cellar comes
// first. The gameplay type has to be set before Make, as Init picks the names file by it.
TEST_F(MapHUDTest, TheBonusChapterReadsItsOwnNamesFile) {
    hud_.Write("data\\map\\scenes_names_ce.xml", R"(<names><s3 name="cellar"/><s1 name="library"/></names>)");
    hud_.profile->SetGameplayType(TheGame::Profile::kBonusChapter);
    auto map = Make();
    EXPECT_EQ(map->GetLocations(), (std::vector<std::string>{"cellar", "library"}));
}

// There is one scroll for the whole map. It is moved under the label control of the hovered slot
// and hidden when the pointer is over none, where the hovered slot is -1.
TEST_F(MapHUDTest, TheScrollFollowsTheHoveredPlace) {
    auto map = Make();
    hud_.variables.SetVariable("_current_place", "hall");
    map->Open();
    Frames(*map, 2);
    EXPECT_EQ(map->GetHoveredSlot(), -1);
    EXPECT_FALSE(map->GetScroll()->GetControl()->visible);

    PointAtSlot(*map, 0);
    Frames(*map, 2);
    EXPECT_EQ(map->GetHoveredSlot(), 0);
    EXPECT_TRUE(map->GetScroll()->GetControl()->visible);
    EXPECT_EQ(map->GetTitleLabel()->GetText(), u"Great Hall");
    EXPECT_EQ(map->GetScroll()->GetControl()->GetParent(), map->GetSlots()[0].labelControl);

    PointAtSlot(*map, 1);
    Frames(*map, 2);
    EXPECT_EQ(map->GetHoveredSlot(), 1);
    EXPECT_EQ(map->GetTitleLabel()->GetText(), u"Old Library");
    EXPECT_EQ(map->GetScroll()->GetControl()->GetParent(), map->GetSlots()[1].labelControl);

    // A point in the screen's corner, away from the slots.
    hud_.world.Input().MouseMotion(790, 10);
    Frames(*map, 2);
    EXPECT_EQ(map->GetHoveredSlot(), -1);
    EXPECT_FALSE(map->GetScroll()->GetControl()->visible);

    // Closed, the map takes no pointer: its places show no title.
    map->Close();
    PointAtSlot(*map, 0);
    Frames(*map, 2);
    EXPECT_EQ(map->GetHoveredSlot(), -1);
    EXPECT_FALSE(map->GetScroll()->GetControl()->visible);
}

}  // namespace
