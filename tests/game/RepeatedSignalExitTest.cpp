// A termination signal repeated while the program is on its way out, as a supervisor that
// repeats its request or a logout that takes the windows down first sends it: the program
// ends with its own exit code, 0, and the place is saved, however late in the way out a
// signal comes. A library loaded into the program (tests/preload/SlowTeardown.c) makes the
// last steps slow once the test arms it: each quit of an SDL subsystem and the process's
// exit wait a while, so the signals meet the very end of the way out each time.
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>

#include "tests/game/RealWindowRun.h"
#include "tests/support/TempDir.h"
#include "tests/support/XServer.h"

namespace {

namespace fs = std::filesystem;
using namespace RealWindowTest;

constexpr auto kRepeat = std::chrono::milliseconds(50);
// Each slowed step takes several repeats.
constexpr const char* kSlowStepMs = "300";
constexpr int kRounds = 3;
static_assert(kRounds <= std::size(kFirstList), "each round finds an object of the first list");

// The program with the slow teardown loaded; the teardown is slow once `armed` exists.
std::map<std::string, std::string> SlowTeardown(const fs::path& armed) {
    return {
        {"LD_PRELOAD", CORVANE_SLOW_TEARDOWN_LIBRARY},
        {"CORVANE_SLOW_TEARDOWN_ARMED", armed.string()},
        {"CORVANE_SLOW_TEARDOWN_MS", kSlowStepMs},
        // The sanitizers' runtime need not come first when the preloaded library is loaded before it.
        {"ASAN_OPTIONS", "detect_leaks=0:abort_on_error=0:verify_asan_link_order=0"},
    };
}

TEST(RepeatedSignalExit, ATerminationSignalRepeatedUntilTheEndEndsAPausedPlaceWithExitCodeZeroAndThePlaceSaved) {
    if (const std::string tool = MissingTool(); !tool.empty()) GTEST_SKIP() << tool << " is not installed";
    TestSupport::XServer server("1366x768x24");
    ASSERT_FALSE(server.Display().empty()) << "Xvfb did not start";
    TestSupport::TempDir home;
    const fs::path armed = home.Path() / "slow-teardown-armed";
    const fs::path checker = home.Path() / "checker";
    for (int round = 0; round < kRounds; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        RealWindowRun run(server.Display(), home.Path(), SlowTeardown(armed));
        ASSERT_TRUE(run.Started());
        ASSERT_TRUE(run.FindWindow()) << "no window of 1366 x 768";
        ASSERT_EQ(round == 0 ? EnterTheMoorGateAsANewPlayer(run) : ContinueInTheMoorGate(run), "");
        const Point object = kFirstList[round];
        ASSERT_TRUE(run.FindAt(object.x, object.y, kList)) << object.x << ", " << object.y;
        ASSERT_TRUE(run.PauseByEscape(kList)) << "no pause shown";

        std::ofstream(armed).put('1');
        // Longer than the program's own deadline for its way out, which would end it with 1.
        const TestSupport::ChildEnd end = run.SignalUntilEnd(SIGTERM, kRepeat, 3 * kEndSeconds);
        fs::remove(armed);
        EXPECT_TRUE(end.exited && end.code == 0) << end.Describe() << "\n" << run.StandardError();
        EXPECT_EQ(SavedFoundObjects(run.UserFolder(), checker).size(), static_cast<size_t>(round + 1));
    }
}

}  // namespace
