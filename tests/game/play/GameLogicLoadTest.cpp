// A place's life cycle: the staged loading and its call count, the place's settings, a
// place without item files, a saved subscreen the place lacks, and what leaving writes.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "engine/core/NativePath.h"
#include "engine/graphics/Camera.h"
#include "engine/gui/GUIManager.h"
#include "game/play/hud/UI.h"
#include "game/play/inventory/Inventory.h"
#include "quest/SubscreenManagerState.h"
#include "quest/saves/ProfileGameState.h"
#include "scene/SceneLayerContainer.h"
#include "scene/ScenePlayer.h"
#include "tests/game/play/PlaceWorld.h"

namespace {

using PlaceTest::PlaceWorld;
using PlaceTest::Square;

// A hall whose "level" element carries `attributes` and `children`.
std::string Hall(const std::string& attributes = "", const std::string& children = "") {
    // Both arguments go in unescaped, so they must already be valid XML: `attributes` lands inside
    // the opening tag, `children` between the tags. With both left empty the result is a plain
    // hall with a scene and nothing else.
    return "<level place=\"hall\" scene_folder=\"hall\" scene_file=\"hall.xml\" " + attributes + ">" + children +
           "</level>";
}

// Builds the element list that matches the scenes WriteHall writes. A count of 2 gives shelf0 and
// shelf1, pointing at shelf0.xml and shelf1.xml in the hall folder; the two naming schemes have to
// change together.
std::string Subscreens(int count) {
    std::string xml = "<subscreens>";
    for (int i = 0; i < count; ++i) {
        xml +=
            "<shelf" + std::to_string(i) + " scene_folder=\"hall\" scene_file=\"shelf" + std::to_string(i) + ".xml\"/>";
    }
    return xml + "</subscreens>";
}

class GameLogicLoadTest : public ::testing::Test {
protected:
    // Writes the files a visit reads, so it has to run before Make or Enter. Calling it again
    // after Leave replaces the hall for the next visit, which the playlist and call-count tests
    // rely on.
    void WriteHall(int subscreens, const std::string& attributes = "") {
        place_.WriteScene("hall", "hall", Square("door", 100, 100));
        for (int i = 0; i < subscreens; ++i) {
            place_.WriteScene("hall", "shelf" + std::to_string(i), PlaceTest::CloseUp(Square("box", 300, 300)));
        }
        // With no subscreens the whole element is left out, so the zero case covers a place that
        // never mentions them, not one with an empty list.
        place_.WriteLevels(Hall(attributes, subscreens > 0 ? Subscreens(subscreens) : ""));
    }

    // The folder is asked of the active game state on each call and converted to a native path, so
    // that std::filesystem can look at the files leaving has written.
    std::filesystem::path GameplayFolder() {
        return CorvaneEngine::ToNativePath(place_.profile->GetActiveGameState().GetFolder());
    }

