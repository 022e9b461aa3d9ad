// The map in play: its button toggles it (never reopening it in the frame that closed it),
// a locked scene keeps it closed, the diary closes it, a place chosen on it is gone to and an
// index outside its list is dropped. Its scene lies over the place in the HUD; while the map
// is closed it takes neither the pointer nor the clicks meant for the place; open, it takes
// them.
#include <gtest/gtest.h>

#include <string>

#include "game/play/GameLogic.h"
#include "game/play/hud/DiaryHUD.h"
#include "game/play/hud/MapHUD.h"
#include "quest/GroupManager.h"
#include "quest/Item.h"
#include "scene/SceneLayer.h"
#include "scene/ScenePlayer.h"
#include "tests/game/play/PlaceWorld.h"
#include "tools/Sprite2D.h"

namespace {

using PlaceTest::PlaceWorld;
using PlaceTest::Square;

class ListLogic : public TheGame::GameLogic {
public:
    using GameLogic::GameLogic;
    bool Found(const std::string& name) const { return hoLists.at(0)->FindItem(name)->IsFound(); }
};

TEST(MapInPlayTest, AClickUnderTheClosedMapFindsTheListedObject) {
    PlaceWorld place;
    place.WriteScene("hall", "hall", Square("lamp", 100, 300) + Square("cup", 500, 300));
    place.WriteLampAndCupList();
    place.WriteLevels(R"(<level place="hall" scene_folder="hall" scene_file="hall.xml" items_file="items.xml"/>)");
    ListLogic& logic = place.Enter<ListLogic>();
    place.Play();
    ASSERT_FALSE(place.hud->map->IsOpened());

    // The lamp lies under the map's first place slot.
    place.world.Input().MouseMotion(120, 599 - 320);
    place.Play(2);
    EXPECT_EQ(logic.GetMainPlayer()->GetTopHoveredLayer(), logic.GetMainPlayer()->GetLayer("lamp"));
    EXPECT_FALSE(place.hud->map->GetScroll()->GetControl()->visible);

    // Opened, the map takes the pointer: its slot shows the place's title and the place
    // under it sees no pointer; closed again, the pointer goes back to the place.
    place.hud->map->Open();
    place.Play(2);
    EXPECT_TRUE(place.hud->map->GetScroll()->GetControl()->visible);
    EXPECT_EQ(logic.GetMainPlayer()->GetTopHoveredLayer(), nullptr);
    place.hud->map->Close();
    place.Play(2);
    EXPECT_FALSE(place.hud->map->GetScroll()->GetControl()->visible);
    EXPECT_EQ(logic.GetMainPlayer()->GetTopHoveredLayer(), logic.GetMainPlayer()->GetLayer("lamp"));
    place.ClickAt(120, 320);
    EXPECT_TRUE(logic.Found("lamp"));
    EXPECT_EQ(place.Var("_missclicked_on-hall"), "");
}

TEST(MapInPlayTest, TheMapButtonTheLockTheDiaryAndAChosenPlace) {
    PlaceWorld place;
    place.WriteScene("hall", "hall", Square("bell", 100, 300));
    place.WriteScene("library", "library", Square("book", 100, 300));
    place.WriteLevels(R"(<level place="hall" scene_folder="hall" scene_file="hall.xml"/>
                         <level place="library" scene_folder="library" scene_file="library.xml"/>)");
    const auto mapOpen = [&] { return place.hud->map->IsOpened(); };
    const auto set = [&](const char* name, const char* value) { place.Store().SetVariable(name, value); };
    const struct {
        const char* what;
        bool openBefore;
        const char* lock;
        bool openAfter;
    } buttonCases[] = {
        {"a push opens the closed map", false, "", true},
        {"a push closes the open map for good", true, "", false},
        {"locked, a push leaves the closed map shut", false, "1", false},
        {"locked, a push still closes the open map", true, "1", false},
    };
    for (const auto& entry : buttonCases) {
        SCOPED_TRACE(entry.what);
        place.Enter();
        if (entry.openBefore) place.hud->map->Open();
        set("_lock_scene", entry.lock);
        set("_click_on_map", "1");
        place.Play();
        EXPECT_EQ(mapOpen(), entry.openAfter);
        EXPECT_EQ(place.Var("_click_on_map"), "");
        place.Play();
        EXPECT_EQ(mapOpen(), entry.openAfter);
        set("_lock_scene", "");
        place.hud->map->Close();
        place.Leave();
    }

    // The diary opened over the map closes it in the same frame.
    place.Enter();
    place.hud->map->Open();
    set("_ui_open_diary", "1");
    place.Play();
    EXPECT_TRUE(place.hud->diary->IsOpened());
    EXPECT_FALSE(mapOpen());
    place.hud->diary->Close();

    // A chosen place outside the map's list is dropped; the second place is gone to.
    SceneTools::SceneVariableManager& mapVariables = *place.hud->map->GetScene()->GetVariables();
    place.hud->map->Open();
    mapVariables.SetVariable("_map_go_to_place", "9");
    place.Play();
    EXPECT_EQ(mapVariables.GetVariable("_map_go_to_place"), "");
    EXPECT_EQ(place.logic->GetState(), TheGame::PlaceGameLogic::kPlaying);
    mapVariables.SetVariable("_map_go_to_place", "2");
    place.Play();
    EXPECT_EQ(place.logic->GetState(), TheGame::PlaceGameLogic::kFinished);
    EXPECT_EQ(mapVariables.GetVariable("_map_go_to_place"), "");
    EXPECT_FALSE(mapOpen());
}

}  // namespace
