// The main menu: creating and destroying its scene on request, the difficulty choice, the
// statistics of the active profile, the pointer position and the flags written at
// construction.
#include "game/shell/GameMainMenu.h"

#include <gtest/gtest.h>

#include "engine/core/SoundManager.h"
#include "engine/gui/GUIManager.h"
#include "quest/QuestGraph.h"
#include "quest/QuestItem.h"
#include "quest/hints/HintSystem.h"
#include "quest/saves/ProfileGameState.h"
#include "scene/ScenePlayer.h"
#include "tests/game/shell/MainMenuWorld.h"
#include "tests/scene/SceneTestWorld.h"

namespace {

using ShellTest::MainMenuWorld;

// The world is new for each test, but the menu exists only after MakeMenu(), so a test can first
// prepare the files and the sound device that the constructor looks at.
class GameMainMenuTest : public ::testing::Test {
protected:
    MainMenuWorld world_;
};

// Requests are store variables set to "1"; the menu clears one when it has served it. The test
// follows one menu through restart, destroy and both requests at once.
TEST_F(GameMainMenuTest, ASecondCreateOnlyRestartsTheMenuAndADestroyWaitsBehindACreate) {
    world_.MakeMenu();
    TheGame::GameMainMenu& menu = *world_.menu;
    // Kept to compare later: a restart must leave the same scene and registry objects in place.
    SceneTools::ScenePlayer* scene = menu.GetScene();
    GameTools::DataKeeper* resources = menu.GetResources();
    ASSERT_NE(scene, nullptr);
    // Before the first frame the start is only pending and the reload flag is "1". The frame then
    // sets the scene running and turns the flag to "0".
    EXPECT_TRUE(menu.IsStartPending());
    EXPECT_EQ(world_.Var("_engine_reload_main_menu"), "1");

    world_.Frame();
    EXPECT_FALSE(menu.IsStartPending());
    EXPECT_EQ(scene->GetRunState(), SceneTools::ScenePlayer::kRunning);
    EXPECT_EQ(world_.Var("_engine_reload_main_menu"), "0");

    // With a scene already there, the request brings back the state right after construction, a
    // pending start and a reload flag of "1", without building anything new.
    world_.Set("_engine_create_main_menu", "1");
    world_.Frame();
    EXPECT_EQ(menu.GetScene(), scene);
    EXPECT_EQ(menu.GetResources(), resources);
    EXPECT_TRUE(menu.IsStartPending());
    EXPECT_EQ(world_.Var("_engine_reload_main_menu"), "1");
    EXPECT_EQ(world_.Var("_engine_create_main_menu"), "");

    // The destroy takes the scene, registry, video player and its window away; the store stays.
    world_.Set("_engine_destroy_main_menu", "1");
    world_.Set("kept", "yes");
    // Fetched before the destroy, because the getter returns null afterwards. From then on the
    // pointer serves only to look the window up in the list.
    CorvaneEngine::GUIWindow* videoWindow = menu.GetVideoWindow();
    ASSERT_TRUE(world_.world.GUI().GetWindows().Contains(videoWindow));
    world_.Frame();
    EXPECT_EQ(menu.GetScene(), nullptr);
    EXPECT_EQ(menu.GetResources(), nullptr);
    EXPECT_EQ(menu.GetVideoManager(), nullptr);
    EXPECT_EQ(menu.GetVideoWindow(), nullptr);
    EXPECT_FALSE(world_.world.GUI().GetWindows().Contains(videoWindow));
    EXPECT_EQ(world_.Var("kept"), "yes");
    // The question can also be asked while the menu has no scene.
    EXPECT_FALSE(menu.IsInExtrasWindow());

    // One request is served per frame and the create goes first. The destroy keeps its "1" and
    // takes the new scene away in the next frame.
    world_.Set("_engine_create_main_menu", "1");
    world_.Set("_engine_destroy_main_menu", "1");
    world_.Frame();
    EXPECT_NE(menu.GetScene(), nullptr);
    EXPECT_NE(menu.GetVideoManager(), nullptr);
    EXPECT_EQ(world_.Var("_engine_destroy_main_menu"), "1");
    world_.Frame();
    EXPECT_EQ(menu.GetScene(), nullptr);
    EXPECT_EQ(world_.Var("_engine_destroy_main_menu"), "");

    // Other values are not requests.
    world_.Set("_engine_create_main_menu", "true");
    world_.Frame();
    EXPECT_EQ(menu.GetScene(), nullptr);
    // An ignored value is also left in the store, so an unchanged variable shows that nothing was
    // served.
    EXPECT_EQ(world_.Var("_engine_create_main_menu"), "true");
}

TEST_F(GameMainMenuTest, ConstructionTellsTheScriptsAboutSkippingMenusAndAMissingSoundDevice) {
    world_.MakeMenu();
    EXPECT_EQ(world_.Var("_engine_skip_menus"), "0");
    // With a sound device the variable is not created at all, rather than set to "0", so its mere
    // presence carries the message.
    EXPECT_FALSE(world_.store.GetVariables().count("_engine_no_sound_card"));
    EXPECT_FALSE(world_.menu->IsSkipMenus());

    // An empty file is enough, since its existence decides. The file and the missing sound manager
    // must both be in place before MakeMenu(), because the menu looks at them while it is
    // constructed.
    world_.Write(TheGame::GameMainMenu::kSkipMenusFile, "");
    CorvaneEngine::SoundManager::Reset();
    world_.MakeMenu();
    EXPECT_EQ(world_.Var("_engine_skip_menus"), "1");
    EXPECT_EQ(world_.Var("_engine_no_sound_card"), "1");
    EXPECT_TRUE(world_.menu->IsSkipMenus());
}

TEST_F(GameMainMenuTest, ThePointerIsPublishedTruncatedTowardZero) {
    world_.MakeMenu();
    const struct {
        float x, y;
        const char* textX;
        const char* textY;
    } cases[] = {{-3.7f, 12.9f, "-3", "12"}, {0.4f, -0.6f, "0", "0"}, {799.99f, 599.5f, "799", "599"}};
    for (const auto& pointer : cases) {
        world_.world.GUI().SetMousePosition({pointer.x, pointer.y});
        // Update() alone publishes the position, so no whole frame is run here.
        world_.menu->Update();
        EXPECT_EQ(world_.Var("_cursor_x"), pointer.textX) << pointer.x;
        EXPECT_EQ(world_.Var("_cursor_y"), pointer.textY) << pointer.y;
    }
}

TEST_F(GameMainMenuTest, StatisticsShowPlayTimeInHoursAndMinutesAndACompletedGameplayAsAHundred) {
    world_.MakeMenu();
    world_.Frame();
    // Without an active profile the statistics are not written at all, not even as zeros.
    EXPECT_FALSE(world_.store.GetVariables().count("MAIN_GAMEPLAY_PROGRESS"));  // no profile yet

    world_.profiles->SetCurrentProfile(world_.profiles->CreateProfile(u"anna"));
    TheGame::Profile& profile = *world_.Active();
    // 3725.9 seconds are one hour (3600) and 125.9 seconds, which makes 2 full minutes; the
    // remaining 5.9 seconds are dropped. In the same way 59.99 seconds below show as 0 minutes.
    profile.GetMainGameState().SetPlayTime(3725.9f);
    profile.GetBonusGameState().SetPlayTime(59.99f);
    // Only the final quest is marked as done, and that alone makes the progress 100. The main
    // game, whose final quest is open, stays at 0 although it has play time.
    profile.GetBonusGameState().GetHintSystem()->GetMainQuestGraph().GetFinalQuest()->SetDone(true);
    world_.Frame();
    EXPECT_EQ(world_.Var("MAIN_GAMEPLAY_TIME_HOURS"), "1");
    EXPECT_EQ(world_.Var("MAIN_GAMEPLAY_TIME_MINUTES"), "2");
    EXPECT_EQ(world_.Var("MAIN_GAMEPLAY_PROGRESS"), "0");
    EXPECT_EQ(world_.Var("BONUS_GAMEPLAY_TIME_HOURS"), "0");
    EXPECT_EQ(world_.Var("BONUS_GAMEPLAY_TIME_MINUTES"), "0");
    EXPECT_EQ(world_.Var("BONUS_GAMEPLAY_PROGRESS"), "100");
}

// The choice arrives as separate text variables, and the save request tells the menu to turn them
// into the profile's settings.
TEST_F(GameMainMenuTest, ADifficultyChoiceWaitsForAProfileAndIsThenStoredInIt) {
    world_.MakeMenu();
    world_.Set("_difficulty_level_save_state_pls", "1");
    world_.Set("_difficulty_level_mode", "2");
    world_.Set("_difficulty_level_hint", "60");
    world_.Set("_difficulty_level_hos_penatly", "on");
    world_.Frame();
    // The request is kept, not dropped, while there is no profile to store it in. It is cleared in
    // the frame that stores the choice.
    EXPECT_EQ(world_.Var("_difficulty_level_save_state_pls"), "1");

    world_.profiles->SetCurrentProfile(world_.profiles->CreateProfile(u"anna"));
    world_.Frame();
    EXPECT_EQ(world_.Var("_difficulty_level_save_state_pls"), "");
    const TheGame::DifficultySettings& chosen = world_.Active()->GetDifficulty();
    EXPECT_EQ(chosen.mode, 2);
    EXPECT_FLOAT_EQ(chosen.hintTime, 60.0f);
    EXPECT_TRUE(chosen.rapidClickPenaltyOn);
    // This test sets no variable for the skip time; the settings then hold 30.
    EXPECT_FLOAT_EQ(chosen.skipTime, 30.0f);
}

// The path names nested layers, separated by slashes. A path that leads nowhere raises a fatal
// error with the full path in its text instead of returning null.
TEST_F(GameMainMenuTest, LayerWindowsAreFoundByPathAndAMissingLayerEndsTheGame) {
    world_.MakeMenu();
    EXPECT_NE(world_.menu->FindLayerWindow("window_profiles/controls/button_0"), nullptr);
    EXPECT_EQ(SceneTest::FatalText([&] { world_.menu->FindLayerWindow("window_profiles/nothing"); }),
              u"GUI: Cannot find layer 'window_profiles/nothing'!");
    // No frame runs in between: the answer comes straight from the variable at the time of the
    // call.
    world_.Set("_is_in_extras_window", "1");
    EXPECT_TRUE(world_.menu->IsInExtrasWindow());
    EXPECT_EQ(world_.menu->GetVariable("_is_in_extras_window"), "1");
    EXPECT_EQ(world_.menu->GetVariable("never_set"), "");
    // Reading an unknown variable gives an empty text and must not create it, since other code
    // tells a missing variable from an empty one.
    EXPECT_FALSE(world_.store.GetVariables().count("never_set"));
}

}  // namespace
