/*
 * Drives the engine window through injected system events and checks what reaches the commands,
 * the configuration and the input state. A test injects events, runs Frame to have them handled,
 * then reads the result, either after the frame or in a callback for state that has to be seen
 * during it. Several effects take two frames, one to note a request and one to carry it out, so
 * the number of Frame calls is part of what is tested. Commands stay fired once they have fired,
 * so a test that expects a second firing sets the state back to 1 first.
 */
#include "WindowFixture.h"

#include "platform/system/SingleInstance.h"

#include <SDL.h>
#include <unistd.h>

namespace {

using WindowTest = TestSupport::EngineWindowTest;

TEST_F(WindowTest, CreationLogsItsStepsAndKeepsTheWindowHidden) {
    std::vector<std::u16string> expected{u" ", u"Window creation:", u"...Registering the window class...",
                                         u"...Creating a device context..."};
    std::vector<std::u16string> logged = LoggedTexts();
    // Stops the test on a shorter log, since begin() + 4 below would run past its end.
    ASSERT_GE(logged.size(), expected.size());
    EXPECT_EQ(std::vector<std::u16string>(logged.begin(), logged.begin() + 4), expected);
    EXPECT_EQ(SDL_GetWindowFlags(window->GetPlatformWindow()->Handle()) & SDL_WINDOW_SHOWN, 0u);
    EXPECT_EQ(window->GetModeWidth(), 640u);
    EXPECT_EQ(window->GetGameHeight(), 480u);
}

TEST_F(WindowTest, ClosingTheWindowOrQuittingFiresExit) {
    inject->Close();
    Frame();
    EXPECT_TRUE(Fired("exit"));

    // A fired command reads as 0. Setting it to 1 again makes sure the next check sees the quit
    // event and not the close handled above.
    config->SetCommandState("exit", 1);
    inject->Quit();
    Frame();
    EXPECT_TRUE(Fired("exit"));

    config->SetCommandState("exit", 1);
    // The keys are injected one by one with Alt first, so Alt is already held when F4 goes down in
    // the same frame.
    inject->Key(SDL_SCANCODE_LALT, true);
    inject->Key(SDL_SCANCODE_F4, true);
    Frame();
    EXPECT_TRUE(Fired("exit"));
}

// The toggle is spread over frames: the first one takes the key press as a request and hides it
// from the game's input, the second flips the setting, saves it, fires the mode change and clears
// the held keys. The keys stay physically down until the end, which shows that holding them does
// not toggle again.
TEST_F(WindowTest, AltEnterFlipsFullScreenSavesAndFiresTheModeChange) {
    ASSERT_FALSE(FullScreenSetting());
    inject->Key(SDL_SCANCODE_LALT, true);
    inject->Key(SDL_SCANCODE_RETURN, true);
    Frame([&] {
        EXPECT_FALSE(controls->IsKeyDown("ENTER"));
        EXPECT_FALSE(controls->IsAnyKeyPressed());
        uint16_t key = 0;
        EXPECT_FALSE(controls->GetTypedKey(key));  // Alt+Enter is the system's, not typed
    });
    // After one frame the toggle is only requested, so neither the setting nor the command may
    // have changed yet.
    EXPECT_FALSE(FullScreenSetting());
    EXPECT_FALSE(Fired("v_window_change_mode"));

    Frame([&] {
        EXPECT_TRUE(FullScreenSetting());
        EXPECT_NE(SavedConfiguration().find("v_fullscreen 1\r\n"), std::string::npos);
        EXPECT_TRUE(Fired("v_window_change_mode"));
        EXPECT_FALSE(controls->IsAnyKeyDown());
        EXPECT_FALSE(controls->IsKeyDown("LALT"));
    });

    // Still held: the keys read as held again, without a new press or a second toggle.
    config->SetCommandState("v_window_change_mode", 1);
    Frame([&] {
        EXPECT_TRUE(controls->IsKeyDown("ENTER"));
        EXPECT_FALSE(controls->IsKeyPressed("ENTER"));
    });
    // One more frame with both keys held. A repeated request would have had time to flip the
    // setting back by now.
    Frame();
    EXPECT_TRUE(FullScreenSetting());
    EXPECT_FALSE(Fired("v_window_change_mode"));

    inject->Key(SDL_SCANCODE_RETURN, false);
    inject->Key(SDL_SCANCODE_LALT, false);
    Frame([&] { EXPECT_FALSE(controls->IsAnyKeyDown()); });
}

// The order of the two keys does not matter, and the right Alt counts as well as the left. Enter
// is already down from an earlier frame when Alt arrives. The request can be read between the
// frame that notes it and the frame that acts on it.
TEST_F(WindowTest, EnterThenAltTogglesToo) {
    inject->Key(SDL_SCANCODE_RETURN, true);
    Frame();
    inject->Key(SDL_SCANCODE_RALT, true);
    Frame();
    EXPECT_TRUE(window->IsFullScreenToggleRequested());
    Frame();
    EXPECT_TRUE(FullScreenSetting());
}

// Two frames follow each key press because a toggle is carried out one frame after its request;
// after a single frame the setting would still be off even if the request had been accepted.
TEST_F(WindowTest, AltEnterDoesNothingWithoutTheFocusOrMinimised) {
    inject->Focus(false);
    inject->Key(SDL_SCANCODE_LALT, true);
    inject->Key(SDL_SCANCODE_RETURN, true);
    Frame();
    Frame();
    EXPECT_FALSE(FullScreenSetting());

    // The focus comes back first, so that being minimised is what has to block the toggle in this
    // half.
    inject->Focus(true);
    inject->Minimise();
    Frame();
    EXPECT_TRUE(window->IsMinimised());
    inject->Key(SDL_SCANCODE_LALT, true);
    inject->Key(SDL_SCANCODE_RETURN, true);
    Frame();
    Frame();
    EXPECT_FALSE(FullScreenSetting());
}

// Keys and mouse buttons held at the moment the focus goes are let go by the engine itself, with
// no release event injected for them. Otherwise A would still read as held when the window comes
// back.
TEST_F(WindowTest, LosingTheFocusClearsHeldKeysAndFiresFocusLost) {
    inject->Key(SDL_SCANCODE_A, true);
    inject->MouseButton(SDL_BUTTON_LEFT, true, 10, 10);
    Frame([&] { EXPECT_TRUE(controls->IsKeyDown("A")); });
    inject->Focus(false);
    Frame([&] {
        EXPECT_FALSE(controls->IsKeyDown("A"));
        EXPECT_FALSE(controls->IsKeyDown("MOUSE1"));
    });
    EXPECT_TRUE(Fired("focus_lost"));
    EXPECT_FALSE(window->HasFocus());

    // Back in front: nothing is held until it goes down again.
    inject->Focus(true);
    Frame([&] { EXPECT_FALSE(controls->IsAnyKeyDown()); });
    inject->Key(SDL_SCANCODE_A, true);
    Frame([&] { EXPECT_TRUE(controls->IsKeyPressed("A")); });
}

TEST_F(WindowTest, LosingTheFocusWhileClosingLeavesTheInputAlone) {
    inject->Key(SDL_SCANCODE_A, true);
    Frame();
    // With closing set before the focus goes, the same event that clears the keys in the test
    // above must leave A held.
    window->SetClosing();
    inject->Focus(false);
    window->PumpMessages();
    EXPECT_TRUE(controls->IsKeyDown("A"));
}

TEST_F(WindowTest, MaximisingTurnsOnFullScreen) {
    // The configuration starts out empty, so the line found below can only have been written by
    // maximising.
    EXPECT_EQ(SavedConfiguration(), "");
    inject->Maximise();
    Frame();
    EXPECT_TRUE(FullScreenSetting());
    EXPECT_NE(SavedConfiguration().find("v_fullscreen 1\r\n"), std::string::npos);
    EXPECT_TRUE(Fired("v_window_change_mode"));

    config->SetCommandState("v_window_change_mode", 1);
    inject->Maximise();  // already full screen: nothing more
    Frame();
    EXPECT_FALSE(Fired("v_window_change_mode"));
}

// Minimising through the window's own method shows at once, while restoring waits for the pump.
// Code that calls Restore must not expect IsMinimised to be false before the next frame.
TEST_F(WindowTest, MinimisedAndSuspendedFollowTheSystem) {
    inject->Minimise();
    Frame();
    EXPECT_TRUE(window->IsMinimised());
    inject->Restore();
    Frame();
    EXPECT_FALSE(window->IsMinimised());

    window->Minimise();
    EXPECT_TRUE(window->IsMinimised());
    window->Restore();  // takes effect when the pump handles it
    EXPECT_TRUE(window->IsMinimised());
    Frame();
    EXPECT_FALSE(window->IsMinimised());

    inject->Suspend();
    Frame();
    EXPECT_TRUE(window->IsSuspended());
    inject->Resume();
    Frame();
    EXPECT_FALSE(window->IsSuspended());
}

TEST_F(WindowTest, FullScreenGameMinimisesWhenAnotherProgramTakesTheFront) {
    SetFullScreenSetting(true);
    inject->Focus(false);
    Frame();
    EXPECT_TRUE(window->IsMinimised());
}

TEST_F(WindowTest, RestoreRequestFromASecondCopyRestoresTheWindow) {
    bool request = false;
    // std::exchange hands out the request and clears it in one step, so one request is answered by
    // one restore and later polls see false.
    window->SetRestoreRequestPoll([&] { return std::exchange(request, false); });
    window->Minimise();
    Frame();
    EXPECT_TRUE(window->IsMinimised());
    request = true;
    Frame();  // the request restores; the restore itself is handled by the next pump
    Frame();
    EXPECT_FALSE(window->IsMinimised());
}

TEST_F(WindowTest, ASecondCopyOfTheProgramRestoresTheWindow) {
    // The process id in the name keeps test processes that run side by side from meeting each
    // other's instance.
    std::string name = "windowtest" + std::to_string(getpid());
    Platform::SingleInstance running(name + "Mutex", name + "Restore");
    ASSERT_TRUE(running.Acquire());
    window->Minimise();
    Frame();
    Platform::SingleInstance second(name + "Mutex", name + "Restore");
    // The failed attempt to acquire is also what asks for the restore: no other call is made
    // before the two frames that note it and handle it.
    EXPECT_FALSE(second.Acquire());
    Frame();
    Frame();
    EXPECT_FALSE(window->IsMinimised());
}

TEST_F(WindowTest, SetModeShowsTheWindowAtTheModeSizeCentred) {
    window->Minimise();
    window->SetMode(800, 600, false, true);
    EXPECT_FALSE(window->IsMinimised());
    SDL_Window* handle = window->GetPlatformWindow()->Handle();
    EXPECT_NE(SDL_GetWindowFlags(handle) & SDL_WINDOW_SHOWN, 0u);
    int width = 0;
    int height = 0;
    SDL_GetWindowSize(handle, &width, &height);
    EXPECT_EQ(width, 800);
    EXPECT_EQ(height, 600);
    Platform::WindowRect area = window->GetPlatformWindow()->WorkArea();
    int x = 0;
    int y = 0;
    SDL_GetWindowPosition(handle, &x, &y);
    // The window is centred in the work area, not at the screen's origin. A work area of 1024x768
    // at 0,0 would give x = (1024 - 800) / 2 = 112 and y = (768 - 600) / 2 = 84.
    EXPECT_EQ(x, area.x + (area.width - 800) / 2);
    EXPECT_EQ(y, area.y + (area.height - 600) / 2);
    EXPECT_EQ(window->GetModeWidth(), 800u);
    // The mode's size and the game's size are separate: a new mode leaves the game at 640.
    EXPECT_EQ(window->GetGameWidth(), 640u);
}

TEST_F(WindowTest, AspectRatiosUseTheGameSize) {
    auto [width, height] = window->GetDesktopSize();
    ASSERT_GT(width, 0u);
    float desktop = static_cast<float>(width) / static_cast<float>(height);
    EXPECT_FLOAT_EQ(window->GetGameAspectRatio(), 640.0f / 480.0f);
    EXPECT_FLOAT_EQ(window->GetDesktopAspectRatio(), desktop);
    // A margin of 0.01 keeps nearly equal shapes from counting as different. A desktop of 1025x768
    // has the ratio 1.3346 against the game's 1.3333, so it is neither wider nor narrower.
    EXPECT_EQ(window->IsDesktopWiderThanGame(), desktop > 640.0f / 480.0f + 0.01f);
    EXPECT_EQ(window->IsDesktopNarrowerThanGame(), desktop < 640.0f / 480.0f - 0.01f);
}

TEST_F(WindowTest, TypedKeysAndCharactersLastOneFrame) {
    inject->Key(SDL_SCANCODE_A, true);
    inject->Text("a");
    Frame([&] {
        uint16_t key = 0;
        char16_t character = 0;
        ASSERT_TRUE(controls->GetTypedKey(key));
        ASSERT_TRUE(controls->GetTypedChar(character));
        EXPECT_EQ(key, 'A');
        EXPECT_EQ(character, u'a');
    });
    inject->Text("b");
    inject->Key(SDL_SCANCODE_DELETE, true);  // a key after the character clears it
    Frame([&] {
        uint16_t key = 0;
        // Starts at a value other than 0, so that the 0 checked below has to come from the call.
        // GetTypedChar still returns true here, with the character cleared.
        char16_t character = u'x';
        ASSERT_TRUE(controls->GetTypedChar(character));
        ASSERT_TRUE(controls->GetTypedKey(key));
        EXPECT_EQ(character, 0);
        EXPECT_EQ(key, 46);
    });
    Frame([&] {
        uint16_t key = 0;
        EXPECT_FALSE(controls->GetTypedKey(key));
    });
}

}  // namespace