    PlaceWorld place_;
};

TEST_F(GameLogicLoadTest, LoadingTakesFourCallsAndOneMoreWithTwoSubscreens) {
    const struct {
        int subscreens;
        int calls;
    } cases[] = {{0, 4}, {1, 4}, {2, 5}};
    // The cases share one fixture, so each ends with Leave before the next hall is written. The
    // trace value is the subscreen count, which tells which case failed.
    for (const auto& entry : cases) {
        SCOPED_TRACE(entry.subscreens);
        WriteHall(entry.subscreens);
        TheGame::GameLogic& logic = place_.Make();
        EXPECT_EQ(place_.Load(), entry.calls);
        EXPECT_TRUE(logic.IsLoaded());
        // A finished load is marked by stage -1, not by the highest stage reached.
        EXPECT_EQ(logic.GetLoadStage(), -1);
        EXPECT_EQ(logic.GetState(), TheGame::PlaceGameLogic::kPlaying);
        place_.Leave();
    }
}

// The place's layers are GUI windows: drawn through a camera of another size, they would
// show away from where they take clicks.
TEST_F(GameLogicLoadTest, ThePlacesCameraShowsTheGuisSize) {
    WriteHall(0);
    TheGame::GameLogic& logic = place_.Make();
    place_.Load();
    const CorvaneEngine::Camera* gui = CorvaneEngine::GUIManager::Instance()->GetCamera();
    ASSERT_NE(gui, nullptr);
    const CorvaneEngine::Camera* camera = logic.GetMainPlayer()->GetLayerContainer()->GetCamera();
    ASSERT_NE(camera, nullptr);
    EXPECT_EQ(camera->viewWidth, gui->viewWidth);
    EXPECT_EQ(camera->viewHeight, gui->viewHeight);
}

TEST_F(GameLogicLoadTest, PlaylistIsThePlacesOrTheDefault) {
    WriteHall(0);
    place_.Make();
    // The playlist is already requested after Make, with no loading step run. The first place is
    // left before the levels are rewritten, so the second Make reads the new attribute.
    EXPECT_EQ(place_.music.GetRequestedPlaylist(), "game_playlist_default");
    place_.Leave();
    WriteHall(0, "playlist=\"hall_tunes\"");
    place_.Make();
    EXPECT_EQ(place_.music.GetRequestedPlaylist(), "hall_tunes");
    EXPECT_EQ(place_.Var("_current_place"), "hall");
}

TEST_F(GameLogicLoadTest, APlaceWithoutItemFilesHidesTheItemListAndOpensTheBarByItself) {
    WriteHall(0);
    place_.Enter();
    EXPECT_FALSE(place_.hud->ui->IsItemListShown());
    EXPECT_TRUE(place_.hud->inventory->autoOpen);
    EXPECT_TRUE(place_.hud->ui->GetListPanels().empty());
    place_.Play(3);
    // The streamed part is evaluated only when the expectation fails, so front() is not called on
    // an empty list.
    EXPECT_TRUE(place_.errors.empty()) << place_.errors.front();
}

TEST_F(GameLogicLoadTest, DestroyedWhileLoadingWritesNothingAndLeavingAfterLoadingWritesTheCameraState) {
    WriteHall(2);
    const std::filesystem::path camera = GameplayFolder() / "hall_animation.caf";
    place_.Make();
    // One step out of the five that two subscreens need, so Leave finds the place still loading
    // and the camera file must not appear.
    place_.Frame([&] { place_.logic->LoadStep(); });
    place_.Leave();
    EXPECT_FALSE(std::filesystem::exists(camera));
    place_.Enter();
    place_.Play();
    place_.Leave();
    EXPECT_TRUE(std::filesystem::exists(camera));
}

TEST_F(GameLogicLoadTest, ASavedSubscreenThePlaceLacksIsLoggedAndNothingOpens) {
    WriteHall(1);
    Ostrel::SubscreenManagerState& saved = place_.profile->GetActiveGameState().GetSubscreenState(0);
    // The hall has just shelf0, so this name matches nothing. It is set before Enter because
    // loading is what looks the saved subscreen up and logs the error.
    saved.current = "attic_chest";
    place_.Enter();
    EXPECT_TRUE(place_.ErrorContains("Current scene does not contain subscreen 'attic_chest'!"));
    place_.Play();
    EXPECT_EQ(place_.logic->GetActivePlayer(), place_.logic->GetMainPlayer());
    EXPECT_EQ(place_.Var("_current_scene"), "hall");
}

// Frames of 125 ms, each short enough to count in full: two visits of 80 frames each add
// 20 s to the gameplay's play time, in the record and in the profile file that leaving the
// place writes (the player may quit the game right after).
TEST_F(GameLogicLoadTest, EveryFrameOfPlayCountsIntoThePlayTimeThatLeavingSaves) {
    WriteHall(0);
    Ostrel::ProfileGameState& record = place_.profile->GetMainGameState();
    record.SetPlayTime(600.0f);
    // One visit adds 80 * 0.125 s = 10 s, so the record goes from 600 to 610 and then 620. The
    // second round also shows that time from the first visit is carried on, not replaced.
    for (float expected : {610.0f, 620.0f}) {
        place_.Enter();
        place_.Play(80);
        place_.Leave();
        EXPECT_NEAR(record.GetPlayTime(), expected, 1.0f);

        // A second profile object opened on the same file name: its play time comes from the disk,
        // so it can't simply repeat what `record` holds in memory.
        TheGame::Profile saved(CorvaneEngine::FromNativePath((place_.world.Install() / "user").string()),
                               TheGame::Profile::kOpenExisting, place_.profile->GetFileName(), false);
        saved.Reset(false);
        ASSERT_NO_THROW(saved.Load());
        EXPECT_NEAR(saved.GetMainGameState().GetPlayTime(), expected, 1.0f);
    }
}

TEST_F(GameLogicLoadTest, AFileThatCannotBeWrittenOnLeavingIsLoggedAndNothingIsSaved) {
    WriteHall(0);
    place_.Enter();
    place_.Play();
    const std::filesystem::path variables = GameplayFolder() / "_variables.ffs";
    // Removed first, so that finding the file after Leave could only mean the save had gone on
    // despite the failure.
    std::filesystem::remove(variables);
    // A directory under the name of the place's own file keeps that file from being opened for
    // writing.
    std::filesystem::create_directories(GameplayFolder() / "hall.scf");
    place_.Leave();
    EXPECT_TRUE(place_.ErrorContains("hall.scf"));
    EXPECT_TRUE(place_.ErrorContains("the game was not saved on leaving the place 'hall'"));
    EXPECT_FALSE(std::filesystem::exists(variables));
}

}  // namespace
