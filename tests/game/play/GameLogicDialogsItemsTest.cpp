// Dialogs, the rapid-click comment, handed-over items, the covering video and the camera
// animation's command words in play, step by step on a place of the HUD's world.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "engine/gui/GUITextLabel.h"
#include "engine/gui/GUIWindow.h"
#include "game/play/hud/CommentBox.h"
#include "game/play/hud/Dialog.h"
#include "game/play/hud/HUDManager.h"
#include "game/play/hud/RapidClickPenalty.h"
#include "game/play/hud/UI.h"
#include "game/play/inventory/GiveItemPopUpWindow.h"
#include "game/play/inventory/Inventory.h"
#include "game/shell/Profile.h"
#include "game/shell/VideoManager.h"
#include "quest/DialogQuest.h"
#include "quest/QuestGraph.h"
#include "quest/RapidClickManager.h"
#include "quest/hints/HintSystem.h"
#include "quest/saves/ProfileGameState.h"
#include "scene/SceneCameraAnimation.h"
#include "scene/ScenePlayer.h"
#include "scene/SceneVariableManager.h"
#include "tests/game/play/PlaceWorld.h"
#include "tests/game/play/RequestsProbe.h"
#include "tests/game/play/inventory/InventoryBarWorld.h"
#include "tests/game/shell/ShellVideoClips.h"
#include "tests/platform/audio/AudioTestFiles.h"
#include "tests/quest/QuestSceneSupport.h"
#include "tools/SoundLibrary.h"
#include "tools/VideoPlayer.h"

namespace {

using PlaceTest::PlaceWorld;
using TheGame::RequestsProbe;

// The rapid-click comments hold a single entry, so the click test can expect exactly "Slow down"
// however the text is picked. The dialog "intro" is the one the quest file names, and the dialog
// test starts it by that name.
constexpr const char* kTexts = R"(<gameplay><ui><items_list>%Items_Left% of %ITEMS_TOTAL%</items_list></ui>
<map><location_titles><hall>Great Hall</hall></location_titles></map>
<dialogs><intro><p1>One</p1><p2>Two</p2></intro></dialogs>
<comments><rapid_clicks><a>Slow down</a></rapid_clicks></comments></gameplay>)";

// One text serves as the quest file of both "se" and "ce". The talk quest ties itself to the
// dialog through dialog="intro", which is the name both quest graphs are searched for later.
constexpr const char* kQuests = R"(<q final_quest="read"><hall><talk type="dialog" dialog="intro"/>
<open_gate type="click" click_layer="gate"/></hall>
<library><read type="click" click_layer="book"/></library></q>)";

class GameLogicDialogsItemsTest : public ::testing::Test {
protected:
    // The order matters: the quest files are written before CreateHintSystem is called, the scene
    // and the level list before the place is entered, and the inventory goes into the HUD before
    // Enter builds the game logic around it.
    GameLogicDialogsItemsTest() {
        place_.texts = &place_.Texts(kTexts);
        for (const std::string part : {"se", "ce"}) place_.Write("data\\hint_system\\quest_" + part + ".xml", kQuests);
        place_.profile->GetActiveGameState().CreateHintSystem();
        ShellTest::WriteClip(place_.world.Install() / "video" / "long.ogv", 40);
        place_.WriteScene("hall", "hall", PlaceTest::Square("door", 100, 100));
        place_.WriteLevels(R"(<level place="hall" scene_folder="hall" scene_file="hall.xml"/>)");
        place_.Hud();
        // The parsed tree is kept in a member because the inventory receives only a raw pointer to
        // it; a local would be gone once the constructor returned.
        description_ = SceneTest::SceneWorld::Parse(InventoryBarTest::kDescription);
        place_.hud->inventory = std::make_unique<TheGame::Inventory>(
            &place_.Resources(), nullptr, place_.hud->variables, nullptr, place_.texts,
            place_.world.GUI().GetFrontLayerWindow(), description_.get());
        logic_ = &place_.Enter<RequestsProbe>();
        logic_->activePlayer = logic_->mainPlayer;
    }

