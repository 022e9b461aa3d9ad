// The game logic's request steps on the HUD of a fixture profile: full-screen video state
// texts (a pause keeps a video playing), dialogs, score awards (an item without points
// awards nothing), comments and the rapid-click penalty without texts.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "engine/core/FailedSaves.h"
#include "engine/core/MessageManager.h"
#include "engine/gui/GUITextLabel.h"
#include "engine/gui/GUIWindow.h"
#include "game/play/GameLogic.h"
#include "game/play/GameLogicVariableManager.h"
#include "game/play/hud/BonusPlateList.h"
#include "game/play/hud/CommentBox.h"
#include "game/play/hud/Dialog.h"
#include "game/play/hud/HUDManager.h"
#include "game/play/hud/RapidClickPenalty.h"
#include "game/play/hud/UI.h"
#include "game/shell/Profile.h"
#include "game/shell/VideoManager.h"
#include "quest/RapidClickManager.h"
#include "quest/saves/ProfileGameState.h"
#include "scene/SceneVariableManager.h"
#include "tests/game/play/PlaceWorld.h"
#include "tests/game/play/RequestsProbe.h"
#include "tests/game/shell/ShellVideoClips.h"
#include "tools/VideoPlayer.h"

namespace {

using PlaceTest::PlaceWorld;
using TheGame::HUDManager;
using TheGame::RequestsProbe;

// The tests depend on these keys: `intro` has two pages, `door` is a single comment, and `moods`
// is a group with one entry, which makes the random comment predictable. There is no text for
// rapid clicks, which the penalty test needs.
constexpr const char* kTexts = R"(<gameplay><ui><items_list>%Items_Left% of %ITEMS_TOTAL%</items_list></ui>
<map><location_titles><hall>Great Hall</hall></location_titles></map>
<dialogs><intro><p1>One</p1><p2>Two</p2></intro></dialogs><comments><scenes><door>Locked</door>
<moods><a>Cold here</a></moods></scenes></comments></gameplay>)";

// Each test drives a single request step of the logic by hand: it writes the request into script
// variables, runs the step inside a frame, then reads back the variables and the HUD. The place is
// entered once in the constructor and the steps are called through RequestsProbe.
class GameLogicRequestsTest : public ::testing::Test {
protected:
    GameLogicRequestsTest() {
        place_.texts = &place_.Texts(kTexts);
        // `found` is worth 10 points and `broken` has no points attribute. All the files are
        // written before Enter so that they are in place when the profile's HUD and the hall are
        // set up.
        place_.Write("data\\score_system\\score.xml",
                     R"(<score><item name="found" points="10"/><item name="broken"/></score>)");
        ShellTest::WriteClip(place_.world.Install() / "video" / "long.ogv", 40);
        place_.WriteScene("hall", "hall", PlaceTest::Square("door", 100, 100));
        place_.WriteLevels(R"(<level place="hall" scene_folder="hall" scene_file="hall.xml"/>)");
        logic_ = &place_.Enter<RequestsProbe>();
        manager_ = place_.hud.get();
    }

    // Returns a reference, so the same call sets a request and later reads what the step left in
    // it.
    std::string& Var(std::string_view name) { return manager_->variables->GetOrCreateVariable(name); }
    const std::u16string& CommentText() const { return manager_->ui->GetCommentBox().GetLabel()->GetText(); }
    // Frames of 50 ms with the work in each.
    void Frames(int count, const std::function<void()>& step) {
        // Log lines are collected after each frame, so errors from any frame of the run can be
        // searched afterwards.
        for (int i = 0; i < count; ++i) {
            place_.world.Frame(50, step);
            place_.Collect();
        }
    }
    // Looks for a part of a line in everything written so far, so a match from earlier in the same
    // test counts too.
    bool Logged(const std::string& text) {
        place_.Collect();
        for (const std::string& line : place_.written) {
            if (line.find(text) != std::string::npos) return true;
        }
        return false;
    }
    // Counts the lines that contain the text, not its occurrences, which lets a test check that a
    // complaint was logged once and not repeated.
    size_t Errors(const std::string& text) {
        place_.Collect();
        size_t count = 0;
        for (const std::string& line : place_.errors) count += line.find(text) != std::string::npos ? 1 : 0;
        return count;
    }

