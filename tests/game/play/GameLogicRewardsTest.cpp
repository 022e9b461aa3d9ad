// Rewards in play: where a bonus pops up, plates shown one at a time, achievements counted
// by key, the morphing object's counter, and collection pieces flying one at a time.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "engine/graphics/ParticleSystem.h"
#include "engine/gui/GUIWindow.h"
#include "game/play/hud/BonusPlateList.h"
#include "game/play/hud/HUDManager.h"
#include "game/play/hud/PopupItemsManager.h"
#include "game/play/hud/UI.h"
#include "game/play/inventory/ItemFlight.h"
#include "game/shell/Profile.h"
#include "quest/saves/Achievement.h"
#include "quest/saves/AchievementManager.h"
#include "scene/SceneLayer.h"
#include "scene/ScenePlayer.h"
#include "scene/SceneVariableManager.h"
#include "tests/game/play/PlaceWorld.h"
#include "tests/game/play/RequestsProbe.h"
#include "tools/Sprite2D.h"

namespace {

using CorvaneEngine::Vector2;
using PlaceTest::PlaceWorld;
using PlaceTest::Square;
using TheGame::RequestsProbe;

// Fixture for a hall with three square layers and a small score table. Each test writes request
// variables, runs one handler of the probe for some frames and reads back the variables, the
// profile and the popups.
class GameLogicRewardsTest : public ::testing::Test {
protected:
    GameLogicRewardsTest() {
        // The bonus "found" is worth 10 and the plate "quick" 100. The plate "tidy" has a score of
        // 50 but add_score="0", so it can show a score while the total stays put.
        place_.Write("data\\score_system\\score.xml", R"(<score><item name="found" points="10"/>
            <plate name="quick" points="100" icon_name="plates/quick"/>
            <plate name="tidy" points="50" icon_name="plates/tidy" add_score="0"/></score>)");
        place_.WriteScene("hall", "hall",
                          Square("chest", 200, 300) + Square("piece_a", 500, 400) + Square("piece_b", 600, 400));
        place_.WriteLevels(R"(<level place="hall" scene_folder="hall" scene_file="hall.xml"/>)");
        // Registered before the place is entered, so that a piece flight finds a particle system
        // under its trail name.
        place_.Resources().AddParticleSystem(TheGame::ItemFlight::kTrail, new CorvaneEngine::ParticleSystem());
        // Comes after the scene and level files are written, since entering the place loads them.
        logic_ = &place_.Enter<RequestsProbe>();
        logic_->activePlayer = logic_->mainPlayer;
    }

    // Gives a reference into the HUD's variables, so assigning to it makes a request; a missing
    // name is created by the lookup. place_.Var reads the game's own store instead.
    std::string& Var(std::string_view name) { return place_.hud->variables->GetOrCreateVariable(name); }
    // Runs the handler once in each frame, so Step(changes, 3) calls it three times.
    void Step(const std::function<void()>& step, int frames = 1) {
        for (int i = 0; i < frames; ++i) place_.Frame(step);
    }
    uint32_t Total() const { return static_cast<uint32_t>(place_.profile->GetTotalScore()); }
    // The name must be one the manager knows, since the result is dereferenced at once.
    const Ostrel::Achievement& Achievement(const std::string& name) const {
        return *place_.profile->GetAchievementManager().FindAchievement(name);
    }