    // Returns a reference into the HUD's variable manager, so an assignment posts a request and a
    // later read shows whether the game logic has emptied it. A name not yet known is created by
    // the lookup. It is a different accessor from place_.Var and place_.Store(), which the tests
    // use for other variables.
    std::string& Var(std::string_view name) { return place_.hud->variables->GetOrCreateVariable(name); }
    // Passes the step to every frame it plays, so a test drives one update method of the game
    // logic by itself and can count the frames it needs.
    void Step(const std::function<void()>& step, int frames = 1) {
        for (int i = 0; i < frames; ++i) place_.Frame(step);
    }
    // Looks the group up by name on each call and returns a reference, so an expectation sees the
    // fade as it stands at that moment.
    const GameTools::SoundLibrary::Group& Group(const char* name) { return sounds_.GetGroup(sounds_.FindGroup(name)); }

    PlaceWorld place_;
    std::unique_ptr<GameTools::XMLNode<char>> description_;
    GameTools::SoundLibrary sounds_{1.0f, 1.0f, 1.0f, 1.0f};
    RequestsProbe* logic_ = nullptr;
};

TEST_F(GameLogicDialogsItemsTest, ADialogLowersTheSoundAndItsEndDoesItsQuestInBothGraphs) {
    RequestsProbe& logic = *logic_;
    logic.soundLibrary = &sounds_;
    const auto dialogs = [&] { logic.UpdateDialogs(); };
    // The dialog's quest exists once in the main graph and once in the alternative one. Both are
    // fetched before the dialog starts, so the checks after its end look at the same two objects.
    Ostrel::HintSystem& hints = *place_.profile->GetActiveGameState().GetHintSystem();
    Ostrel::DialogQuest* mainQuest = hints.GetMainQuestGraph().FindDialogQuest("intro");
    Ostrel::DialogQuest* otherQuest = hints.GetAlternativeQuestGraph().FindDialogQuest("intro");
    ASSERT_NE(mainQuest, nullptr);
    ASSERT_NE(otherQuest, nullptr);

    Var("_start_dialog_modal") = "intro";
    Step(dialogs);
    EXPECT_TRUE(place_.hud->dialog->IsModal());
    // Music and sounds head for three quarters of their volume over half a second, while the
    // voices stay at 1.0 so that speech is not lowered with the rest.
    for (const char* group : {"music", "sounds"}) {
        SCOPED_TRACE(group);
        EXPECT_EQ(Group(group).fadeTarget, 0.75f);
        EXPECT_EQ(Group(group).fadeDuration, 0.5f);
    }
    EXPECT_EQ(Group("voices").fadeTarget, 1.0f);
    // Starting the dialog must not fulfil the quest; that happens only when it ends.
    EXPECT_FALSE(mainQuest->IsDone());

    Var("_stop_dialog") = "1";
    // The stop request need not end the dialog in the same frame, so it gets up to 40 frames. At
    // an eighth of a second each that is 5 seconds, after which the assertion fails instead of the
    // loop running on.
    for (int frame = 0; frame < 40 && logic.dialogRunning; ++frame) Step(dialogs);
    ASSERT_FALSE(logic.dialogRunning);
    EXPECT_TRUE(mainQuest->IsDone());
    EXPECT_TRUE(otherQuest->IsDone());
    for (const char* group : {"music", "sounds"}) {
        SCOPED_TRACE(group);
        EXPECT_EQ(Group(group).fadeTarget, 1.0f);
        EXPECT_EQ(Group(group).fadeDuration, 0.5f);
    }
    EXPECT_EQ(Var("_start_dialog_modal"), "");
}