    PlaceWorld place_;
    // Both pointers refer to objects held by place_ and are not to be used after place_.Leave().
    RequestsProbe* logic_ = nullptr;
    HUDManager* manager_ = nullptr;
};

TEST_F(GameLogicRequestsTest, VideoRequestsRewriteTheStateAndAPauseKeepsTheVideoPlaying) {
    RequestsProbe& logic = *logic_;
    auto video = [&] { logic.UpdateFullScreenVideo(); };
    Var("_full_screen_video_file_name") = "video\\long.ogv";
    const GameTools::VideoPlayer* player = nullptr;

    // The words after `start` are options: `loop` sets the player's flag, and `fade` leaves the
    // window below half opacity after the first 50 ms frame.
    Var("_fullscreen_video_state") = "start fade loop";
    Frames(1, video);
    player = manager_->videoManager->GetPlayer();
    ASSERT_NE(player, nullptr);
    EXPECT_EQ(Var("_fullscreen_video_state"), "playing");
    EXPECT_TRUE(player->loop);
    EXPECT_LT(player->GetWindow()->GetAlpha(), 0.5f);

    // Paused for a while: the player is held, the state stays, and it runs on afterwards.
    logic.paused = true;
    // Five frames are 250 ms of pause. The state text must stay "playing" throughout, since
    // scripts that read it would otherwise take the pause for the end of the video.
    Frames(5, video);
    EXPECT_TRUE(player->suspended);
    EXPECT_EQ(Var("_fullscreen_video_state"), "playing");
    logic.paused = false;
    Frames(1, video);
    EXPECT_FALSE(player->suspended);
    EXPECT_EQ(Var("_fullscreen_video_state"), "playing");

    // The state turns to "stopped" in the frame of the request; it does not wait for a fade to
    // finish.
    Var("_fullscreen_video_state") = "stop fade";
    Frames(1, video);
    EXPECT_EQ(Var("_fullscreen_video_state"), "stopped");
    EXPECT_FALSE(manager_->videoManager->IsFadingIn());

    // "stopped" itself is no request; "start stop" starts.
    Frames(1, video);
    EXPECT_EQ(Var("_fullscreen_video_state"), "stopped");
    // Both words are present and the start wins. With no `fade` the window is at full opacity
    // after one frame, and the player is fetched again because this is a new start.
    Var("_fullscreen_video_state") = "start stop";
    Frames(1, video);
    EXPECT_EQ(Var("_fullscreen_video_state"), "playing");
    player = manager_->videoManager->GetPlayer();
    EXPECT_EQ(player->GetWindow()->GetAlpha(), 1.0f);

    Var("_fullscreen_video_state") = "stop";
    Frames(1, video);
    EXPECT_EQ(Var("_fullscreen_video_state"), "stopped");
    // A stop without `fade` hides the window within the same frame.
    EXPECT_EQ(manager_->videoManager->GetPlayer()->GetWindow()->GetAlpha(), 0.0f);
}

// The place's saved state writes a playing video's file and sound names as short strings;
// a video it could not save is not played, so that the place's saves never fail on it.
TEST_F(GameLogicRequestsTest, AVideoWhoseNamesThePlacesStateCannotHoldIsNotPlayed) {
    // The record of failed saves is reached through static calls and isn't tied to this place, so
    // it is cleared for the check at the end to speak of this test alone.
    CorvaneEngine::FailedSaves::Clear();
    struct Case {
        std::string file, sound;
    };
    // 255 characters is one more than the 254 allowed. The sound name is too long in the first
    // case and the file name in the second, so each limit is tested by itself; the trace shows
    // file lengths of 14 and 255.
    const Case cases[] = {
        {"video\\long.ogv", std::string(255, 's')},
        {std::string(255, 'f'), ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file.size());
        Var("_full_screen_video_file_name") = c.file;
        Var("_full_screen_video_sound_name") = c.sound;
        Var("_fullscreen_video_state") = "start";
        Frames(1, [&] { logic_->UpdateFullScreenVideo(); });
        // The refused request is answered with "stopped", so the state no longer holds a start,
        // and no player has been created.
        EXPECT_EQ(Var("_fullscreen_video_state"), "stopped");
        EXPECT_EQ(manager_->videoManager->GetPlayer(), nullptr);
    }
    // Both cases log into the same place, hence two lines: one for each refused video.
    EXPECT_EQ(Errors("A full-screen video whose file or sound name is longer than 254 characters is not played: the "
                     "place's state could not be saved with it"),
              2u);
    // Leaving saves the place, so a name the state can't hold would show up here as a failed save.
    place_.Leave();
    EXPECT_FALSE(CorvaneEngine::FailedSaves::Any());
}