    PlaceWorld place_;
    RequestsProbe* logic_ = nullptr;
};

// Each case writes one request into slot 2, runs the handler for a frame, then checks the popup's
// place, the ten points added and the emptied request.
TEST_F(GameLogicRewardsTest, ABonusPopsUpAtItsPositionOverItsLayerAndBelowTheLayerAlone) {
    const GameTools::Sprite2D& chest = *logic_->mainPlayer->GetLayer("chest")->GetSprite();
    const Vector2 corner = chest.GetAbsolutePosition();
    struct Case {
        const char* layer;
        const char* position;
        Vector2 expected;
    };
    // With no position the popup sits 20 right and 40 down from the layer's corner: a corner of
    // (200, 300) would give (220, 340). A given position wins over the layer, and a lone number is
    // x with y left at 0.
    const Case cases[] = {
        {"chest", "", Vector2{corner.x + 20.0f, corner.y + 40.0f}},
        {"chest", "150 250", Vector2{150.0f, 250.0f}},
        {"", "70", Vector2{70.0f, 0.0f}},
    };
    int award = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.layer) + "|" + c.position);
        // Clears the popup of the case before, so that the front entry checked below belongs to
        // this one.
        place_.hud->ui->GetPopups().HideAll();
        place_.hud->ui->GetPopups().Update();
        const uint32_t before = Total();
        Var("_add_bonus_2") = "found";
        // Gives award0, award1 and award2, so no case repeats the id of an earlier award.
        Var("_add_bonus_2_id") = "award" + std::to_string(award++);
        Var("_add_bonus_layer_2") = c.layer;
        Var("_add_bonus_pos_2") = c.position;
        Step([&] { logic_->ShowScorePopup(); });
        const auto& entries = place_.hud->ui->GetPopups().GetEntries();
        ASSERT_TRUE(entries.front().active);
        // The position is read from the parent of the layer's window, not from the window itself.
        const Vector2 shown = entries.front().layer->GetWindow()->GetParent()->GetPosition();
        EXPECT_NEAR(shown.x, c.expected.x, 1e-3);
        EXPECT_NEAR(shown.y, c.expected.y, 1e-3);
        EXPECT_EQ(Total(), before + 10);
        EXPECT_EQ(Var("_add_bonus_layer_2"), "");
        EXPECT_EQ(Var("_add_bonus_pos_2"), "");
        EXPECT_EQ(Var("_add_bonus_2"), "");
    }
}

// The plate's name variable doubles as the busy sign: while it holds text the next plate waits,
// and emptying it lets the next one in. Both requests are made before the first frame, in slots 0
// and 3.
TEST_F(GameLogicRewardsTest, PlatesAreShownOneAtATimeAsTheScriptEmptiesTheShownOne) {
    const uint32_t before = Total();
    Var("_add_plate_bonus_0") = "quick";
    Var("_add_plate_bonus_0_id") = "p1";
    Var("_add_plate_bonus_3") = "tidy";
    Var("_add_plate_bonus_3_id") = "p2";
    const auto changes = [&] { logic_->UpdateScoreChanges(); };
    Step(changes);
    EXPECT_EQ(Var("_bonus_plate_name"), "quick");
    EXPECT_EQ(Var("_bonus_plate_icon"), "plates/quick");
    EXPECT_EQ(Var("_bonus_plate_score"), "100");
    EXPECT_EQ(Total(), before + 100);
    EXPECT_EQ(place_.Var("TOTAL_SCORE"), std::to_string(before + 100));

    // Shown until the script empties the name; the same id again queues nothing.
    Var("_add_plate_bonus_1") = "quick";
    Var("_add_plate_bonus_1_id") = "p1";
    // Three frames give the waiting "tidy" plate time to push in wrongly; the name must still be
    // "quick".
    Step(changes, 3);
    EXPECT_EQ(Var("_bonus_plate_name"), "quick");
    // The repeated request is taken out of its variable even though its id p1 has been used.
    EXPECT_EQ(Var("_add_plate_bonus_1"), "");
    Var("_bonus_plate_name") = "";
    Step(changes);
    EXPECT_EQ(Var("_bonus_plate_name"), "tidy");
    EXPECT_EQ(Var("_bonus_plate_score"), "50");
    EXPECT_EQ(Total(), before + 100);  // this plate adds nothing to the total
    Var("_bonus_plate_name") = "";
    // If the repeated p1 had been queued, a third plate would appear in this frame.
    Step(changes);
    EXPECT_EQ(Var("_bonus_plate_name"), "");
    EXPECT_TRUE(place_.hud->bonusPlates->IsEmpty());
}