TEST_F(GameLogicDialogsItemsTest, ARapidClickReportWaitsForTheDiaryAndIsDroppedWithThePenaltyOff) {
    RequestsProbe& logic = *logic_;
    logic.rapidClicks = std::make_unique<Ostrel::RapidClickManager>(true, 5.0f, 3);
    const TheGame::CommentBox& box = place_.hud->ui->GetCommentBox();
    // Fills the manager's click times directly instead of sending mouse clicks. Three entries
    // match the 3 the manager was built with, and that is enough for it to report rapid clicking.
    const auto clickRapidly = [&] { logic.rapidClicks->clickTimes = {0.1f, 0.2f, 0.3f}; };
    const auto rapidClicks = [&] { logic.UpdateRapidClicks(); };

    place_.hud->difficulty.rapidClickPenaltyOn = true;
    logic.diaryOpen = true;
    clickRapidly();
    // Three frames with the diary open start neither the penalty nor the comment. The report is
    // held, not lost: the first frame after closing answers it without any new click.
    Step(rapidClicks, 3);
    EXPECT_FALSE(place_.hud->ui->GetPenalty().IsActive());
    EXPECT_EQ(box.GetLabel()->GetText(), u"");
    logic.diaryOpen = false;
    Step(rapidClicks);
    EXPECT_TRUE(place_.hud->ui->GetPenalty().IsActive());
    EXPECT_EQ(box.GetLabel()->GetText(), u"Slow down");
    EXPECT_FALSE(box.IsSkippable());
    // Answering the report also resets the manager; if it stayed rapid, the following frames would
    // find the same clicks again.
    EXPECT_FALSE(logic.rapidClicks->IsRapid());

    // Clears the comment and stops the penalty left from the first half, since the expectations
    // below would otherwise see the old ones.
    place_.hud->ui->GetCommentBox().SetText(u"", 0.0f, true);
    place_.hud->ui->GetPenalty().Start(false);
    place_.hud->difficulty.rapidClickPenaltyOn = false;
    clickRapidly();
    Step(rapidClicks, 3);
    EXPECT_FALSE(place_.hud->ui->GetPenalty().IsActive());
    EXPECT_EQ(box.GetLabel()->GetText(), u"");
}

TEST_F(GameLogicDialogsItemsTest, AHandedOverItemComesThroughThePopUpOrFliesStraightToItsSlot) {
    RequestsProbe& logic = *logic_;
    TheGame::Inventory& bar = *place_.hud->inventory;
    const auto collect = [&] { logic.UpdateCollectItemRequests(); };
    // The game logic's own pop-up sound, beside the inventory's.
    place_.Write("data\\audio\\received.wav", AudioTest::Wav16(AudioTest::Sine(440, 0.5, 22050, 2205), 1, 22050));
    auto sounds = std::make_unique<GameTools::SoundLibrary>(1.0f, 1.0f, 1.0f, 1.0f);
    sounds->AddSound("sounds/show_give_item_pop_up", "sounds", "data\\audio\\received.wav", false, true, false, 1);
    // This reference points into the library, so the test can read the started flag and reset it
    // by hand between the two items.
    GameTools::SoundLibrary::Entry& popUpSound = *sounds->FindSound("sounds/show_give_item_pop_up");
    logic.soundLibrary = sounds.get();

    Var("_collect_item") = "key";
    // The position is passed as one string with both coordinates, and it is emptied together with
    // the item's name once the request is taken.
    Var("_collect_position") = "300 200";
    Step(collect);
    EXPECT_TRUE(bar.GetPopUp().IsOpen());
    EXPECT_TRUE(popUpSound.started);
    popUpSound.started = false;
    EXPECT_NE(bar.FindItem("key"), nullptr);
    // The record's name is put together from the place and the item, here "hall" and "key".
    EXPECT_EQ(place_.Var("_collected-hall-key"), "1");
    EXPECT_EQ(Var("_collect_item"), "");
    EXPECT_EQ(Var("_collect_position"), "");

    // The switch works for one item only: the collect step empties it again, as checked below.
    // With it set, the oar skips the pop-up and its sound and is already found in the bar while it
    // is still arriving.
    place_.Store().SetVariable("_collect_not_show_popup", "1");
    Var("_collect_item") = "oar";
    Step(collect);
    EXPECT_NE(bar.FindItem("oar"), nullptr);
    EXPECT_TRUE(bar.arriving);
    EXPECT_FALSE(popUpSound.started);
    // The library is local to this test while the game logic lives on in the fixture, so the
    // pointer is withdrawn before it could dangle.
    logic.soundLibrary = nullptr;
    EXPECT_EQ(place_.Var("_collect_not_show_popup"), "");
    EXPECT_EQ(place_.Var("_collected-hall-oar"), "1");

    // Taking away an item the inventory does not know is ignored; a known one goes.
    Var("_remove_item") = "ghost";
    Step(collect);
    EXPECT_EQ(Var("_remove_item"), "");
    Var("_remove_item") = "key";
    Step(collect);
    EXPECT_EQ(bar.FindItem("key"), nullptr);
    EXPECT_NE(bar.FindItem("oar"), nullptr);

    // Unlike removing, collecting an unknown item is a fatal error, and its text names the item.
    Var("_collect_item") = "ghost";
    EXPECT_EQ(QuestTest::SceneFatalText([&] { logic.UpdateCollectItemRequests(); }), "Cannot find item 'ghost'");
}

