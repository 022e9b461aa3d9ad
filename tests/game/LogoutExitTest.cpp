// What a logout does to the program in a real window (RealWindowRun): the session sends a
// termination signal, and the desktop destroys the window a moment later, while the program
// is on its way out and takes no more events. The program ends with exit code 0 wherever on
// its way the destruction meets it, and the place is saved.
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <iterator>
#include <map>
#include <string>
#include <thread>

#include "tests/game/RealWindowRun.h"
#include "tests/support/TempDir.h"
#include "tests/support/XServer.h"

namespace {

namespace fs = std::filesystem;
using namespace RealWindowTest;

// The rounds: the window destroyed that long after the signal, as a desktop's logout does,
// and once by another program just as the program begins to destroy it (a library preloaded
// into the program does so): a time after the signal meets that point of the way out only by
// chance, as the way out lasts longer or shorter with the build and the machine.
struct Round {
    int delayMs;
    bool asTheProgramDestroysIt;
};
constexpr Round kRounds[] = {{0, false}, {20, false}, {50, false}, {100, false}, {0, true}};

// What the program's environment gets for the round.
std::map<std::string, std::string> EnvironmentFor(const Round& round) {
    if (!round.asTheProgramDestroysIt) return {};
    // The sanitizers' library comes after the preloaded one.
    return {{"LD_PRELOAD", CORVANE_DESTROY_WINDOW_FIRST_LIBRARY},
            {"ASAN_OPTIONS", "detect_leaks=0:abort_on_error=0:verify_asan_link_order=0"}};
}

std::string Describe(const Round& round) {
    return round.asTheProgramDestroysIt
               ? "the window destroyed as the program destroys it"
               : "the window destroyed " + std::to_string(round.delayMs) + " ms after the signal";
}

TEST(LogoutExit, ASignalAndTheWindowDestroyedSoonAfterEndAPausedPlaceWithExitCodeZeroAndThePlaceSaved) {
    if (const std::string tool = MissingTool(); !tool.empty()) GTEST_SKIP() << tool << " is not installed";
    TestSupport::XServer server("1366x768x24");
    ASSERT_FALSE(server.Display().empty()) << "Xvfb did not start";
    TestSupport::TempDir home;
    const fs::path checker = home.Path() / "checker";
    {
        RealWindowRun run(server.Display(), home.Path());
        ASSERT_TRUE(run.Started());
        ASSERT_TRUE(run.FindWindow()) << "no window of 1366 x 768";
        ASSERT_EQ(EnterTheMoorGateAsANewPlayer(run), "");
        ASSERT_TRUE(run.PauseByEscape(kList)) << "no pause shown";
        ASSERT_TRUE(run.Signal(SIGTERM));
        const TestSupport::ChildEnd end = run.WaitForEnd(kEndSeconds);
        ASSERT_TRUE(end.exited && end.code == 0) << end.Describe() << "\n" << run.StandardError();
    }

    // Each round goes on in the place, finds the next object of the list while there is one,
    // pauses, and is logged out of.
    size_t found = 0;
    for (const Round& round : kRounds) {
        SCOPED_TRACE(Describe(round));
        RealWindowRun run(server.Display(), home.Path(), EnvironmentFor(round));
        ASSERT_TRUE(run.Started());
        ASSERT_TRUE(run.FindWindow()) << "no window of 1366 x 768";
        ASSERT_EQ(ContinueInTheMoorGate(run), "");
        if (found < std::size(kFirstList)) {
            const Point object = kFirstList[found++];
            ASSERT_TRUE(run.FindAt(object.x, object.y, kList)) << object.x << ", " << object.y;
        }
        ASSERT_TRUE(run.PauseByEscape(kList)) << "no pause shown";

        ASSERT_TRUE(run.Signal(SIGTERM));
        if (!round.asTheProgramDestroysIt) {
            std::this_thread::sleep_for(std::chrono::milliseconds(round.delayMs));
            // The window may be gone with the program already: either way is a logout.
            run.DestroyWindow();
        }
        // Longer than the program's own deadline for its way out, which would end it with 1.
        const TestSupport::ChildEnd end = run.WaitForEnd(3 * kEndSeconds);
        EXPECT_TRUE(end.exited && end.code == 0) << end.Describe() << "\n" << run.StandardError();
        EXPECT_EQ(SavedFoundObjects(run.UserFolder(), checker).size(), found);
    }
}

}  // namespace