// The variable's name picks the achievement and its value is the key. The first achievement is
// received outright, while the second counts distinct keys.
TEST_F(GameLogicRewardsTest, AchievementsAreReceivedOrCountedOncePerKey) {
    const auto achievements = [&] { logic_->UpdateAchievements(); };
    struct Case {
        const char* variable;
        const char* key;
        const char* achievement;
        bool received;
        int32_t progress;
    };
    // The rows share one profile, so their order matters: "chest" brings the progress to 1,
    // "chest" again leaves it at 1, and "box" makes it 2.
    const Case cases[] = {
        {"_achievment_01_id", "first", "achievment_01", true, 0},
        {"_achievment_02_id", "chest", "achievment_02", false, 1},
        {"_achievment_02_id", "chest", "achievment_02", false, 1},
        {"_achievment_02_id", "box", "achievment_02", false, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.variable) + " " + c.key);
        place_.Store().SetVariable(c.variable, c.key);
        Step(achievements);
        EXPECT_EQ(place_.Var(c.variable), "");
        EXPECT_EQ(Achievement(c.achievement).received, c.received);
        EXPECT_EQ(Achievement(c.achievement).progress, c.progress);
    }

    // The morphing object counts its achievement with a key that stays, and publishes the state.
    place_.Store().SetVariable("_achievment_04_id", "owl");
    // This flag in the HUD's variables sets off the count; the key "owl" is read from the game's
    // store.
    Var("_morphing_object_collected") = "1";
    Step(achievements);
    EXPECT_EQ(Achievement("achievment_04").progress, 1);
    EXPECT_EQ(Var("_morphing_object_collected"), "");
    EXPECT_EQ(place_.Var("_achievment_04_id"), "owl");
    EXPECT_EQ(place_.Var("_new_achievements_state"), place_.profile->GetAchievementManager().GetStateText());
    EXPECT_NE(place_.Var("_new_achievements_state").find("1/33"), std::string::npos);
    // Raising the flag again with "owl" still in place must not count twice, so progress stays at
    // 1.
    Var("_morphing_object_collected") = "1";
    Step(achievements);
    EXPECT_EQ(Achievement("achievment_04").progress, 1);
}

// A request's layer name is emptied when its flight starts, but its index only when the piece
// lands and is published as found.
TEST_F(GameLogicRewardsTest, ASecondPieceWaitsForTheFirstAndAPieceInFlightIsHiddenWhenThePlaceIsLeft) {
    const auto pieces = [&] { logic_->UpdateCollectionPieces(); };
    Var("_collect_collection_piece_layer_name") = "piece_a";
    Var("_collect_collection_piece_index") = "3";
    Step(pieces);
    ASSERT_NE(logic_->pieceFlight, nullptr);
    EXPECT_EQ(Var("_collect_collection_piece_layer_name"), "");

    // The second request waits in its variable while the first flies.
    Var("_collect_collection_piece_layer_name") = "piece_b";
    Step(pieces, 4);
    EXPECT_EQ(Var("_collect_collection_piece_layer_name"), "piece_b");
    // The limit of 40 frames ends the wait if the piece never lands, so the test fails instead of
    // hanging.
    int frames = 0;
    while (Var("_collection_new_piece_found").empty() && frames++ < 40) Step(pieces);
    EXPECT_EQ(Var("_collection_new_piece_found"), "3");
    EXPECT_EQ(Var("_collect_collection_piece_index"), "");
    // The landing has freed the flight, so one more frame is enough for the waiting piece_b to
    // start.
    Step(pieces);
    EXPECT_EQ(Var("_collect_collection_piece_layer_name"), "");
    ASSERT_NE(logic_->pieceFlight, nullptr);

    // Leaving the place mid-flight hides the second piece at once.
    const GameTools::Sprite2D& second = *logic_->mainPlayer->GetLayer("piece_b")->GetSprite();
    const CorvaneEngine::GUIWindow* window = second.GetControl();
    EXPECT_TRUE(window->visible);
    // Destroying the flight is what hides the piece. The window and sprite are read afterwards, so
    // they must outlive the flight.
    logic_->pieceFlight.reset();
    EXPECT_FALSE(window->visible);
    EXPECT_EQ(second.GetAlpha(), 0.0f);

    // A flight still running when the place goes is ended with it.
    Var("_collect_collection_piece_layer_name") = "chest";
    // Two frames start the flight without finishing it, so it is still running when the place is
    // left.
    Step(pieces, 2);
    ASSERT_NE(logic_->pieceFlight, nullptr);
    place_.Leave();
}

}  // namespace
