/*
 * Drives a window with injected system events and checks the messages, input state and sizes that
 * come out. The injector queues events for the window, Pump drains them into a vector, and Kinds
 * reduces that vector to the sequence of kinds that many tests compare. Injected events show their
 * effect only after a pump, so a test injects, pumps and then looks. Other tests end a wait from a
 * second thread or by a signal, set the desktop size through an environment variable, or check
 * pictures and cursors.
 */
#include "platform/window/EventInjector.h"
#include "platform/window/PictureResources.h"
#include "platform/window/Window.h"
#include "tests/support/ScopedEnv.h"
#include "tests/support/ThreadSleep.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <csignal>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <unistd.h>

namespace {

using Kind = Platform::WindowMessage::Kind;
using Platform::WindowMessage;

class HeadlessWindow : public testing::Test {
protected:
    HeadlessWindow() : window(Settings()), inject(window) {}

    // Static because the constructor calls it in its initialiser list, before the window exists.
    static Platform::WindowSettings Settings() {
        Platform::WindowSettings settings;
        settings.title = u"Test window";
        settings.client = {10, 20, 640, 480};
        return settings;
    }

    // Messages are copied in the order the callback gets them, so the vector shows the order of
    // delivery. An empty vector means the pump had nothing to hand out.
    std::vector<WindowMessage> Pump() {
        std::vector<WindowMessage> messages;
        window.PumpMessages([&](const WindowMessage& m) { messages.push_back(m); });
        return messages;
    }

    static std::vector<Kind> Kinds(const std::vector<WindowMessage>& messages) {
        std::vector<Kind> kinds;
        for (const WindowMessage& m : messages) {
            kinds.push_back(m.kind);
        }
        return kinds;
    }