TEST_F(GameLogicDialogsItemsTest, AVideoCoveringTheScreenHidesThePlaceUntilItFades) {
    RequestsProbe& logic = *logic_;
    const auto video = [&] { logic.UpdateFullScreenVideo(); };
    const CorvaneEngine::GUIWindow& scene = *logic.mainPlayer->GetSceneWindow();
    place_.Store().SetVariable("_full_screen_video_file_name", "video\\long.ogv");

    // The state variable carries a command of two words: what to do and how.
    Var("_fullscreen_video_state") = "start loop";
    Step(video);
    // The place is hidden only while the video is practically opaque, with an alpha of at least
    // 0.9999. One frame of fading takes it below that, so the place is back in view while the
    // video is still fading over it.
    EXPECT_GE(place_.hud->videoManager->GetPlayer()->GetWindow()->GetAlpha(), 0.9999f);
    EXPECT_FALSE(scene.visible);
    Var("_fullscreen_video_state") = "stop fade";
    Step(video);
    EXPECT_TRUE(scene.visible);
    EXPECT_LT(place_.hud->videoManager->GetPlayer()->GetWindow()->GetAlpha(), 0.9999f);
}

// Without an animated model the animation has no control: its words change nothing, so
// nothing is reported playing, and every request is still taken.
TEST_F(GameLogicDialogsItemsTest, CameraRequestsWithoutAModelAreTakenAndAnUnchangedSpeedIsCleared) {
    RequestsProbe& logic = *logic_;
    ASSERT_NE(logic.cameraAnimation, nullptr);
    ASSERT_EQ(logic.cameraAnimation->GetAnimationControl(), nullptr);
    const auto animation = [&] { logic.UpdateSceneAnimation(); };
    for (const char* word : {"start", "pause", "loop", "stop", "resume"}) {
        SCOPED_TRACE(word);
        Var("_scene_animation_state") = word;
        Step(animation);
        EXPECT_EQ(Var("_scene_animation_state"), "");
        EXPECT_EQ(Var("_scene_animation_playing"), "");
    }

    const float speed = logic.cameraAnimation->speed;
    // to_string writes six decimals, so the exact comparison below holds only for a speed that
    // survives this, as 1.0 does through "1.000000"; a third would come back as 0.333333 and
    // differ.
    Var("_scene_animation_speed") = std::to_string(speed);
    Step(animation);
    EXPECT_EQ(logic.cameraAnimation->speed, speed);
    EXPECT_EQ(Var("_scene_animation_speed"), "");
    // 2.5 has an exact float value, so it can be compared without a tolerance.
    Var("_scene_animation_speed") = "2.5";
    Step(animation);
    EXPECT_EQ(logic.cameraAnimation->speed, 2.5f);
    EXPECT_EQ(Var("_scene_animation_speed"), "");
}

}  // namespace
