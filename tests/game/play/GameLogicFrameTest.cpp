// A place's frame: which conditions let the scene take the pointer and the click, what a
// pause holds, and the requests the frame answers (place change, game end, playlist, blur,
// subscreens, available groups).
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "engine/gui/GUIWindow.h"
#include "game/play/hud/DiaryHUD.h"
#include "game/play/hud/MapHUD.h"
#include "game/play/hud/RapidClickPenalty.h"
#include "game/play/hud/UI.h"
#include "quest/saves/ProfileGameState.h"
#include "scene/SceneLayerContainer.h"
#include "scene/ScenePlayer.h"
#include "scene/SceneSoundManager.h"
#include "tests/game/play/PlaceWorld.h"

namespace {

using PlaceTest::PlaceWorld;
using PlaceTest::Square;

// Reaches the gates and the pending subscreen.
class ProbeLogic : public TheGame::GameLogic {
public:
    using GameLogic::GameLogic;
    using GameLogic::SceneClickAllowed;
    using GameLogic::SceneTakesClicks;
    // Sets the pending subscreen directly, so a test can have it waiting in the same frame as a
    // script's own request.
    void SetPendingSubscreen(const std::string& name) { pendingSubscreen = name; }
};

// The order counts, because Enter picks a place by its index: 0 is the hall, 1 the cellar. Only
// the hall has an item list and subscreens.
constexpr const char* kPlaces = R"(
<level place="hall" scene_folder="hall" scene_file="hall.xml" items_file="items.xml">
  <subscreens><shelf scene_folder="hall" scene_file="shelf.xml"/><chest scene_folder="hall" scene_file="chest.xml"/></subscreens>
</level>
<level place="cellar" scene_folder="cellar" scene_file="cellar.xml"/>)";

// Both subscreens share these functions; the name passed as "me" tells them apart, so opening the
// chest leaves the line "open string:chest".
constexpr const char* kSubscreenFunctions = R"(
function ON_OPEN() show('open', me) end
function ON_CLOSE() show('close', me) end)";

class GameLogicFrameTest : public ::testing::Test {
protected:
    GameLogicFrameTest() {
        place_.WriteScene("hall", "hall",
                          Square("door", 100, 100) + Square("lamp", 300, 100) + Square("cup", 500, 100));
        place_.WriteScene("hall", "shelf", PlaceTest::CloseUp(Square("box", 300, 300)), kSubscreenFunctions);
        place_.WriteScene("hall", "chest", PlaceTest::CloseUp(Square("coin", 300, 300)), kSubscreenFunctions);
        place_.WriteScene("cellar", "cellar", Square("barrel", 100, 100));
        place_.WriteLampAndCupList();
        place_.WriteLevels(kPlaces);
    }

    ProbeLogic& Enter(uint32_t place = 0) { return place_.Enter<ProbeLogic>(place); }

    PlaceWorld place_;
};

TEST_F(GameLogicFrameTest, TheSceneTakesThePointerAndTheClickOnlyWhenNothingHoldsIt) {
    // The cellar has no item list, which would hold the click while it is busy.
    ProbeLogic& logic = Enter(1);
    TheGame::HUDManager& hud = *place_.hud;
    // Each row puts one obstacle in place and takes it away again, so the rows do not affect one
    // another. The first row holds nothing and proves that the pointer and the click do get
    // through otherwise.
    const struct {
        const char* holder;
        std::function<void()> hold;
        std::function<void()> release;
    } cases[] = {
        {"nothing", [] {}, [] {}},
        {"pause", [&] { logic.SetPaused(TheGame::PlaceGameLogic::kPaused); },
         [&] { logic.SetPaused(TheGame::PlaceGameLogic::kPlaying); }},
        {"lock", [&] { place_.Store().SetVariable("_lock_scene", "1"); },
         [&] { place_.Store().SetVariable("_lock_scene", ""); }},
        {"diary", [&] { hud.diary->Open(); }, [&] { hud.diary->Close(); }},
        {"map", [&] { hud.map->Open(); }, [&] { hud.map->Close(); }},
        {"penalty", [&] { hud.ui->GetPenalty().Start(true); }, [&] { hud.ui->GetPenalty().Start(false); }},
    };
    for (const auto& entry : cases) {
        SCOPED_TRACE(entry.holder);
        entry.hold();
        bool clickAllowed = false;
        // Away from the interface panel, which would hold the click.
        place_.ClickAt(450, 400, [&] { clickAllowed = logic.SceneClickAllowed(); });
        const bool free = std::string(entry.holder) == "nothing";
        EXPECT_EQ(logic.GetMainPlayer()->GetLayerContainer()->input, free);
        EXPECT_EQ(clickAllowed, free);
        entry.release();
        // One more frame lets the release take effect before the next row begins.
        place_.Play();
    }
}

