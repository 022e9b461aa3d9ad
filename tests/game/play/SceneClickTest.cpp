// Clicks on a place played by its game logic on the manual clock: listed objects found,
// found ones and close controls ignored, misses counted; a wait-for-finish object already
// on its way is neither found again nor missed; lists closed in the handshake with the
// scripts, the last one for good; in a place without lists: pick-ups (a part picked up and
// requested by its script in one frame counts once), comments, "go_to" over the layer's
// script, and the final item of the place before handed over.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/FatalError.h"
#include "engine/gui/GUIWindow.h"
#include "game/play/GameLogic.h"
#include "game/play/hud/CommentBox.h"
#include "game/play/hud/MapHUD.h"
#include "game/play/hud/UI.h"
#include "game/play/inventory/GiveItemPopUpWindow.h"
#include "game/play/inventory/Inventory.h"
#include "quest/GroupManager.h"
#include "quest/Item.h"
#include "quest/RapidClickManager.h"
#include "quest/saves/Achievement.h"
#include "quest/saves/AchievementManager.h"
#include "scene/SceneLayer.h"
#include "scene/ScenePlayer.h"
#include "tests/game/play/PlaceWorld.h"
#include "tests/game/play/inventory/InventoryBarWorld.h"

namespace {

using PlaceTest::PlaceWorld;
using PlaceTest::Square;

// The logic with what the clicks change in view.
class ClickLogic : public TheGame::GameLogic {
public:
    using GameLogic::GameLogic;
    size_t Flights() const { return itemFlights.size(); }
    size_t RecordedMisses() const { return rapidClicks ? rapidClicks->clickTimes.size() : 0; }
    bool Missed() const { return missedClick; }
    bool AllListsDone() const { return allListsDone; }
    uint32_t CurrentList() const { return currentHoList; }
    Ostrel::GroupManager& List(size_t index) const { return *hoLists.at(index); }
    int ClickResult() const { return clickResult; }
    void FindAll(size_t list) const {
        for (Ostrel::Group* group : hoLists.at(list)->GetGroups()) {
            for (const auto& item : group->GetItems()) item->SetFound(true);
        }
    }
};

// A lamp and a cup listed, a wall that is not, and a close control.
const std::string kHallLayers = Square("wall", 100, 300, R"(cursor="default")") + Square("lamp", 300, 300) +
                                Square("cup", 500, 300) + "<close_button position=\"600 400\" size=\"40 40\">" +
                                Square("selection", 0, 0) + "</close_button>";

class SceneClickTest : public ::testing::Test {
protected:
    void HiddenObjectHall(const std::string& rootAttributes = "") {
        place_.WriteScene("hall", "hall", kHallLayers);
        place_.Write("data\\scenes\\hall\\items.xml", "<items " + rootAttributes + R"(>
            <lamp group="lamp" layer_full_name="lamp"/><cup group="cup" layer_full_name="cup"/></items>)");
        place_.WriteLevels(R"(<level place="hall" scene_folder="hall" scene_file="hall.xml" items_file="items.xml"/>)");
    }
    // The place as a room without lists, beside the cellar it leads to.
    void Room(const std::string& layers, const std::string& functions = "") {
        place_.WriteScene("hall", "hall", layers, functions);
        place_.WriteScene("cellar", "cellar", Square("barrel", 100, 100));
        place_.WriteLevels(R"(<level place="hall" scene_folder="hall" scene_file="hall.xml"/>
                              <level place="cellar" scene_folder="cellar" scene_file="cellar.xml"/>)");
    }
    // The HUD's bar knows the items of the inventory bar's tests.
    void WithInventoryItems() {
        place_.Hud();
        description_ = SceneTest::SceneWorld::Parse(InventoryBarTest::kDescription);
        place_.hud->inventory = std::make_unique<TheGame::Inventory>(
            &place_.Resources(), nullptr, place_.hud->variables, nullptr, place_.texts,
            place_.world.GUI().GetMiddleLayerWindow(), description_.get());
    }
    ClickLogic& Enter() {
        try {
            ClickLogic& logic = place_.Enter<ClickLogic>();
            place_.Play();
            return logic;
        } catch (const CorvaneEngine::FatalError& error) {
            ADD_FAILURE() << CorvaneEngine::ToNarrowString(error.GetMessage());
            throw;
        }
    }
    // A click in the middle of the 40 × 40 square at x, y, after a frame with the pointer
    // there (the scene finds its hovered layer in its own frame).
    void Click(int x, int y) {
        place_.world.Input().MouseMotion(x + 20, 599 - (y + 20));
        place_.Play();
        place_.ClickAt(x + 20, y + 20);
    }

