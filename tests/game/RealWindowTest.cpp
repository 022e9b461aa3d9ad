// The program itself in a real window: an X server of the test's own (Xvfb, 1366 x 768),
// the player's mouse and keys sent by xdotool, the window read back with ImageMagick's
// import. The logos are skipped by clicks, the welcome window takes "Pia", the casual
// difficulty is chosen and a new game starts at the moor gate, whose first list is found by
// clicks; the screens are compared with reviewed pictures in the parts where nothing
// animates. Another program then destroys the window of the paused place (paused by ESCAPE,
// and on the next start by the focus taken away): each time the program ends by its own way
// out with exit code 0 within seconds, and the place is there as the player left it. Nothing
// waits a fixed time: a click moves the pointer, waits for the frame that draws the game's
// cursor there, and presses and releases the button each once the game has drawn it; a
// comparison waits for the part to settle (the same capture twice in a row).
#include <gtest/gtest.h>

#include <filesystem>

#include "tests/game/RealWindowRun.h"
#include "tests/support/TempDir.h"
#include "tests/support/XServer.h"

namespace {

namespace fs = std::filesystem;
using namespace RealWindowTest;

TEST(RealWindow, AWindowDestroyedWhileThePlaceIsPausedEndsTheProgramWithThePlaceSaved) {
    if (const std::string tool = MissingTool(); !tool.empty()) GTEST_SKIP() << tool << " is not installed";
    TestSupport::XServer server("1366x768x24");
    ASSERT_FALSE(server.Display().empty()) << "Xvfb did not start";
    TestSupport::TempDir home;
    const fs::path userFolder = home.Path() / "data" / "Brantwell Games" / "Quillmoor 5 CE" / "sample";
    {
        RealWindowRun run(server.Display(), home.Path());
        ASSERT_TRUE(run.Started());
        ASSERT_TRUE(run.FindWindow()) << "no window of 1366 x 768";

        // Clicks skip the logos; the welcome window takes the name, and a casual game
        // starts: the loading screen, then the moor gate with its first list.
        ASSERT_EQ(EnterTheMoorGateAsANewPlayer(run), "");

        // The four objects found; the list closes and the card table's list comes up.
        for (const Point& object : kFirstList)
            EXPECT_TRUE(run.FindAt(object.x, object.y, kList)) << object.x << ", " << object.y;
        EXPECT_EQ(run.WaitForArea(kList, "real_window_second_list.png"), "");

        // ESCAPE pauses the place; another program destroys the window.
        ASSERT_TRUE(run.PauseByEscape(kList)) << "no pause shown";
        EXPECT_EQ(run.DestroyWindowAndWait(kEndSeconds), 0);
    }
    EXPECT_EQ(SavedFoundObjects(userFolder, home.Path() / "checker").size(), 4u);

    // The next start goes on at the second list; the focus taken away pauses the place, and
    // another program destroys the window again.
    RealWindowRun again(server.Display(), home.Path());
    ASSERT_TRUE(again.Started());
    ASSERT_TRUE(again.FindWindow()) << "no window of 1366 x 768 at the next start";
    ASSERT_EQ(again.WaitForArea(kMainMenu, "real_window_main_menu.png", 180, [&] { again.Click(40, 60); }), "");
    ASSERT_EQ(again.ClickUntil(kContinue.x, kContinue.y, kMainMenu, "real_window_main_menu.png", kList,
                               "real_window_second_list.png"),
              "");
    ASSERT_TRUE(again.PauseByTakingTheFocusAway(kList)) << "no pause shown";
    EXPECT_EQ(again.DestroyWindowAndWait(kEndSeconds), 0);
    EXPECT_EQ(SavedFoundObjects(userFolder, home.Path() / "checker").size(), 4u);
}

}  // namespace
