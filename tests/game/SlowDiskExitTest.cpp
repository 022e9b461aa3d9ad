// The installed program ends on a termination signal while its disk is slow or stuck: a
// library loaded into it (tests/preload/SlowDisk.c) makes every flush to the disk wait once
// the test arms it, just before the signal. A save that goes on, one slow step after another,
// for longer than the exit deadline's grace runs to its end: exit code 0, and the next start
// goes on from it. A save whose step never returns is ended at the grace: exit code 1, the
// deadline's line in the log and on standard error, and the next start goes on from the last
// save that was whole.
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>

#include "tests/game/RealWindowRun.h"
#include "tests/support/TempDir.h"
#include "tests/support/XServer.h"

namespace {

namespace fs = std::filesystem;
using namespace RealWindowTest;

// The exit deadline's grace, and a wait per flush that makes the save of a place and its
// profile (some sixty flushes, a place's own files coming whole to the disk after about
// seventeen) take well beyond it.
constexpr auto kGrace = std::chrono::seconds(10);
constexpr const char* kSlowFlushMs = "700";
// Long enough for the slowed save on a slow machine under the sanitizers.
constexpr int kSlowEndSeconds = 240;
const std::string kDeadlineLine =
    "(ExitDeadline): The program did not end within 10000 ms of the request to exit; it is ended, its saves as last "
    "written";

// The program with the slow disk loaded; the disk is slow (or stuck) once `armed` exists.
std::map<std::string, std::string> SlowDisk(const fs::path& armed, const std::string& flushMs) {
    return {
        {"LD_PRELOAD", CORVANE_SLOW_DISK_LIBRARY},
        {"CORVANE_SLOW_DISK_ARMED", armed.string()},
        {"CORVANE_SLOW_DISK_MS", flushMs},
        // The sanitizers' runtime need not come first when the slow disk is loaded before it.
        {"ASAN_OPTIONS", "detect_leaks=0:abort_on_error=0:verify_asan_link_order=0"},
    };
}

TEST(SlowDiskExit, ASlowSaveAfterATerminationSignalRunsToItsEndAndAStuckOneIsEndedAtTheGrace) {
    if (const std::string tool = MissingTool(); !tool.empty()) GTEST_SKIP() << tool << " is not installed";
    TestSupport::XServer server("1366x768x24");
    ASSERT_FALSE(server.Display().empty()) << "Xvfb did not start";
    TestSupport::TempDir home;
    const fs::path armed = home.Path() / "slow-disk-armed";
    const fs::path userFolder = home.Path() / "data" / "Brantwell Games" / "Quillmoor 5 CE" / "sample";
    const fs::path log = userFolder / "Quillmoor 5 CE.html";
    {
        SCOPED_TRACE("every flush slowed");
        RealWindowRun run(server.Display(), home.Path(), SlowDisk(armed, kSlowFlushMs));
        ASSERT_TRUE(run.Started());
        ASSERT_TRUE(run.FindWindow()) << "no window of 1366 x 768";
        ASSERT_EQ(EnterTheMoorGateAsANewPlayer(run), "");
        // The first list found; the card table's list comes up.
        for (const Point& object : kFirstList) {
            ASSERT_TRUE(run.FindAt(object.x, object.y, kList)) << object.x << ", " << object.y;
        }
        ASSERT_EQ(run.WaitForArea(kList, "real_window_second_list.png"), "");

        std::ofstream(armed).put('1');
        const auto signalled = std::chrono::steady_clock::now();
        ASSERT_TRUE(run.Signal(SIGTERM));
        const TestSupport::ChildEnd end = run.WaitForEnd(kSlowEndSeconds);
        const auto took = std::chrono::steady_clock::now() - signalled;
        EXPECT_TRUE(end.exited && end.code == 0) << end.Describe() << "\n" << run.StandardError();
        // The slowed save outlasted the grace: the deadline was put to the test.
        EXPECT_GT(took, kGrace);
        EXPECT_EQ(run.StandardError().find("(ExitDeadline)"), std::string::npos) << run.StandardError();
        fs::remove(armed);
    }
    EXPECT_EQ(SavedFoundObjects(userFolder, home.Path() / "checker").size(), 4u) << "the slow save was lost";

    {
        SCOPED_TRACE("a flush that never returns");
        RealWindowRun run(server.Display(), home.Path(), SlowDisk(armed, "stuck"));
        ASSERT_TRUE(run.Started());
        ASSERT_TRUE(run.FindWindow()) << "no window of 1366 x 768 at the next start";
        ASSERT_EQ(run.WaitForArea(kMainMenu, "real_window_main_menu.png", 180, [&] { run.Click(40, 60); }), "");
        ASSERT_EQ(run.ClickUntil(kContinue.x, kContinue.y, kMainMenu, "real_window_main_menu.png", kList,
                                 "real_window_second_list.png"),
                  "");

        std::ofstream(armed).put('1');
        ASSERT_TRUE(run.Signal(SIGTERM));
        const TestSupport::ChildEnd end = run.WaitForEnd(kSlowEndSeconds);
        EXPECT_TRUE(end.exited && end.code == 1) << end.Describe() << "\n" << run.StandardError();
        EXPECT_NE(run.StandardError().find("Quillmoor 5 CE: " + kDeadlineLine + "\n"), std::string::npos)
            << run.StandardError();
        EXPECT_TRUE(
            TestSupport::ReadFileBytes(log).ends_with("<FONT color=\"#FF0000\"><BR>" + kDeadlineLine + "!<BR></FONT>"));
        fs::remove(armed);
    }
    // The next start finds the last whole save.
    EXPECT_EQ(SavedFoundObjects(userFolder, home.Path() / "checker").size(), 4u);
}

}  // namespace