    PlaceWorld place_;
    std::unique_ptr<GameTools::XMLNode<char>> description_;
};

TEST_F(SceneClickTest, AListedObjectIsFoundOnceAndAnythingElseButACloseControlIsAMiss) {
    HiddenObjectHall();
    ClickLogic& logic = Enter();
    struct Case {
        const char* what;
        int x, y;
        size_t flights;
        bool missed;
        size_t recordedMisses;
    };
    const Case cases[] = {
        {"the wall", 100, 300, 0, true, 1},           {"the lamp", 300, 300, 1, false, 0},
        {"the lamp again", 300, 300, 1, false, 0},    {"the wall again", 100, 300, 1, true, 1},
        {"the close control", 600, 400, 1, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        place_.Store().SetVariable("_missclicked_on-hall", "");
        Click(c.x, c.y);
        EXPECT_EQ(logic.Flights(), c.flights);
        EXPECT_EQ(place_.Var("_missclicked_on-hall"), c.missed ? "1" : "");
        EXPECT_EQ(logic.RecordedMisses(), c.recordedMisses);
    }
    EXPECT_TRUE(logic.Missed());
    EXPECT_TRUE(logic.List(0).FindItem("lamp")->IsFound());
    EXPECT_FALSE(logic.List(0).FindItem("cup")->IsFound());
    EXPECT_EQ(place_.Var("_collected-hall-lamp"), "1");
    EXPECT_EQ(place_.Var("_collected-hall-cup"), "");
    place_.Play(30);  // the flight lands, rests and goes
    EXPECT_EQ(logic.Flights(), 0u);
    EXPECT_FALSE(place_.Var("_ho_item_position_lamp").empty());
}

TEST_F(SceneClickTest, AWaitForFinishObjectOnItsWayIsNeitherFoundAgainNorMissed) {
    HiddenObjectHall(R"(wait_for_finish_mode="1")");
    ClickLogic& logic = Enter();
    Click(300, 300);
    EXPECT_EQ(logic.Flights(), 1u);
    EXPECT_FALSE(logic.List(0).FindItem("lamp")->IsFound());  // the scripts finish it
    for (int click = 0; click < 3; ++click) {
        Click(300, 300);
        EXPECT_EQ(logic.Flights(), 1u);
        EXPECT_FALSE(logic.Missed());
        EXPECT_EQ(place_.Var("_missclicked_on-hall"), "");
    }
    place_.Play(30);
    EXPECT_EQ(logic.Flights(), 0u);
    Click(300, 300);
    EXPECT_EQ(logic.Flights(), 0u);  // landed and waiting: no second flight
}

TEST_F(SceneClickTest, ListsCloseInAHandshakeAndThePlaceIsCompletedOnceThoughTheScriptsKeepAnswering) {
    place_.WriteScene("hall", "hall", kHallLayers);
    place_.Write("data\\scenes\\hall\\groups.xml",
                 R"(<groups><a items_file="first.xml"/><b items_file="second.xml"/></groups>)");
    place_.Write("data\\scenes\\hall\\first.xml", R"(<items><lamp group="lamp" layer_full_name="lamp"/></items>)");
    place_.Write("data\\scenes\\hall\\second.xml", R"(<items><cup group="cup" layer_full_name="cup"/></items>)");
    place_.WriteLevels(
        R"(<level place="hall" scene_folder="hall" scene_file="hall.xml" item_groups_file="groups.xml"/>)");
    ClickLogic& logic = Enter();
    // The scripts answer every request at once, as a careless script would.
    const auto frameWithAnsweringScripts = [&] {
        place_.Play();
        const std::string request = place_.Var("_request_close_ho_list_hall");
        if (!request.empty()) place_.Store().SetVariable("_can_close_ho_list_on_hall", request);
    };

    frameWithAnsweringScripts();
    EXPECT_EQ(place_.Var("_ho_list_close_request_sent_hall"), "");  // the first list is not done
    logic.FindAll(0);
    frameWithAnsweringScripts();
    EXPECT_EQ(place_.Var("_request_close_ho_list_hall"), "0");
    EXPECT_EQ(place_.Var("_ho_list_close_request_sent_hall"), "1");
    frameWithAnsweringScripts();
    EXPECT_EQ(logic.CurrentList(), 1u);
    EXPECT_EQ(place_.Var("_is_puzzle_can_be_reset"), "1");
    EXPECT_EQ(place_.Var("_hidden_completed-hall"), "");

    logic.FindAll(1);
    for (int frame = 0; frame < 3; ++frame) frameWithAnsweringScripts();
    EXPECT_TRUE(logic.AllListsDone());
    EXPECT_EQ(place_.Var("_hidden_completed-hall"), "1");
    EXPECT_EQ(place_.Var("_all_items_collected_on-hall"), "1");
    EXPECT_EQ(place_.Var("_achievement_no_missclick_on_ho"), "1");
    EXPECT_EQ(place_.Var("_can_close_ho_list_on_hall"), "1");  // the answer stays

    // The place stays done: nothing is completed a second time.
    place_.Store().SetVariable("_hidden_completed-hall", "");
    place_.Store().SetVariable("_achievement_no_missclick_on_ho", "");
    for (int frame = 0; frame < 5; ++frame) frameWithAnsweringScripts();
    EXPECT_TRUE(logic.AllListsDone());
    EXPECT_EQ(place_.Var("_hidden_completed-hall"), "");
    EXPECT_EQ(place_.Var("_achievement_no_missclick_on_ho"), "");

    // A reset by the scripts (their answer cleared while the list is complete) reopens it.
    place_.Store().SetVariable("_can_close_ho_list_on_hall", "");
    place_.Play();
    EXPECT_FALSE(logic.AllListsDone());
}

// Each pick-up shows the give-item pop-up, which holds further clicks: one per place.
TEST_F(SceneClickTest, InAPlaceWithoutListsAClickShowsTheLayersCommentOrPicksUp) {
    Room(Square("key", 300, 300) + Square("painting", 500, 300, R"(comment="dusty")"));
    WithInventoryItems();
    ClickLogic& logic = Enter();

    Click(500, 300);
    EXPECT_EQ(logic.ClickResult(), 3);
    EXPECT_GT(place_.hud->ui->GetCommentBox().GetRemaining(), 0.0f);

    Click(300, 300);
    EXPECT_NE(place_.hud->inventory->FindItem("key"), nullptr);
    const SceneTools::SceneLayer& key = *logic.GetMainPlayer()->GetLayer("key");
    EXPECT_FALSE(key.GetWindow()->visible);
    EXPECT_FALSE(key.GetInputWindow()->enabled);
    EXPECT_EQ(place_.Var("_collected-hall-key"), "1");
}

// A part's layer whose script also asks for the part hands it over twice in one frame: both
// flights land, the part counts once, and the place takes the next click, on another part.
TEST_F(SceneClickTest, APartPickedUpAndRequestedInOneFrameCountsOnceAndThePlaceTakesTheNextClick) {
    Room(Square("oar_blade", 100, 300) + Square("oar_shaft", 300, 300),
         R"(function ON_CLICK_oar_blade(s) s:set_var('_collect_item', 'oar_blade') end)");
    WithInventoryItems();
    Enter();
    TheGame::Inventory& bar = *place_.hud->inventory;
    const auto closePopUpAndLand = [&] {
        place_.hud->variables->SetVariable("_is_give_item_popup_window_close", "1");
        for (int frame = 0; frame < 40 && (bar.arriving || !bar.GetRecords()[0]->flyIns.empty()); ++frame) {
            place_.Play();
        }
    };

    Click(100, 300);
    ASSERT_EQ(bar.GetRecords().size(), 1u);
    const Ostrel::InventoryItemRecord& oar = *bar.GetRecords()[0];
    EXPECT_EQ(oar.flyIns.size(), 2u);
    closePopUpAndLand();
    EXPECT_TRUE(oar.flyIns.empty());
    EXPECT_FALSE(bar.arriving);
    EXPECT_FALSE(bar.GetPopUp().IsOpen());
    EXPECT_EQ(oar.collectedCount, 1u);

    Click(300, 300);
    EXPECT_TRUE(bar.GetPopUp().IsOpen());
    EXPECT_EQ(place_.Var("_collected-hall-oar_shaft"), "1");
    closePopUpAndLand();
    EXPECT_EQ(oar.collectedCount, 2u);
    EXPECT_FALSE(bar.arriving);
}

TEST_F(SceneClickTest, ALayerNamingAnInventoryItemGivesThatItem) {
    Room(Square("plank", 100, 300, R"(inventory_item="oar")"));
    WithInventoryItems();
    Enter();
    Click(100, 300);
    EXPECT_NE(place_.hud->inventory->FindItem("oar"), nullptr);
    EXPECT_EQ(place_.Var("_collected-hall-plank"), "1");
}

TEST_F(SceneClickTest, GoToWinsOverTheLayersScriptWhichRunsOtherwise) {
    Room(Square("door", 300, 300, R"(go_to="cellar" go_to_sound="sounds/creak")") + Square("bell", 500, 300),
         R"(
function ON_CLICK_door(s) show('clicked', 'door') end
function ON_CLICK_bell(s) show('clicked', 'bell') end)");
    ClickLogic& logic = Enter();
    Click(500, 300);
    EXPECT_EQ(place_.Take("clicked"), (PlaceTest::Lines{"clicked string:bell"}));
    EXPECT_EQ(logic.GetState(), TheGame::PlaceGameLogic::kPlaying);
    Click(300, 300);
    EXPECT_TRUE(place_.Take("clicked").empty());
    EXPECT_EQ(logic.GetState(), TheGame::PlaceGameLogic::kFinished);
}

TEST_F(SceneClickTest, TheFinalItemOfAPlaceIsHandedOverInTheNextPlaceWithoutLists) {
    Room(Square("bell", 500, 300));
    WithInventoryItems();
    place_.Store().SetVariable("_item_name_after_hidden_completed", "key");
    place_.Store().SetVariable("_achievement_no_hint_on_ho", "1");
    place_.Store().SetVariable("_achievement_no_hint_on_ho_name", "attic");
    place_.Store().SetVariable("_achievement_no_missclick_on_ho", "1");
    place_.Store().SetVariable("_achievement_no_missclick_on_ho_name", "attic");
    Enter();
    EXPECT_NE(place_.hud->inventory->FindItem("key"), nullptr);
    EXPECT_EQ(place_.Var("_item_name_after_hidden_completed"), "");
    EXPECT_EQ(place_.Var("_achievment_02"), "1");
    // The achievements step takes the id in the same frame and counts the place once.
    EXPECT_EQ(place_.Var("_achievment_02_id"), "");
    const Ostrel::Achievement* noHint = place_.profile->GetAchievementManager().FindAchievement("achievment_02");
    ASSERT_NE(noHint, nullptr);
    EXPECT_EQ(noHint->keys, (std::vector<std::string>{"attic"}));
    EXPECT_EQ(place_.Var("_no_hint_on_ho-attic"), "1");
    for (const char* name : {"_achievement_no_hint_on_ho", "_achievement_no_hint_on_ho_name",
                             "_achievement_no_missclick_on_ho", "_achievement_no_missclick_on_ho_name"}) {
        EXPECT_EQ(place_.Var(name), "") << name;
    }
}

}  // namespace
