// The options windows of the main menu and of play: sliders and group volumes, preview
// sounds, cancel and default, and the full-screen and custom-cursor boxes, which take effect
// on "ok" in the menu and on the click in play.
#include "engine/core/Config.h"
#include "engine/core/NativePath.h"
#include "game/shell/GameHandlerGameLogicMenu.h"
#include "game/shell/GameHandlerOptions.h"
#include "tests/game/shell/OptionsWindowTestWorld.h"

#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <sstream>

namespace {

using CorvaneEngine::Config;
using OptionsTest::OptionsWorld;
using TheGame::GameHandlerGameLogicMenu;
using TheGame::GameHandlerOptions;
using TheGame::OptionsWindowHandler;

// The two results of GetSoundState that the preview test tells apart. The preview sounds loop, so
// one that has started reads as playing until a fade stops it.
constexpr int kPlaying = 0;
constexpr int kStopped = 2;

// Each test gets a fresh fixture and so its own OptionsWorld. The full-screen flag and the cursor
// switch live in Config, outside world_, which is why a test that depends on one of them sets it
// before opening the window.
class OptionsWindowHandlerTest : public ::testing::Test {
protected:
    // Both handlers come back as their common base, so one test body can run against the menu and
    // against play. The access they receive points into world_, so a handler must not outlive the
    // fixture; here it is a local of the test and goes first.
    std::unique_ptr<OptionsWindowHandler> Make(bool inGame) {
        if (inGame) return std::make_unique<GameHandlerGameLogicMenu>(*world_.library, world_.Access());
        return std::make_unique<GameHandlerOptions>(*world_.library, world_.Access());
    }
    // The variable through which script and handler talk. A test writes "1" to ask for the window,
    // the handler answers "track" while it is open, a button name replaces "track" for a press,
    // and the empty string means closed.
    static const char* Track(bool inGame) {
        return inGame ? GameHandlerGameLogicMenu::kTrackVariable : GameHandlerOptions::kTrackVariable;
    }
    // The script opens the window and the handler takes it over.
    void Open(OptionsWindowHandler& handler, bool inGame) {
        // One frame is enough for the handler to take the request and answer "track". ASSERT_EQ
        // needs a void function and leaves only Open when it fails; the calling test carries on.
        world_.variables.SetVariable(Track(inGame), "1");
        world_.Frame(handler);
        ASSERT_EQ(world_.variables.GetVariable(Track(inGame)), "track");
    }
    // Stands in for a button click: the name "ok", "cancel" or "default" overwrites "track", and
    // the handler acts on it within the one frame that follows.
    void Press(OptionsWindowHandler& handler, bool inGame, const char* button) {
        world_.variables.SetVariable(Track(inGame), button);
        world_.Frame(handler);
    }
    // Reads the live flag through the pointer in the engine variables. What was saved is a
    // separate matter, checked with IniOnDisk.
    static bool EngineFullScreen() { return *Config::Instance()->GetEngineVariables()->fullScreen; }
    static void SetEngineFullScreen(bool on) { *Config::Instance()->GetEngineVariables()->fullScreen = on; }
    // State 0 counts as fired and 1 as armed. A test has to arm the command just before the step
    // it watches, or a 0 left by an earlier step would pass for a new update.
    static bool VideoModeUpdateFired() { return Config::Instance()->GetCommandState("g_update_video_mode") == 0; }
    static void ArmVideoModeUpdate() { Config::Instance()->SetCommandState("g_update_video_mode", 1); }
    // The configuration file as it lies on disk.
    static std::string IniOnDisk() {
        // The file is opened anew at every call, so a check sees what has really been saved and
        // not the values Config holds in memory.
        std::ifstream file(CorvaneEngine::ToNativePath(Config::Instance()->GetFullPath()));
        std::stringstream text;
        text << file.rdbuf();
        return text.str();
    }