    // Declared before inject, which is built from it and so has to be constructed later and
    // destroyed earlier.
    Platform::Window window;
    Platform::EventInjector inject;
};

TEST_F(HeadlessWindow, SystemEventsBecomeMessagesInOrder) {
    inject.Minimise();
    inject.Restore();
    inject.Maximise();
    inject.Close();
    inject.Quit();
    inject.Suspend();
    inject.Resume();
    // Close and Quit both arrive as Kind::Close, so seven injected events give seven messages with
    // two closes in a row.
    EXPECT_EQ(Kinds(Pump()), (std::vector<Kind>{Kind::Minimised, Kind::Restored, Kind::Maximised, Kind::Close,
                                                Kind::Close, Kind::Suspend, Kind::Resume}));
    EXPECT_TRUE(Pump().empty());
}

TEST_F(HeadlessWindow, FocusIsTrackedAndTakesTheInputDevicesAlong) {
    EXPECT_TRUE(window.HasFocus());
    auto& keyboard = window.Input().Keyboard();
    ASSERT_EQ(keyboard.Acquire(), Platform::InputResult::Ok);
    inject.Key(SDL_SCANCODE_A, true);
    Pump();
    // The keyboard device has its own key numbers: the key injected as SDL_SCANCODE_A is number 30
    // here.
    EXPECT_TRUE(keyboard.IsDown(30));

    inject.Focus(false);
    EXPECT_EQ(Kinds(Pump()), std::vector<Kind>{Kind::Deactivated});
    EXPECT_FALSE(window.HasFocus());
    // No key-up was injected for A, so it is the loss of focus that releases it.
    EXPECT_FALSE(keyboard.IsDown(30));
    EXPECT_EQ(keyboard.Acquire(), Platform::InputResult::Refused);

    inject.Focus(true);
    EXPECT_EQ(Kinds(Pump()), std::vector<Kind>{Kind::Activated});
    EXPECT_TRUE(window.HasFocus());
    // Getting the focus back makes the device available again, but the test still has to acquire
    // it anew after the refusal.
    EXPECT_EQ(keyboard.Acquire(), Platform::InputResult::Ok);
}

TEST_F(HeadlessWindow, TypedKeysAndCharactersAsTheSystemTypesThem) {
    inject.Key(SDL_SCANCODE_A, true);
    inject.Text("a");
    inject.Key(SDL_SCANCODE_A, false);
    inject.Key(SDL_SCANCODE_BACKSPACE, true);
    inject.Key(SDL_SCANCODE_DELETE, true);
    inject.Text("\xC3\xA9\xF0\x9F\x98\x80");  // e acute and an emoji (two UTF-16 units)
    auto messages = Pump();
    // The count is made up of A down, its character, Backspace down with character 8, Delete down,
    // one unit for the accented letter and two for the emoji: 1 + 1 + 2 + 1 + 1 + 2 = 8. The
    // release of A gives no message.
    ASSERT_EQ(messages.size(), 8u);
    EXPECT_EQ(messages[0].kind, Kind::KeyDown);
    EXPECT_EQ(messages[0].virtualKey, 'A');
    EXPECT_EQ(messages[1].kind, Kind::Character);
    EXPECT_EQ(messages[1].character, u'a');
    EXPECT_EQ(messages[2].virtualKey, 8);
    EXPECT_EQ(messages[3].kind, Kind::Character);
    EXPECT_EQ(messages[3].character, 8);
    // Delete gives a key message only: the next message is already the accented letter, whereas
    // Backspace brought a character as well.
    EXPECT_EQ(messages[4].virtualKey, 46);
    EXPECT_EQ(messages[5].character, u'\u00E9');
    // The emoji is U+1F600. Less 0x10000 that leaves 0xF600, whose upper ten bits, 0x3D, give
    // 0xD83D and whose lower ten, 0x200, give 0xDE00.
    EXPECT_EQ(messages[6].character, 0xD83D);
    EXPECT_EQ(messages[7].character, 0xDE00);
}

TEST_F(HeadlessWindow, KeysTypedWithAltBelongToTheSystem) {
    inject.Key(SDL_SCANCODE_LALT, true);
    inject.Key(SDL_SCANCODE_RETURN, true);
    inject.Text("x");
    auto withAlt = Pump();
    // Neither the presses of Alt and Return nor the typed x become messages while Alt is held
    // without Ctrl.
    EXPECT_TRUE(withAlt.empty());
    EXPECT_TRUE(window.Input().Keyboard().IsDown(28));  // the input still sees Alt+Enter

    // Alt is still held from the first part, so this is Alt+F4: it gives Close and no KeyDown.
    inject.Key(SDL_SCANCODE_F4, true);
    EXPECT_EQ(Kinds(Pump()), std::vector<Kind>{Kind::Close});

    inject.Key(SDL_SCANCODE_LCTRL, true);  // Ctrl+Alt types (AltGr)
    inject.Text("@");
    // The KeyDown is the press of Ctrl itself and the Character is the @.
    EXPECT_EQ(Kinds(Pump()), (std::vector<Kind>{Kind::KeyDown, Kind::Character}));

    inject.Key(SDL_SCANCODE_LCTRL, false);
    inject.Key(SDL_SCANCODE_LALT, false);
    // F10 gives no message even without Alt, and neither did the two releases before it.
    inject.Key(SDL_SCANCODE_F10, true);
    EXPECT_TRUE(Pump().empty());
}

TEST_F(HeadlessWindow, PostedMessagesComeFirstAtTheNextPump) {
    // These are calls on the window, not injected events: each posts its message, which waits for
    // the next pump.
    window.Minimise();
    window.Restore();
    inject.Close();
    EXPECT_EQ(Kinds(Pump()), (std::vector<Kind>{Kind::Minimised, Kind::Restored, Kind::Close}));
}

TEST_F(HeadlessWindow, RestoreRequestsArePolledByThePumpAndTheWait) {
    int requests = 1;
    // Asking takes the request: with requests at 1 the first call answers true and leaves 0, and
    // later calls answer false while the counter goes below zero.
    window.SetRestoreRequestPoll([&] { return requests-- > 0; });
    EXPECT_EQ(Kinds(Pump()), std::vector<Kind>{Kind::RestoreRequest});
    EXPECT_TRUE(Pump().empty());

    // The polls above have taken the counter below zero, so it is set again, not added to.
    requests = 1;
    window.WaitMessage();  // returns at once: a request is waiting
    // The wait asked once and so used up the request. A poll by the next pump would answer false,
    // so the window has to remember the request for that pump to report it.
    EXPECT_EQ(requests, 0);
    EXPECT_EQ(Kinds(Pump()), std::vector<Kind>{Kind::RestoreRequest});
}

TEST_F(HeadlessWindow, WaitingLeavesTheEventForThePump) {
    // Queued before the wait, so WaitMessage has something to return for and does not block the
    // test.
    inject.Close();
    window.WaitMessage();
    EXPECT_EQ(Kinds(Pump()), std::vector<Kind>{Kind::Close});
}

// A close request is seen among other events, and all of them still reach the next pump.
TEST_F(HeadlessWindow, ACloseRequestIsSeenWithoutTakingItFromTheQueue) {
    // One way of asking the window to close, or not: send queues the events, pumped lists what the
    // next pump must deliver, and closing is the answer expected before that pump.
    struct Case {
        const char* name;
        void (*send)(Platform::EventInjector&);
        std::vector<Kind> pumped;
        bool closing;
    };
    // Each closing case queues another event ahead of the request, so looking only at the head of
    // the queue would miss it.
    const Case cases[] = {
        {"none", [](Platform::EventInjector& in) { in.Focus(false); }, {Kind::Deactivated}, false},
        {"window close",
         [](Platform::EventInjector& in) {
             in.Minimise();
             in.Close();
         },
         {Kind::Minimised, Kind::Close},
         true},
        {"system quit",
         [](Platform::EventInjector& in) {
             in.Focus(true);
             in.Quit();
         },
         {Kind::Activated, Kind::Close},
         true},
        {"hang-up",
         [](Platform::EventInjector& in) {
             in.Focus(false);
             // raise returns only after a handler for the signal has run, so the request is there
             // before the checks that follow.
             raise(SIGHUP);
         },
         {Kind::Deactivated, Kind::Close},
         true},
    };
    for (const Case& c : cases) {
        c.send(inject);
        EXPECT_EQ(window.HasCloseRequest(), c.closing) << c.name;
        // Asked a second time because the first question must not use up the request.
        EXPECT_EQ(window.HasCloseRequest(), c.closing) << c.name;
        EXPECT_EQ(Kinds(Pump()), c.pumped) << c.name;
        // The pump takes the request with it. Without that, it would leak into the next case,
        // which uses the same window.
        EXPECT_FALSE(window.HasCloseRequest()) << c.name;
    }
}

// A hang-up that comes while the window waits ends the wait, and the next pump closes.
TEST_F(HeadlessWindow, AHangUpEndsAWaitAndClosesTheWindow) {
    // Taken on this thread before the sender starts, as the sender has to watch the waiting thread
    // and not itself.
    const pid_t self = TestSupport::CurrentThreadId();
    // Set once the wait has returned. It is atomic because the sender uses it from its own thread.
    std::atomic<bool> waited{false};
    std::thread sender([&] {
        TestSupport::WaitUntilThreadSleeps(self, waited);
        // Sent to the whole process, so unlike with raise the handler may run on either thread,
        // and the wait has to end in both cases.
        kill(getpid(), SIGHUP);
    });
    window.WaitMessage();
    waited = true;
    sender.join();
    EXPECT_EQ(Kinds(Pump()), std::vector<Kind>{Kind::Close});
    // One hang-up closes once: the request does not come back at a later pump.
    EXPECT_EQ(Kinds(Pump()), std::vector<Kind>{});
}

// An event that ends a wait, and one queued after it, both reach the next pump.
TEST_F(HeadlessWindow, EventsThatEndAWaitAllReachTheNextPump) {
    const pid_t self = TestSupport::CurrentThreadId();
    std::atomic<bool> waited{false};
    std::thread sender([&] {
        TestSupport::WaitUntilThreadSleeps(self, waited);
        // Queued from the second thread, so it is this event that has to wake the waiting one.
        inject.Focus(false);
    });
    window.WaitMessage();
    waited = true;
    sender.join();
    // Injected after the join, so the focus event is surely ahead of it in the queue and the
    // expected order is fixed.
    inject.Close();
    EXPECT_EQ(Kinds(Pump()), (std::vector<Kind>{Kind::Deactivated, Kind::Close}));
}

TEST_F(HeadlessWindow, PlacementFixesTheClientSize) {
    window.SetPlacement(Platform::WindowForm::Windowed, {30, 40, 800, 600});
    window.Show(true);
    Pump();
    EXPECT_EQ(window.ClientSize(), (Platform::WindowSize{800, 600}));

    // The resize goes straight to SDL, past the window object. The pump then sees it, and the
    // client size must still be the placed 800 x 600.
    SDL_SetWindowSize(window.Handle(), 700, 500);  // as another program would
    Pump();
    EXPECT_EQ(window.ClientSize(), (Platform::WindowSize{800, 600}));
}

TEST_F(HeadlessWindow, CursorCounterShowsTheCursorFromZeroUp) {
    // The counter starts at 0. Two hides take it to -1 and -2, so the first show only reaches -1
    // and the cursor stays hidden, and the second reaches 0 and brings it back.
    EXPECT_EQ(window.ShowCursor(false), -1);
    EXPECT_EQ(SDL_ShowCursor(SDL_QUERY), SDL_DISABLE);
    EXPECT_EQ(window.ShowCursor(false), -2);
    EXPECT_EQ(window.ShowCursor(true), -1);
    EXPECT_EQ(SDL_ShowCursor(SDL_QUERY), SDL_DISABLE);
    EXPECT_EQ(window.ShowCursor(true), 0);
    EXPECT_EQ(SDL_ShowCursor(SDL_QUERY), SDL_ENABLE);
}

TEST_F(HeadlessWindow, CursorPositionFollowsTheEvents) {
    inject.MouseMotion(12, 34);
    Pump();
    EXPECT_FLOAT_EQ(window.CursorPosition().x, 12);
    EXPECT_FLOAT_EQ(window.CursorPosition().y, 34);
    // A button event carries a position too. It moves the cursor without a motion event, and -5,
    // left of the client area, is not clamped to 0.
    inject.MouseButton(SDL_BUTTON_LEFT, true, -5, 7);
    Pump();
    EXPECT_FLOAT_EQ(window.CursorPosition().x, -5);
    // A position set by the program counts at once, with no pump in between.
    window.SetCursorPosition(100, 200);
    EXPECT_FLOAT_EQ(window.CursorPosition().y, 200);
}

// Touch screens and remote desktops send the pointer's jump and the press together: the
// pump that takes them moves the pointer and leaves the press, and every event after it,
// to the next pump, so a frame sees the pointer there before the button. A press where the
// pointer already is, or one that comes without a move, goes at once.
TEST_F(HeadlessWindow, APressThatComesWithThePointersJumpWaitsOnePumpWithThePointerThere) {
    Platform::InputDevice& mouse = window.Input().Mouse();
    ASSERT_TRUE(mouse.SetBufferSize(16));
    ASSERT_EQ(mouse.Acquire(), Platform::InputResult::Ok);
    // Takes what the mouse has buffered since the last call and gives true for a press and false
    // for a release. Motion adds no entry, which is why the list is empty after a pump that only
    // moved the pointer.
    const auto buttonEvents = [&] {
        std::array<Platform::InputEvent, 16> events{};
        std::size_t count = 0;
        mouse.ReadEvents(events, count);
        std::vector<bool> downs;
        for (std::size_t i = 0; i < count; ++i) downs.push_back(events[i].down);
        return downs;
    };
    // Puts the pointer at a known place first, so that the motion to 200, 100 is a real jump.
    inject.MouseMotion(12, 34);
    Pump();

    inject.MouseMotion(200, 100);
    inject.MouseButton(SDL_BUTTON_LEFT, true, 200, 100);
    inject.MouseButton(SDL_BUTTON_LEFT, false, 200, 100);
    inject.Close();
    // The motion is taken and the press at the same spot stops the pump. The release and the close
    // stay behind the press, so no message comes yet.
    EXPECT_TRUE(Pump().empty());
    EXPECT_FLOAT_EQ(window.CursorPosition().x, 200);
    EXPECT_FLOAT_EQ(window.CursorPosition().y, 100);
    ASSERT_TRUE(buttonEvents().empty());
    window.WaitMessage();  // the held events count as waiting: no wait
    EXPECT_EQ(Kinds(Pump()), (std::vector<Kind>{Kind::Close}));
    EXPECT_EQ(buttonEvents(), (std::vector<bool>{true, false}));

    inject.MouseButton(SDL_BUTTON_LEFT, true, 200, 100);
    Pump();
    EXPECT_EQ(buttonEvents(), (std::vector<bool>{true}));
    inject.MouseButton(SDL_BUTTON_LEFT, false, 200, 100);
    // This press is away from the pointer at 200, 100 but has no motion before it, so it is not
    // held back and moves the pointer itself.
    inject.MouseButton(SDL_BUTTON_LEFT, true, 5, 6);
    Pump();
    EXPECT_EQ(buttonEvents(), (std::vector<bool>{false, true}));
    EXPECT_FLOAT_EQ(window.CursorPosition().x, 5);
}

TEST(PictureResources, OnlyValidPicturesAreFound) {
    Platform::Picture arrow;
    arrow.width = 2;
    arrow.height = 2;
    // Two by two pixels of four bytes each make 16 bytes.
    arrow.rgba.assign(16, 255);
    Platform::RegisterPictureResource(7, arrow);
    // With 15 bytes the data no longer fits 2 x 2 x 4, so number 8 must stay unknown after the
    // call.
    arrow.rgba.pop_back();
    Platform::RegisterPictureResource(8, arrow);
    ASSERT_NE(Platform::FindPictureResource(7), nullptr);
    EXPECT_EQ(Platform::FindPictureResource(7)->width, 2u);
    EXPECT_EQ(Platform::FindPictureResource(8), nullptr);
    EXPECT_EQ(Platform::FindPictureResource(9), nullptr);
    // The table belongs to the process and not to a test, so clearing it also keeps picture 7 away
    // from later tests.
    Platform::ClearPictureResources();
    EXPECT_EQ(Platform::FindPictureResource(7), nullptr);
}

TEST_F(HeadlessWindow, CursorsFromPicturesAndNone) {
    EXPECT_EQ(Platform::Cursor::FromPicture(Platform::Picture{}), nullptr);
    Platform::Picture arrow;
    arrow.width = 2;
    arrow.height = 2;
    arrow.rgba.assign(16, 255);
    arrow.hotX = 1;
    auto cursor = Platform::Cursor::FromPicture(arrow);
    // Null for a valid picture means that the driver cannot make cursors, which is no failure of
    // the code under test.
    if (cursor == nullptr) {
        GTEST_SKIP() << "the video driver has no cursors";
    }
    window.SetCursor(cursor.get());
    EXPECT_EQ(SDL_GetCursor(), cursor->Handle());
    // Takes the picture's cursor out of use before the unique_ptr frees it at the end of the test.
    window.SetCursor(nullptr);
    EXPECT_NE(SDL_GetCursor(), cursor->Handle());
}

TEST_F(HeadlessWindow, DesktopAndClipboard) {
    Platform::WindowSize desktop = window.DesktopSize();
    EXPECT_GT(desktop.width, 0u);
    EXPECT_GT(desktop.height, 0u);
    Platform::WindowRect area = window.WorkArea();
    EXPECT_GT(area.width, 0);
    // SDL takes UTF-8 and the window answers in UTF-16: the bytes C3 A9 become the single unit
    // U+00E9.
    SDL_SetClipboardText("caf\xC3\xA9");
    EXPECT_EQ(window.ClipboardText(), u"caf\u00E9");
}

TEST_F(HeadlessWindow, TheHeadlessDesktopSettingSizesTheDesktopAndAFullScreenWindow) {
    // The fixture has already built the window by now, so the setting has to be read when the size
    // is asked for.
    TestSupport::ScopedEnv setting(Platform::Window::kHeadlessDesktopVariable, "1920x1080");
    EXPECT_EQ(window.DesktopSize(), (Platform::WindowSize{1920, 1080}));
    EXPECT_EQ(window.WorkArea(), (Platform::WindowRect{0, 0, 1920, 1080}));

    // A window larger than the dummy display's 1024 x 768 keeps its size.
    window.SetPlacement(Platform::WindowForm::Windowed, {277, 156, 1366, 768});
    EXPECT_EQ(window.ClientSize(), (Platform::WindowSize{1366, 768}));
    // The rectangle is empty, so the full-screen size can only come from the desktop setting.
    window.SetPlacement(Platform::WindowForm::FullScreen, {});
    EXPECT_EQ(window.ClientSize(), (Platform::WindowSize{1920, 1080}));
}

TEST_F(HeadlessWindow, AMalformedHeadlessDesktopSettingLeavesTheDisplaysSize) {
    Platform::WindowSize display;
    {
        // The inner block takes the size to compare with while the variable is unset, and ends
        // that state before the loop sets its own values.
        TestSupport::ScopedEnv none(Platform::Window::kHeadlessDesktopVariable, std::nullopt);
        display = window.DesktopSize();
    }
    // Missing numbers, trailing text, zero, a negative or oversized number and a wrong separator
    // each make the whole setting void. No half of it is used: 1920x must not give a width of
    // 1920.
    for (const char* setting :
         {"", "1920", "1920x", "x1080", "1920x1080x", "0x768", "1366x0", "-5x768", "99999999999x768", "1366 768"}) {
        TestSupport::ScopedEnv malformed(Platform::Window::kHeadlessDesktopVariable, std::string(setting));
        EXPECT_EQ(window.DesktopSize(), display) << '"' << setting << '"';
    }
}

}  // namespace
