// Coming back to a place: groups found on an earlier visit stay found, and every saved file
// of the place, truncated or garbled in turn, costs only its own part.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/core/NativePath.h"
#include "engine/gui/GUIWindow.h"
#include "quest/minigames/MiniGameBase.h"
#include "quest/minigames/MiniGameStateBase.h"
#include "quest/minigames/MiniGamesManager.h"
#include "quest/saves/ProfileGameState.h"
#include "scene/SceneLayer.h"
#include "scene/ScenePlayer.h"
#include "tests/game/play/PlaceWorld.h"
#include "tests/game/play/RequestsProbe.h"

namespace {

using PlaceTest::PlaceWorld;
using PlaceTest::Square;

constexpr const char* kPlace =
    R"(<level place="hall" scene_folder="hall" scene_file="hall.xml" items_file="items.xml"/>)";

// Reports each completed group through show, and the test reads those lines back with
// Take("complete").
constexpr const char* kHallFunctions = R"(
function ON_ITEM_ANIMATION_COMPLETE(scene, group) show('complete', group) end)";

class GameLogicRevisitTest : public ::testing::Test {
protected:
    // The files are only written here; each test enters the place itself, so it can first change
    // the store or replace the scene.
    GameLogicRevisitTest() {
        place_.WriteScene("hall", "hall", Square("lamp", 300, 100) + Square("cup", 500, 100), kHallFunctions);
        place_.WriteLampAndCupList();
        place_.WriteLevels(kPlace);
    }

    bool LayerShown(const std::string& name) {
        return place_.logic->GetMainPlayer()->GetLayer(name)->GetWindow()->visible;
    }

    std::filesystem::path GameplayFolder() {
        return CorvaneEngine::ToNativePath(place_.profile->GetActiveGameState().GetFolder());
    }

    PlaceWorld place_;
};

TEST_F(GameLogicRevisitTest, AGroupFoundBeforeIsHiddenAndItsAnimationReportedComplete) {
    // The variable joins the place and the group name. It must be set before Enter, because
    // finding the group already collected is part of setting up the visit.
    place_.Store().SetVariable("_collected-hall-lamp", "1");
    place_.Enter();
    // The whole list is compared, so `lamp` must be reported exactly once and `cup`, which was not
    // collected, must not be reported.
    EXPECT_EQ(place_.Take("complete"), (PlaceTest::Lines{"complete string:lamp"}));
    EXPECT_FALSE(LayerShown("lamp"));
    EXPECT_TRUE(LayerShown("cup"));
    // The position of the hidden group is still filled in for scripts.
    EXPECT_FALSE(place_.Var("_ho_item_position_lamp").empty());
}

// A mini-game still open when the player leaves (or the game ends from inside it) is on disk
// with the rest of the place: its skip is not forgotten by the next start.
TEST_F(GameLogicRevisitTest, AMiniGameOpenWhenThePlaceIsLeftIsSavedWithThePlace) {
    // Replaces the fixture's scene with one that adds `desk`. Its mini_game_name has to match the
    // `drawer` element in the levels below, which is what ties the layer to the mini-game.
    place_.WriteScene(
        "hall", "hall",
        Square("lamp", 300, 100) + Square("cup", 500, 100) + Square("desk", 100, 300, R"(mini_game_name="drawer")"),
        kHallFunctions);
    place_.WriteLevels(
        R"(<level place="hall" scene_folder="hall" scene_file="hall.xml" items_file="items.xml">)"
        R"(<mini_games><drawer type="script_stub" complete_mini_game_variable="drawer_open"/></mini_games></level>)");
    TheGame::RequestsProbe& logic = place_.Enter<TheGame::RequestsProbe>();
    place_.Play();
    Ostrel::MiniGameBase* drawer = logic.miniGames->GetCurrentMiniGame();
    ASSERT_NE(drawer, nullptr);
    // Completed as skipped, and the place is left straight away with no frame in between, so the
    // result has to be written by leaving itself.
    drawer->Complete(true);
    place_.Leave();

    // A fresh state object loaded from the mini-game's folder, so the values checked come from the
    // disk and not from the mini-game that was just left.
    Ostrel::MiniGameStateBase saved;
    saved.Load(place_.profile->GetActiveGameState().GetMiniGameFolder("drawer"));
    EXPECT_EQ(saved.completed, 1);
    EXPECT_EQ(saved.skipped, 1);
    EXPECT_EQ(saved.skipOffered, 0);
}

TEST_F(GameLogicRevisitTest, EachSavedFileOfThePlaceBrokenInTurnLosesOnlyItsPart) {
    place_.Enter();
    place_.Store().SetVariable("kept_by_the_place", "yes");
    place_.Play();
    // This first full visit creates the files that are broken below.
    place_.Leave();
    // The files the place's own loading reads: its camera state, its script storage and its
    // list record.
    const std::vector<std::filesystem::path> files = {GameplayFolder() / "hall_animation.caf",
                                                      GameplayFolder() / "hall.storage", GameplayFolder() / "hall.sif"};
    for (const std::filesystem::path& file : files) {
        // Each pass damages one file in one way, visits the place and puts the file back, so two
        // faults never add up.
        for (const bool truncate : {true, false}) {
            SCOPED_TRACE(file.filename().string() + (truncate ? " truncated" : " garbled"));
            // The original content is kept for the restore at the end of the pass. The inner block
            // closes the input stream before the file is rewritten.
            std::string bytes;
            {
                std::ifstream in(file, std::ios::binary);
                bytes.assign(std::istreambuf_iterator<char>(in), {});
            }
            std::string broken = bytes;
            if (truncate) {
                broken.resize(broken.size() / 2);
            } else {
                // Inverts every seventh byte from a third of the way in, so the beginning stays
                // readable and the damage is met in the middle of reading. For 90 bytes these are
                // positions 30, 37 and so on up to 86. The length doesn't change, unlike in the
                // truncated case.
                for (size_t i = broken.size() / 3; i < broken.size(); i += 7) broken[i] = static_cast<char>(~broken[i]);
            }
            {
                // The block ends the stream's life, which flushes and closes the file before the
                // place reads it.
                std::ofstream out(file, std::ios::binary | std::ios::trunc);
                out << broken;
            }
            ASSERT_TRUE(std::filesystem::exists(file));
            place_.Make();
            // Four calls is the usual count for a place without subscreens: a broken file must
            // neither stop the staged loading nor lengthen it.
            EXPECT_EQ(place_.Load(), 4);
            place_.Play();
            place_.Leave();
            // Written after Leave, since leaving saves the place's files again and would replace
            // the restored content.
            std::ofstream restore(file, std::ios::binary | std::ios::trunc);
            restore << bytes;
        }
    }
}

}  // namespace