    // Declared in the fixture while the handlers are locals of the tests, so the window, the
    // variables and the library are still there when a handler is destroyed.
    OptionsWorld world_;
};

// Checks the mapping between volume and tick in both directions, and the tolerance that keeps
// rounding to whole ticks from rewriting a group.
TEST_F(OptionsWindowHandlerTest, OpeningShowsTheVolumesAndBoxesAndSmallMovesLeaveTheGroupsAlone) {
    // Both passes share one world, so the second starts from what the first left behind. That is
    // why the volumes, the cursor switch and the full-screen flag are set again each time.
    for (const bool inGame : {false, true}) {
        SCOPED_TRACE(inGame ? "in play" : "main menu");
        auto handler = Make(inGame);
        world_.library->SetGroupVolume("music", 0.25f);
        world_.library->SetGroupVolume("environment", 0.5f);
        world_.library->SetGroupVolume("sounds", 0.75f);
        world_.library->SetGroupVolume("voices", 1.0f);
        Config::Instance()->SetValue("ui_custom_cursors", "0");
        SetEngineFullScreen(true);
        Open(*handler, inGame);

        struct Shown {
            const char* slider;
            uint32_t tick;
        };
        // A tick is the volume times 1000, so 0.25 shows as 250, and 1001 ticks cover 0 to 1000
        // inclusive. The four volumes differ, so a slider bound to the wrong group fails here. The
        // names differ slightly: slider_sound goes with the group "sounds", slider_voice with
        // "voices".
        for (const Shown s : {Shown{"slider_music", 250}, Shown{"slider_environment", 500}, Shown{"slider_sound", 750},
                              Shown{"slider_voice", 1000}}) {
            SCOPED_TRACE(s.slider);
            EXPECT_EQ(world_.SliderControl(s.slider).tick, s.tick);
            EXPECT_EQ(world_.SliderControl(s.slider).tickCount, 1001u);
            EXPECT_EQ(world_.SliderControl(s.slider).step, 30u);
        }
        EXPECT_TRUE(world_.BoxControl("fullscreen_check_box").checked);
        EXPECT_FALSE(world_.BoxControl("custom_cursor_check_box").checked);

        // One tick is 0.001: within the tolerance of 0.0011, so the group keeps its volume.
        world_.library->SetGroupVolume("_GUI_SOUNDS", 0.3f);
        // 251 stands for 0.251 against 0.25, and 749 for 0.749 against 0.75. The interface sounds
        // were moved to 0.3 after the opening, so a write through the sound slider would show
        // there too.
        world_.SliderControl("slider_music").tick = 251;
        world_.SliderControl("slider_sound").tick = 749;
        world_.Frame(*handler);
        EXPECT_FLOAT_EQ(world_.GroupVolume("music"), 0.25f);
        EXPECT_FLOAT_EQ(world_.GroupVolume("sounds"), 0.75f);
        EXPECT_FLOAT_EQ(world_.GroupVolume("_GUI_SOUNDS"), 0.3f);

        // Two ticks are applied; the sound slider sets the interface sounds with its group.
        world_.SliderControl("slider_music").tick = 252;
        // 0.4 is far from the group's 0.75, so it is applied, and it also replaces the 0.3 of the
        // interface sounds. The music tick of 252 is 0.002 away, just past the tolerance.
        world_.SliderControl("slider_sound").tick = 400;
        world_.Frame(*handler);
        EXPECT_FLOAT_EQ(world_.GroupVolume("music"), 0.252f);
        EXPECT_FLOAT_EQ(world_.GroupVolume("sounds"), 0.4f);
        EXPECT_FLOAT_EQ(world_.GroupVolume("_GUI_SOUNDS"), 0.4f);
        // The voice slider was not moved, so its group still has the volume of the opening.
        EXPECT_FLOAT_EQ(world_.GroupVolume("voices"), 1.0f);
        Press(*handler, inGame, "ok");
        EXPECT_EQ(world_.variables.GetVariable(Track(inGame)), "");
    }
}

// Slider moves reach the groups at once, so cancel can only work from volumes the handler
// remembered when the window opened.
TEST_F(OptionsWindowHandlerTest, CancelRestoresTheVolumesOfTheOpening) {
    for (const bool inGame : {false, true}) {
        SCOPED_TRACE(inGame ? "in play" : "main menu");
        auto handler = Make(inGame);
        world_.library->SetGroupVolume("music", 0.6f);
        world_.library->SetGroupVolume("voices", 0.2f);
        Open(*handler, inGame);
        world_.SliderControl("slider_music").tick = 100;
        world_.SliderControl("slider_voice").tick = 900;
        world_.Frame(*handler);
        // Makes sure the move was applied, 100 / 1000 = 0.1, before cancel is tried. Without this
        // the restored 0.6 could just be a volume that had never changed.
        ASSERT_FLOAT_EQ(world_.GroupVolume("music"), 0.1f);

        Press(*handler, inGame, "cancel");
        EXPECT_EQ(world_.variables.GetVariable(Track(inGame)), "");
        EXPECT_FLOAT_EQ(world_.GroupVolume("music"), 0.6f);
        EXPECT_FLOAT_EQ(world_.GroupVolume("voices"), 0.2f);
        // Closed: the sliders no longer drive the groups.
        world_.SliderControl("slider_music").tick = 300;
        world_.Frame(*handler);
        // A handler still following the slider would have set 0.3 here.
        EXPECT_FLOAT_EQ(world_.GroupVolume("music"), 0.6f);
    }
}

// The click changes only the box. The engine flag, the video mode update and the saved file all
// wait for "ok".
TEST_F(OptionsWindowHandlerTest, InTheMenuFullScreenChangesOnlyOnOk) {
    SetEngineFullScreen(false);
    GameHandlerOptions handler(*world_.library, world_.Access());
    Open(handler, false);
    // Armed after the opening, so a state of 0 further down can only come from the click or the
    // "ok".
    ArmVideoModeUpdate();
    world_.ClickBox(handler, "fullscreen_check_box");
    ASSERT_TRUE(world_.BoxControl("fullscreen_check_box").checked);
    EXPECT_FALSE(EngineFullScreen());
    EXPECT_FALSE(VideoModeUpdateFired());

    Press(handler, false, "ok");
    EXPECT_TRUE(EngineFullScreen());
    EXPECT_TRUE(VideoModeUpdateFired());
    // The whole file is searched for the setting and printed on failure, which shows what was
    // saved instead.
    EXPECT_NE(IniOnDisk().find("v_fullscreen 1"), std::string::npos) << IniOnDisk();
    EXPECT_EQ(world_.variables.GetVariable(GameHandlerOptions::kTrackVariable), "");
}

// In play the same click reaches the engine, fires the mode update and is saved without any
// button, and cancel has to undo all of it.
TEST_F(OptionsWindowHandlerTest, InPlayFullScreenAndCustomCursorsChangeOnTheClick) {
    SetEngineFullScreen(false);
    Config::Instance()->SetValue("ui_custom_cursors", "1");
    GameHandlerGameLogicMenu handler(*world_.library, world_.Access());
    Open(handler, true);
    ArmVideoModeUpdate();
    world_.ClickBox(handler, "fullscreen_check_box");
    EXPECT_TRUE(EngineFullScreen());
    EXPECT_TRUE(VideoModeUpdateFired());
    EXPECT_NE(IniOnDisk().find("v_fullscreen 1"), std::string::npos) << IniOnDisk();

    // The switch was "1" at the opening, so the box starts checked and this click turns the
    // cursors off.
    world_.ClickBox(handler, "custom_cursor_check_box");
    EXPECT_EQ(Config::Instance()->GetValueAsString("ui_custom_cursors"), "0");
    EXPECT_EQ(world_.variables.GetVariable(GameHandlerGameLogicMenu::kTrackVariable), "track");

    // Cancel puts both back, firing the mode update again.
    ArmVideoModeUpdate();
    Press(handler, true, "cancel");
    EXPECT_FALSE(EngineFullScreen());
    EXPECT_TRUE(VideoModeUpdateFired());
    EXPECT_EQ(Config::Instance()->GetValueAsString("ui_custom_cursors"), "1");
    // Cancel saves as well: the file has to go from 1 back to 0, not just the flag in memory.
    EXPECT_NE(IniOnDisk().find("v_fullscreen 0"), std::string::npos) << IniOnDisk();
}

// Full screen can also change from outside the window while it is open; the box then has to follow
// the engine flag.
TEST_F(OptionsWindowHandlerTest, AWindowModeSwitchShowsInTheFullScreenBox) {
    GameHandlerOptions handler(*world_.library, world_.Access());
    SetEngineFullScreen(false);
    Open(handler, false);
    ASSERT_FALSE(world_.BoxControl("fullscreen_check_box").checked);
    SetEngineFullScreen(true);
    // Sets the command to its fired state by hand, in place of a real switch of the window mode.
    // The engine flag is changed first, so the handler finds the new value when it sees the
    // command.
    Config::Instance()->SetCommandState("v_window_change_mode", 0);
    world_.Frame(handler);
    EXPECT_TRUE(world_.BoxControl("fullscreen_check_box").checked);
    // Puts the command back to its unfired state, so that the fired one is not left behind in
    // Config.
    Config::Instance()->SetCommandState("v_window_change_mode", 1);
}

TEST_F(OptionsWindowHandlerTest, DefaultKeepsTheWindowOpenAndTheMenuKeepsItsBoxes) {
    for (const bool inGame : {false, true}) {
        SCOPED_TRACE(inGame ? "in play" : "main menu");
        auto handler = Make(inGame);
        SetEngineFullScreen(false);
        Config::Instance()->SetValue("ui_custom_cursors", "0");
        world_.library->SetGroupVolume("music", 0.1f);
        world_.library->SetGroupVolume("sounds", 0.2f);
        Open(*handler, inGame);
        Press(*handler, inGame, "default");

        EXPECT_EQ(world_.variables.GetVariable(Track(inGame)), "track");
        // Five groups for four sliders: the interface sounds have no slider of their own and
        // follow the sound slider. The default of 0.7 then shows as tick 700.
        for (const char* group : {"music", "environment", "sounds", "voices", "_GUI_SOUNDS"}) {
            EXPECT_FLOAT_EQ(world_.GroupVolume(group), OptionsWorld::kDefaultVolume) << group;
        }
        EXPECT_EQ(world_.SliderControl("slider_music").tick, 700u);
        // The menu leaves its boxes for "ok"; play applies the defaults (both on) at once.
        EXPECT_EQ(world_.BoxControl("fullscreen_check_box").checked, inGame);
        EXPECT_EQ(world_.BoxControl("custom_cursor_check_box").checked, inGame);
        // Both settings were off before the press, so inGame is itself the expected value: still
        // off in the menu, on in play.
        EXPECT_EQ(EngineFullScreen(), inGame);
        EXPECT_EQ(Config::Instance()->GetValueAsString("ui_custom_cursors"), inGame ? "1" : "0");
        // "default" left the window open, so the pass has to close it.
        Press(*handler, inGame, "cancel");
    }
}

// Drives the slider with real pointer input, because a preview depends on the thumb being held and
// not on the tick alone.
TEST_F(OptionsWindowHandlerTest, APreviewPlaysWhileTheThumbIsDraggedAndFadesOutAfter) {
    GameHandlerOptions handler(*world_.library, world_.Access());
    // Volume 0 puts the thumb at the left end of its 200-unit travel, which leaves room for the
    // drag of 100 to the right.
    world_.library->SetGroupVolume("music", 0.0f);
    Open(handler, false);
    const CorvaneEngine::GUISlider& slider = world_.SliderControl("slider_music");
    const CorvaneEngine::Vector2 thumb = slider.GetToddler()->GetAbsolutePosition();
    // The thumb is 20 by 20, so adding 10 aims at its centre. The pointer counts rows from the top
    // and the GUI from the bottom: a thumb at height 450 gives 599 - 460 = 139.
    const int32_t x = static_cast<int32_t>(thumb.x + 10.0f), y = static_cast<int32_t>(599.0f - (thumb.y + 10.0f));
    world_.world.Input().MouseMotion(x, y);
    world_.Frames(handler, 2);
    world_.world.Input().MouseButton(1, true, x, y);
    world_.Frames(handler, 2);
    EXPECT_EQ(world_.library->GetSoundState("sounds/music_volume_slider"), kPlaying);
    // Only the slider being dragged plays its preview; the others stay silent.
    EXPECT_EQ(world_.library->GetSoundState("sounds/voice_volume_slider"), kStopped);

    // Dragged along, the thumb moves the tick and the music group follows.
    world_.world.Input().MouseMotion(x + 100, y);
    world_.Frames(handler, 3);
    // 100 of 200 units is about half the travel, so the tick should land near 500. The check asks
    // only for more than 400, while the group has to match whatever tick was reached.
    EXPECT_GT(slider.tick, 400u);
    EXPECT_FLOAT_EQ(world_.GroupVolume("music"), static_cast<float>(slider.tick) / 1000.0f);

    world_.world.Input().MouseButton(1, false, x + 100, y);
    world_.Frames(handler, 2);
    const GameTools::SoundLibrary::Entry* preview = world_.library->FindSound("sounds/music_volume_slider");
    ASSERT_NE(preview, nullptr);
    // The sound loops, so at the end of the fade it must be stopped; otherwise it would go on
    // running without being heard.
    EXPECT_TRUE(preview->stopAtFadeEnd);
    EXPECT_FLOAT_EQ(preview->fadeDuration, OptionsWindowHandler::kPreviewFadeOut);
    // Half a second after the release the looping preview has faded out and stopped.
    world_.Frames(handler, 29);
    // 2 + 29 frames of 16 ms make 496 ms since the release, just inside the fade. Three more
    // frames make 544 ms and carry it past the end.
    EXPECT_EQ(world_.library->GetSoundState("sounds/music_volume_slider"), kPlaying);
    world_.Frames(handler, 3);
    EXPECT_EQ(world_.library->GetSoundState("sounds/music_volume_slider"), kStopped);

    // Dragged again, it plays again at full volume.
    const CorvaneEngine::Vector2 moved = slider.GetToddler()->GetAbsolutePosition();
    // The thumb has moved, so its x is read again. Its travel is purely horizontal, so the earlier
    // y still hits it.
    const int32_t mx = static_cast<int32_t>(moved.x + 10.0f);
    world_.world.Input().MouseMotion(mx, y);
    world_.Frames(handler, 2);
    world_.world.Input().MouseButton(1, true, mx, y);
    world_.Frames(handler, 2);
    EXPECT_EQ(world_.library->GetSoundState("sounds/music_volume_slider"), kPlaying);
    // The fade-out has to be undone at the restart, or the preview would play on from a factor
    // that had run down. This is the same entry that was faded before.
    EXPECT_FLOAT_EQ(preview->fadeFactor, 1.0f);
    world_.world.Input().MouseButton(1, false, mx, y);
    world_.Frames(handler, 2);
}

TEST_F(OptionsWindowHandlerTest, TheMenuHandlerBindsAgainWhenTheMenuWasRebuiltAndWaitsWhileItIsGone) {
    // The access holds pointers to these two flags, so they are declared before the handler and
    // outlive it. Changing one is seen by the handler the next time it asks.
    bool ready = false;
    bool rebuilt = false;
    GameHandlerOptions handler(*world_.library, world_.Access(&ready, &rebuilt));
    world_.variables.SetVariable(GameHandlerOptions::kTrackVariable, "1");
    world_.Frame(handler);
    EXPECT_FALSE(handler.IsBound());
    // The request stays in the variable untouched, so an opening asked for too early is delayed
    // and not lost.
    EXPECT_EQ(world_.variables.GetVariable(GameHandlerOptions::kTrackVariable), "1");

    // No new "1" is written: the handler binds and takes up the request that has been waiting.
    ready = true;
    world_.Frame(handler);
    EXPECT_TRUE(handler.IsBound());
    EXPECT_EQ(world_.variables.GetVariable(GameHandlerOptions::kTrackVariable), "track");

    // A rebuilt menu scene: the controls are found again in the new scene.
    world_.scene = std::make_unique<SceneTest::TestScene>(world_.world, OptionsTest::OptionsScene());
    // Must be set before the next frame. Replacing the scene destroyed the old controls, and this
    // flag tells the handler to look them up again.
    rebuilt = true;
    world_.variables.SetVariable(GameHandlerOptions::kTrackVariable, "1");
    world_.library->SetGroupVolume("voices", 0.5f);
    world_.Frame(handler);
    // 500 is read from the new scene's slider, which shows that the handler filled the new control
    // from the group at 0.5.
    EXPECT_EQ(world_.SliderControl("slider_voice").tick, 500u);
}

}  // namespace
