/*
 * Checks keyboard, mouse and cursor handling by injecting SDL events into a window and reading
 * them back by key name. The fixture supplies the window, the injector and the controls; events
 * injected before a Frame call are taken in by that frame, and the function passed to it makes its
 * checks while the frame's state is valid. A key reads pressed in the frame it goes down and down
 * for as long as it is held. The key name table is also checked on its own, without a window.
 */
#include "WindowFixture.h"

#include "engine/core/KeyNames.h"
#include "platform/input/KeyCodes.h"

#include <SDL.h>

#include <set>

namespace {

using ControlsTest = TestSupport::EngineWindowTest;

TEST(KeyNames, EveryNameHasItsOwnScanCodeAndSdlKey) {
    std::set<std::string> names;
    std::set<int> scanCodes;
    int mouseButtons = 0;
    for (const CorvaneEngine::KeyName& key : CorvaneEngine::KeyNameTable()) {
        SCOPED_TRACE(key.name);
        // insert reports false for a name already in the set, which is how duplicates are caught;
        // the scan codes below are checked the same way.
        EXPECT_TRUE(names.insert(key.name).second);
        // A scan code of 0 marks a mouse button. These have to appear in the table in order,
        // MOUSE1 first, because the expected name is built from a running count.
        if (key.scanCode == 0) {
            EXPECT_EQ(std::string(key.name), "MOUSE" + std::to_string(++mouseButtons));
            continue;
        }
        EXPECT_TRUE(scanCodes.insert(key.scanCode).second);
        SDL_Scancode sdl = Platform::SdlFromScanCode(key.scanCode);
        EXPECT_NE(sdl, SDL_SCANCODE_UNKNOWN);
        // Converting to SDL and back must return the same code, so two names cannot end up sharing
        // one SDL key.
        EXPECT_EQ(Platform::ScanCodeFromSdl(sdl), key.scanCode);
    }
    // 111 names less the 11 mouse buttons leaves 100 keyboard keys.
    EXPECT_EQ(names.size(), 111u);
    EXPECT_EQ(mouseButtons, 11);
}

TEST_F(ControlsTest, EveryKeyReadsUnderItsOwnNameOnly) {
    for (const CorvaneEngine::KeyName& key : CorvaneEngine::KeyNameTable()) {
        if (key.scanCode == 0) {
            continue;
        }
        SCOPED_TRACE(key.name);
        SDL_Scancode sdl = Platform::SdlFromScanCode(key.scanCode);
        inject->Key(sdl, true);
        Frame([&] {
            EXPECT_TRUE(controls->IsKeyPressed(key.name));
            for (const CorvaneEngine::KeyName& other : CorvaneEngine::KeyNameTable()) {
                if (other.name != key.name) {
                    // The assertion leaves just this function at the first wrong name, so the key
                    // is still released below and the loop goes on.
                    ASSERT_FALSE(controls->IsKeyDown(other.name)) << other.name;
                }
            }
        });
        // The release gets a frame of its own, or this key would still be down while the next one
        // is checked.
        inject->Key(sdl, false);
        Frame();
    }
}

TEST_F(ControlsTest, KeysWithoutANameAreNotReported) {
    // Keys missing from the table must not count even towards IsAnyKeyDown, since nobody could ask
    // for them by name.
    for (SDL_Scancode key :
         {SDL_SCANCODE_KP_ENTER, SDL_SCANCODE_LGUI, SDL_SCANCODE_RGUI, SDL_SCANCODE_APPLICATION, SDL_SCANCODE_MUTE}) {
        inject->Key(key, true);
    }
    Frame([&] { EXPECT_FALSE(controls->IsAnyKeyDown()); });
}

TEST_F(ControlsTest, NamesAreCaseInsensitiveAndUnknownNamesReadUp) {
    inject->Key(SDL_SCANCODE_SEMICOLON, true);
    inject->MouseButton(SDL_BUTTON_LEFT, true, 5, 5);
    Frame([&] {
        EXPECT_TRUE(controls->IsKeyDown(";"));
        EXPECT_TRUE(controls->IsKeyPressed("mouse1"));
        EXPECT_TRUE(controls->IsKeyDown("Mouse1"));
        // A name that is not in the table, such as this one with a blank, reads as up and raises
        // no error.
        EXPECT_FALSE(controls->IsKeyDown("MOUSE 1"));
        EXPECT_FALSE(controls->IsKeyPressed("ESCAPEE"));
    });
}

TEST_F(ControlsTest, APressAndReleaseWithinOneFrameReadsPressedAndDownThenUp) {
    // Tap injects the press and the release together. The release must not hide the press, so the
    // key counts as down for this one frame and is up in the next.
    inject->Tap(SDL_SCANCODE_ESCAPE);
    Frame([&] {
        EXPECT_TRUE(controls->IsKeyPressed("ESCAPE"));
        EXPECT_TRUE(controls->IsKeyDown("ESCAPE"));
        EXPECT_TRUE(controls->IsAnyKeyDown());
    });
    Frame([&] {
        EXPECT_FALSE(controls->IsKeyPressed("ESCAPE"));
        EXPECT_FALSE(controls->IsKeyDown("ESCAPE"));
        EXPECT_FALSE(controls->IsAnyKeyDown());
    });
}

TEST_F(ControlsTest, AHeldKeyIsPressedOnlyOnce) {
    inject->Key(SDL_SCANCODE_SPACE, true);
    Frame([&] { EXPECT_TRUE(controls->IsKeyPressed("SPACE")); });
    Frame([&] {
        // Still held without a new event: down stays true, but pressed belongs to the first frame
        // alone.
        EXPECT_TRUE(controls->IsKeyDown("SPACE"));
        EXPECT_FALSE(controls->IsKeyPressed("SPACE"));
        EXPECT_FALSE(controls->IsAnyKeyPressed());
    });
}

// A frame takes at most eight keyboard events and leaves the rest queued in order. A tap is two
// events, so four taps fill a frame.
TEST_F(ControlsTest, MoreThanEightKeyEventsSpreadOverTheNextFramesInOrder) {
    const SDL_Scancode keys[] = {SDL_SCANCODE_A, SDL_SCANCODE_B, SDL_SCANCODE_C,
                                 SDL_SCANCODE_D, SDL_SCANCODE_E, SDL_SCANCODE_F};
    for (SDL_Scancode key : keys) {
        inject->Tap(key);
    }
    // Twelve events: the taps of A to D in this frame, E and F in the next.
    Frame([&] {
        for (const char* name : {"A", "B", "C", "D"}) {
            EXPECT_TRUE(controls->IsKeyPressed(name)) << name;
        }
        EXPECT_FALSE(controls->IsKeyPressed("E"));
        EXPECT_FALSE(controls->IsKeyPressed("F"));
    });
    Frame([&] {
        EXPECT_FALSE(controls->IsKeyPressed("A"));
        EXPECT_TRUE(controls->IsKeyPressed("E"));
        EXPECT_TRUE(controls->IsKeyPressed("F"));
    });
    // Nine events: the ninth (A going down) waits a frame.
    for (SDL_Scancode key : {SDL_SCANCODE_B, SDL_SCANCODE_C, SDL_SCANCODE_D, SDL_SCANCODE_E}) {
        inject->Tap(key);
    }
    // The four taps above are eight events and use up the first frame, which leaves this press for
    // the second.
    inject->Key(SDL_SCANCODE_A, true);
    Frame([&] { EXPECT_FALSE(controls->IsKeyDown("A")); });
    Frame([&] { EXPECT_TRUE(controls->IsKeyPressed("A")); });
}

TEST_F(ControlsTest, AnOverflowReadsTheWholeKeyboardState) {
    inject->Key(SDL_SCANCODE_Z, true);
    // These taps alone make more events than the queue holds: half the capacity plus one, two
    // events each. Single events can then no longer be relied on, and the frame reads the current
    // state of the keys instead.
    for (std::size_t i = 0; i < Platform::InputDevice::kQueueCapacity / 2 + 1; ++i) {
        inject->Tap(SDL_SCANCODE_X);
    }
    inject->Key(SDL_SCANCODE_Y, true);
    Frame([&] {
        EXPECT_TRUE(controls->IsKeyPressed("Z"));
        // Y went down after the queue was already full, so it can be seen only through the state
        // of the whole keyboard.
        EXPECT_TRUE(controls->IsKeyPressed("Y"));
        EXPECT_FALSE(controls->IsKeyDown("X"));  // released during the overflow
    });
    // After the overflow, ordinary events work again: Z goes up while Y, which got no event, stays
    // down.
    inject->Key(SDL_SCANCODE_Z, false);
    Frame([&] {
        EXPECT_FALSE(controls->IsKeyDown("Z"));
        EXPECT_TRUE(controls->IsKeyDown("Y"));
    });
}

TEST_F(ControlsTest, APressOutsideTheClientAreaIsIgnoredAndItsReleaseApplied) {
    inject->MouseButton(SDL_BUTTON_LEFT, true, 100, 100);
    Frame([&] { EXPECT_TRUE(controls->IsKeyPressed("MOUSE1")); });

    inject->MouseMotion(700, 100);  // the client area is 640 x 480
    Frame();
    inject->MouseButton(SDL_BUTTON_RIGHT, true, 700, 100);
    // The left button was pressed inside the window. If its release outside were dropped too,
    // MOUSE1 would stay down for good.
    inject->MouseButton(SDL_BUTTON_LEFT, false, 700, 100);
    Frame([&] {
        EXPECT_FALSE(controls->IsKeyDown("MOUSE2"));
        EXPECT_FALSE(controls->IsKeyDown("MOUSE1"));
    });

    // One point just beyond each edge: -1 on the left and top, 640 and 480 on the right and
    // bottom, where the last pixels inside are 639 and 479.
    for (auto [x, y] : {std::pair{-1, 10}, std::pair{10, -1}, std::pair{640, 10}, std::pair{10, 480}}) {
        inject->MouseButton(SDL_BUTTON_MIDDLE, true, x, y);
        Frame([&] { EXPECT_FALSE(controls->IsKeyDown("MOUSE3")) << x << "," << y; });
        inject->MouseButton(SDL_BUTTON_MIDDLE, false, x, y);
        Frame();
    }
    inject->MouseButton(SDL_BUTTON_MIDDLE, true, 639, 479);
    Frame([&] { EXPECT_TRUE(controls->IsKeyDown("MOUSE3")); });
}

TEST_F(ControlsTest, MouseButtonsHaveTheirNamesAndEscapeTouchesNone) {
    struct Case {
        uint8_t sdlButton;
        const char* name;
    };
    // SDL numbers the middle button 2 and the right one 3, while the names here have the right
    // button as MOUSE2 and the middle one as MOUSE3. The other buttons in the list keep their
    // number.
    for (Case c : {Case{SDL_BUTTON_LEFT, "MOUSE1"}, Case{SDL_BUTTON_RIGHT, "MOUSE2"}, Case{SDL_BUTTON_MIDDLE, "MOUSE3"},
                   Case{SDL_BUTTON_X1, "MOUSE4"}, Case{SDL_BUTTON_X2, "MOUSE5"}, Case{8, "MOUSE8"}}) {
        inject->MouseButton(c.sdlButton, true, 1, 1);
        Frame([&] { EXPECT_TRUE(controls->IsKeyPressed(c.name)) << c.name; });
        inject->MouseButton(c.sdlButton, false, 1, 1);
        Frame();
    }
    inject->Key(SDL_SCANCODE_ESCAPE, true);
    inject->Key(SDL_SCANCODE_1, true);
    Frame([&] {
        // Keyboard keys must not show up under any of the eleven mouse names.
        for (int button = 1; button <= 11; ++button) {
            EXPECT_FALSE(controls->IsKeyDown("MOUSE" + std::to_string(button)));
        }
    });
}

TEST_F(ControlsTest, ClearAllReleasesEverything) {
    inject->Key(SDL_SCANCODE_Q, true);
    Frame([&] {
        // Takes effect at once, within the same frame. Q is never released here, yet it must still
        // read up in the next frame, because being held sends no new press.
        controls->ClearAll();
        EXPECT_FALSE(controls->IsKeyDown("Q"));
        EXPECT_FALSE(controls->IsKeyPressed("Q"));
    });
    Frame([&] { EXPECT_FALSE(controls->IsKeyDown("Q")); });
}

TEST_F(ControlsTest, ThePauseAfterADeviceResetHidesKeysForTwoFrames) {
    inject->Key(SDL_SCANCODE_W, true);
    Frame([&] {
        EXPECT_TRUE(controls->IsKeyPressed("W"));
        // The pause hides keys from this call on and through the next frame; the third frame reads
        // them again.
        controls->SetInputPause();
        EXPECT_FALSE(controls->IsKeyDown("W"));
    });
    // This release and the press of S both fall into the pause, so neither is seen as an event at
    // the time.
    inject->Key(SDL_SCANCODE_W, false);
    inject->Key(SDL_SCANCODE_S, true);
    Frame([&] { EXPECT_FALSE(controls->IsAnyKeyDown()); });
    // The devices were released; the state they give now repairs the missed release.
    Frame([&] {
        EXPECT_FALSE(controls->IsKeyDown("W"));
        EXPECT_TRUE(controls->IsKeyPressed("S"));
    });
}

TEST_F(ControlsTest, TheCursorCounterStaysInItsBands) {
    Platform::Window& system = *window->GetPlatformWindow();
    controls->SetCursorShown(false);
    for (int frame = 0; frame < 30; ++frame) {
        Frame();
        // ShowCursor adds one and returns the new count, so count - 1 is the value before the
        // probe, and the second call puts it back.
        int count = system.ShowCursor(true);
        system.ShowCursor(false);
        EXPECT_GE(count - 1, -10);
        EXPECT_LE(count - 1, -1);
    }
    EXPECT_EQ(SDL_ShowCursor(SDL_QUERY), SDL_DISABLE);
    controls->SetCursorShown(true);
    // Thirty frames would carry a counter that moved by one each frame well out of its band: 0 to
    // 10 when shown, -10 to -1 when hidden.
    for (int frame = 0; frame < 30; ++frame) {
        Frame();
        int count = system.ShowCursor(true);
        system.ShowCursor(false);
        EXPECT_GE(count - 1, 0);
        EXPECT_LE(count - 1, 10);
    }
    EXPECT_EQ(SDL_ShowCursor(SDL_QUERY), SDL_ENABLE);
}

TEST_F(ControlsTest, AWindowWithoutFocusShowsTheCursor) {
    controls->SetCursorShown(false);
    Frame();
    EXPECT_EQ(SDL_ShowCursor(SDL_QUERY), SDL_DISABLE);
    inject->Focus(false);
    // Pumping the messages is enough; no further frame is needed for the cursor to come back.
    window->PumpMessages();
    EXPECT_TRUE(controls->IsCursorShown());
    EXPECT_EQ(SDL_ShowCursor(SDL_QUERY), SDL_ENABLE);
}

TEST_F(ControlsTest, CursorPositionInClientPixels) {
    inject->MouseMotion(120, 45);
    Frame([&] {
        CorvaneEngine::Vector2 cursor = controls->GetCursorPosition();
        EXPECT_FLOAT_EQ(cursor.x, 120);
        EXPECT_FLOAT_EQ(cursor.y, 45);
    });
    // Fractions are cut off, not rounded: 10.9 becomes 10. The new position can be read at once,
    // without a frame in between.
    controls->SetCursorPosition(10.9f, 20.2f);
    EXPECT_FLOAT_EQ(controls->GetCursorPosition().x, 10);
    EXPECT_FLOAT_EQ(controls->GetCursorPosition().y, 20);
}

TEST_F(ControlsTest, ConstructionAndDestructionLogTheirSteps) {
    std::vector<std::u16string> logged = LoggedTexts();
    std::vector<std::u16string> expected{
        u"Initialization of DirectInput devices...",
        u"...Creating a DirectInput object...",
        u"...Keyboard:",
        u"......Obtaining an interface to the system keyboard device...",
        u"......Setting the data format...",
        u"......Setting the cooperativity level...",
        u"......Setting the buffered mode...",
        u"...Mouse:",
        u"......Obtaining an interface to the system mouse device...",
        u"......Setting the data format...",
        u"......Setting the cooperativity level...",
        u"......Setting the buffered mode...",
    };
    // Earlier start-up lines may come before these, so just the tail is compared; this check keeps
    // the subtraction below from going past the start of the list.
    ASSERT_GE(logged.size(), expected.size());
    EXPECT_EQ(std::vector<std::u16string>(logged.end() - static_cast<std::ptrdiff_t>(expected.size()), logged.end()),
              expected);

    // Empties the log so that the comparison below sees nothing but the lines of the destruction.
    CorvaneEngine::MessageManager::Instance()->ClearMessageList();
    CorvaneEngine::Controls::Reset();
    // The fixture's pointer refers to the instance just destroyed and must not be used again.
    controls = nullptr;
    EXPECT_EQ(LoggedTexts(), (std::vector<std::u16string>{u"\nDirectInput devices destroying:", u"...Keyboard...",
                                                          u"...Mouse...", u"...DirectInput object..."}));
}

}  // namespace