TEST_F(GameLogicRequestsTest, ABonusIsAwardedOncePerIdAndAnItemWithoutPointsAwardsNothing) {
    RequestsProbe& logic = *logic_;
    // Scores are compared with the total at the start, so the test doesn't depend on what the
    // profile begins with.
    const int32_t before = place_.profile->GetTotalScore();
    // One request takes three variables: the item, the id that guards against a second award, and
    // the position. The step must empty the item variable whether or not points were given.
    auto award = [&](const std::string& item, const std::string& id) {
        Var("_add_bonus_0") = item;
        Var("_add_bonus_0_id") = id;
        Var("_add_bonus_pos_0") = "100 200";
        place_.world.Frame(50, [&] { logic.ShowScorePopup(); });
        EXPECT_EQ(Var("_add_bonus_0"), "");
    };

    // The total goes up by 10 for the first `chest`, by 0 for the repeated id, and by 0 for
    // `vase`, whose new id doesn't help an item without points.
    award("found", "chest");
    EXPECT_EQ(place_.profile->GetTotalScore(), before + 10);
    award("found", "chest");
    EXPECT_EQ(place_.profile->GetTotalScore(), before + 10);
    award("broken", "vase");
    EXPECT_EQ(place_.profile->GetTotalScore(), before + 10);
    EXPECT_EQ(Var("TOTAL_SCORE"), std::to_string(before + 10));
    EXPECT_EQ(Errors("Score item 'broken' has no points: nothing is awarded"), 1u);

    // A plate of an item without points is not queued either.
    Var("_add_plate_bonus_0") = "broken";
    // Plates have their own variables and are handled by UpdateScoreChanges, so the missing points
    // have to be caught on this path as well.
    Var("_add_plate_bonus_0_id") = "plate";
    place_.world.Frame(50, [&] { logic.UpdateScoreChanges(); });
    EXPECT_TRUE(manager_->bonusPlates->IsEmpty());
    EXPECT_EQ(Var("_bonus_plate_name"), "");
    EXPECT_EQ(place_.profile->GetTotalScore(), before + 10);
}

TEST_F(GameLogicRequestsTest, APlainDialogWinsAndStopRequestsWaitForARunningDialog) {
    RequestsProbe& logic = *logic_;
    auto dialogs = [&] { logic.UpdateDialogs(); };
    TheGame::Dialog& dialog = *manager_->dialog;

    // With no dialog running the stop request is left as it is. It is cleared by hand below so
    // that it isn't still pending when `intro` starts.
    Var("_stop_dialog") = "1";
    place_.world.Frame(20, dialogs);
    EXPECT_EQ(Var("_stop_dialog"), "1");
    EXPECT_FALSE(dialog.IsActive());
    Var("_stop_dialog") = "";

    // Both kinds of start are requested in the same frame; the dialog that runs is not modal,
    // which shows that the plain request was taken.
    Var("_start_dialog") = "intro";
    Var("_start_dialog_modal") = "intro";
    place_.world.Frame(20, dialogs);
    EXPECT_TRUE(dialog.IsActive());
    EXPECT_FALSE(dialog.IsModal());
    EXPECT_TRUE(logic.dialogRunning);
    EXPECT_EQ(Var("_start_dialog"), "intro");  // kept while the dialog runs
    EXPECT_TRUE(Logged("Starting dialog intro"));

    Var("_stop_dialog") = "1";
    // At most 60 frames of 20 ms, or 1.2 s: a dialog that never ends fails the checks below
    // instead of hanging the test.
    for (int frame = 0; frame < 60 && logic.dialogRunning; ++frame) place_.world.Frame(20, dialogs);
    EXPECT_FALSE(logic.dialogRunning);
    EXPECT_FALSE(dialog.IsActive());
    EXPECT_EQ(Var("_start_dialog"), "");
    // The modal request is dropped along with the plain one; if it stayed, it would be there to
    // start `intro` again.
    EXPECT_EQ(Var("_start_dialog_modal"), "");
    EXPECT_EQ(Var("_stop_dialog"), "");
    EXPECT_TRUE(Logged("Stopping dialog intro"));
}