TEST_F(GameLogicFrameTest, APauseShowsTheDefaultCursorAndMutesTheMusic) {
    ProbeLogic& logic = Enter();
    logic.SetPaused(TheGame::PlaceGameLogic::kPaused);
    // SetPaused is followed by a frame before anything is checked, because the cursor and the
    // music are brought in line by the frame; the same goes for resuming.
    place_.Play();
    EXPECT_EQ(logic.GetCursorName(), "default");
    EXPECT_TRUE(place_.music.IsPaused());
    logic.SetPaused(TheGame::PlaceGameLogic::kPlaying);
    place_.Play();
    EXPECT_FALSE(place_.music.IsPaused());
}

TEST_F(GameLogicFrameTest, AGoToPlaceRequestFinishesThePlaceInTheSameFrame) {
    ProbeLogic& logic = Enter();
    place_.Store().SetVariable("_go_to_place", "cellar");
    place_.Play();
    EXPECT_EQ(logic.GetState(), TheGame::PlaceGameLogic::kFinished);
    // Both a change of place and the end of the game finish the place; gameOver is what tells them
    // apart.
    EXPECT_FALSE(logic.gameOver);
    EXPECT_EQ(place_.Var("_go_to_place"), "");
}

TEST_F(GameLogicFrameTest, OnlyGameIsOverOneEndsTheGame) {
    ProbeLogic& logic = Enter();
    // Any value but "1" must leave the game running, and "check" is also the value the variable
    // returns to once the end has been handled.
    place_.Store().SetVariable("_game_is_over", "check");
    place_.Play();
    EXPECT_EQ(logic.GetState(), TheGame::PlaceGameLogic::kPlaying);
    place_.Store().SetVariable("_game_is_over", "1");
    place_.Play();
    EXPECT_EQ(logic.GetState(), TheGame::PlaceGameLogic::kFinished);
    EXPECT_TRUE(logic.gameOver);
    EXPECT_EQ(logic.finishedGameplay, "se");
    EXPECT_EQ(place_.Var("_game_is_over"), "check");
    EXPECT_TRUE(place_.profile->IsGameCompleted());
}

TEST_F(GameLogicFrameTest, RequestsOfThePlaylistAndTheBlurAreAnswered) {
    ProbeLogic& logic = Enter();
    place_.Store().SetVariable("_change_playlist", "storm");
    place_.Store().SetVariable("_blur_active", "1");
    place_.Play();
    EXPECT_EQ(place_.music.GetRequestedPlaylist(), "storm");
    EXPECT_EQ(place_.Var("_change_playlist"), "");
    EXPECT_FALSE(logic.GetMainPlayer()->GetSceneWindow()->visible);
    // The blur variable is not touched again, so it is the opening subscreen that brings the main
    // scene's window back.
    place_.Store().SetVariable("_open_subscreen", "shelf");
    place_.Play(2);
    EXPECT_TRUE(logic.GetMainPlayer()->GetSceneWindow()->visible);
}

TEST_F(GameLogicFrameTest, APendingSubscreenOpensOverTheScriptsRequest) {
    ProbeLogic& logic = Enter();
    // Empties the lines collected so far, so the comparison below sees only what these two frames
    // open.
    place_.Take("open");
    logic.SetPendingSubscreen("chest");
    // Both requests wait at once. The pending chest wins, and the script's shelf is dropped rather
    // than queued: its variable is emptied, yet only one opening is recorded.
    place_.Store().SetVariable("_open_subscreen", "shelf");
    place_.Play(2);
    EXPECT_EQ(place_.Take("open"), (PlaceTest::Lines{"open string:chest"}));
    EXPECT_EQ(place_.Var("_open_subscreen"), "");
    EXPECT_EQ(place_.Var("_current_scene"), "chest");
    place_.Store().SetVariable("_close_subscreen", "chest");
    place_.Play(2);
    EXPECT_EQ(place_.Take("close"), (PlaceTest::Lines{"close string:chest"}));
}

TEST_F(GameLogicFrameTest, AvailableGroupsArePublishedAndFinishRequestsAreTaken) {
    Enter();
    // Entering the place publishes nothing yet; the first frame does. The name joins the place and
    // the group, here "hall" and "lamp".
    EXPECT_EQ(place_.Var("_ho_available-hall-lamp"), "");
    place_.Play();
    EXPECT_EQ(place_.Var("_ho_available-hall-lamp"), "1");
    place_.Store().SetVariable("finish_hall_cup", "1");
    place_.Play();
    EXPECT_EQ(place_.Var("finish_hall_cup"), "");
}

}  // namespace
