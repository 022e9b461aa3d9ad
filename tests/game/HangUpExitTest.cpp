// What a hang-up does to the program in a real window (RealWindowRun) while a place is played:
// a closed terminal sends SIGHUP alone, the end of a desktop session SIGTERM and SIGHUP at
// once. Either is a request to end: the program ends with exit code 0 and the place is saved.
// A program started with SIGHUP ignored, as under `nohup`, plays on after one.
#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "tests/game/RealWindowRun.h"
#include "tests/support/TempDir.h"
#include "tests/support/XServer.h"

namespace {

namespace fs = std::filesystem;
using namespace RealWindowTest;

struct Round {
    const char* name;
    std::vector<int> signals;  // sent one right after the other
    bool startedIgnoringHangUps;
};
const Round kRounds[] = {
    {"a hang-up alone", {SIGHUP}, false},
    {"a termination signal and a hang-up at once", {SIGTERM, SIGHUP}, false},
    {"a hang-up ignored since the start", {SIGHUP}, true},
};
static_assert(std::size(kRounds) + 1 <= std::size(kFirstList), "each round finds objects of the first list");

// The program started as the round asks: a program inherits the ignored signals of its parent.
class StartedAs {
public:
    explicit StartedAs(const Round& round) : ignoring_(round.startedIgnoringHangUps) {
        if (ignoring_) previous_ = std::signal(SIGHUP, SIG_IGN);
    }
    ~StartedAs() {
        if (ignoring_) std::signal(SIGHUP, previous_);
    }
    StartedAs(const StartedAs&) = delete;
    StartedAs& operator=(const StartedAs&) = delete;

private:
    bool ignoring_;
    void (*previous_)(int) = SIG_DFL;
};

TEST(HangUpExit, AHangUpInAPlaceEndsItSavedWithExitCodeZeroUnlessIgnoredSinceTheStart) {
    if (const std::string tool = MissingTool(); !tool.empty()) GTEST_SKIP() << tool << " is not installed";
    TestSupport::XServer server("1366x768x24");
    ASSERT_FALSE(server.Display().empty()) << "Xvfb did not start";
    TestSupport::TempDir home;
    const fs::path checker = home.Path() / "checker";
    size_t found = 0;
    for (const Round& round : kRounds) {
        SCOPED_TRACE(round.name);
        std::optional<RealWindowRun> started;
        {
            const StartedAs startedAs(round);
            started.emplace(server.Display(), home.Path());
        }
        RealWindowRun& run = *started;
        ASSERT_TRUE(run.Started());
        ASSERT_TRUE(run.FindWindow()) << "no window of 1366 x 768";
        ASSERT_EQ(found == 0 ? EnterTheMoorGateAsANewPlayer(run) : ContinueInTheMoorGate(run), "");
        const Point object = kFirstList[found++];
        ASSERT_TRUE(run.FindAt(object.x, object.y, kList)) << object.x << ", " << object.y;

        for (int signal : round.signals) ASSERT_TRUE(run.Signal(signal));
        if (round.startedIgnoringHangUps) {
            // The game plays on: the next object is found, and a termination signal ends it.
            const Point next = kFirstList[found++];
            ASSERT_TRUE(run.FindAt(next.x, next.y, kList)) << "after the hang-up: " << next.x << ", " << next.y;
            ASSERT_TRUE(run.Signal(SIGTERM));
        }
        // Longer than the program's own deadline for its way out, which would end it with 1.
        const TestSupport::ChildEnd end = run.WaitForEnd(3 * kEndSeconds);
        EXPECT_TRUE(end.exited && end.code == 0) << end.Describe() << "\n" << run.StandardError();
        EXPECT_EQ(SavedFoundObjects(run.UserFolder(), checker).size(), found);
    }
}

}  // namespace