TEST_F(GameLogicRequestsTest, CommentsTakeTheirTimeAndTheLaterOfTwoIsShown) {
    RequestsProbe& logic = *logic_;
    auto comments = [&] { logic.UpdateComments(); };
    const TheGame::CommentBox& box = manager_->ui->GetCommentBox();

    Var("_show_comment") = "door";
    Var("_set_comment_time") = "7.5";
    Var("_disable_comment_skip") = "1";
    place_.world.Frame(20, comments);
    EXPECT_EQ(CommentText(), u"Locked");
    // The display time is the requested 7.5 s plus 0.05 s for each character: "Locked" has 6,
    // giving 7.8 s. The step uses up all three request variables, so the time and the skip lock
    // apply to one comment.
    EXPECT_NEAR(box.GetRemaining(), 7.5f + 0.05f * 6.0f, 1e-4);
    EXPECT_FALSE(box.IsSkippable());
    EXPECT_EQ(Var("_set_comment_time"), "");
    EXPECT_EQ(Var("_disable_comment_skip"), "");
    EXPECT_EQ(Var("_show_comment"), "");

    // A missing key shows the text database's stand-in, and the time is still used up.
    Var("_show_comment") = "window";
    Var("_set_comment_time") = "2";
    place_.world.Frame(20, comments);
    EXPECT_NE(CommentText(), u"Locked");
    EXPECT_EQ(Var("_set_comment_time"), "");

    Var("_show_comment") = "door";
    Var("_show_random_comment") = "moods";
    place_.world.Frame(20, comments);
    EXPECT_EQ(CommentText(), u"Cold here");
    // No time was requested, so the base is 3 s. "Cold here" has 9 characters with the space,
    // giving 3.45 s. Had the earlier "2" not been used up, the base would differ.
    EXPECT_NEAR(box.GetRemaining(), 3.0f + 0.05f * 9.0f, 1e-4);
    EXPECT_TRUE(box.IsSkippable());
}

TEST_F(GameLogicRequestsTest, RapidClicksWithoutTextsStillStartThePenalty) {
    RequestsProbe& logic = *logic_;
    manager_->difficulty.rapidClickPenaltyOn = true;
    logic.rapidClicks = std::make_unique<Ostrel::RapidClickManager>(true, 5.0f, 3);
    auto clickRapidly = [&] {
        // Clicks are put straight into the manager instead of being played through input. They are
        // refilled on each call because the step empties the list.
        logic.rapidClicks->clickTimes = {0.1f, 0.2f, 0.3f};
        place_.world.Frame(20, [&] { logic.UpdateRapidClicks(); });
    };
    clickRapidly();
    EXPECT_TRUE(manager_->ui->GetPenalty().IsActive());
    EXPECT_FALSE(logic.rapidClicks->IsRapid());
    EXPECT_TRUE(logic.rapidClicks->clickTimes.empty());
    // The text database has no entry for rapid clicks, so the comment box stays empty while the
    // penalty itself still starts.
    EXPECT_EQ(CommentText(), u"");
    // Runs the step once more after the penalty has been started.
    clickRapidly();
}

}  // namespace
