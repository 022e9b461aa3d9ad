// The way out of the program is bounded: once asked to end, a process that does not end
// within the grace (stuck in its shutdown or in a process-exit handler) is ended with a line
// in its log and exit code 1. The grace counts only the time the process is seen to run.
#include "framework/ExitDeadline.h"
#include "framework/ExitGraceCount.h"

#include "framework/GameHandlerBase.h"
#include "tests/framework/FrameworkTestSupport.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/ReportingChild.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <unistd.h>

namespace {

using namespace std::chrono_literals;
using TestSupport::EngineEnvironment;
using TestSupport::TestGame;
using TestSupport::TestLoader;

TEST(ExitGraceCount, CountsOnlyTheTimeSeenSinceTheRequestWithLongGapsCountedAsTwoLooks) {
    struct Case {
        const char* what;
        std::vector<std::chrono::milliseconds> looks;  // the time since the look before
        size_t requestedFrom;                          // the first look that sees the request
        std::optional<size_t> overAt;                  // the look at which the grace is over
    };
    // A grace of 1 s, looks every 100 ms.
    const Case cases[] = {
        {"never asked", std::vector<std::chrono::milliseconds>(30, 100ms), 30, std::nullopt},
        {"asked: the eleventh look after the request", std::vector<std::chrono::milliseconds>(30, 100ms), 3, 14},
        {"stopped for a minute after the request", {100ms, 60000ms, 100ms}, 0, std::nullopt},
        {"stopped for a minute before the request", {60000ms, 100ms, 100ms}, 1, std::nullopt},
        {"late looks count two intervals each", {100ms, 500ms, 500ms, 500ms, 500ms, 500ms, 500ms}, 0, 6},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        GameFramework::ExitGraceCount count(1000ms, 100ms);
        std::optional<size_t> overAt;
        for (size_t look = 0; look < c.looks.size() && !overAt; ++look) {
            if (count.IsOver(c.looks[look], look >= c.requestedFrom)) overAt = look;
        }
        EXPECT_EQ(overAt, c.overAt);
    }
}

void BlockForEver() {
    for (;;) pause();
}

// A screen handler whose deletion, early in the game's shutdown, never ends.
class EndlessHandler : public GameFramework::GameHandlerBase {
public:
    ~EndlessHandler() override { BlockForEver(); }
};

class ExitDeadlineTest : public testing::Test {
protected:
    std::string LogText() const {
        return TestSupport::ReadFileBytes(world.DataHome() / "Test Maker" / Platform::ToUtf8(title) / "default" /
                                          (Platform::ToUtf8(title) + ".html"));
    }

    EngineEnvironment world;
    std::u16string title = TestSupport::UniqueTitle(u"Deadline Test");
};

// In a child: the deadline enabled as the program's entry enables it, with a short grace;
// the game runs frames until a termination signal closes it, then its way out stops where
// the case says.
TEST_F(ExitDeadlineTest, AWayOutThatDoesNotEndIsEndedAGraceAfterATerminationSignal) {
    world.WriteRegistry(false, "Test Maker", Platform::ToUtf8(title), "InstallPath", world.InstallFolder().string());
    struct Case {
        const char* what;
        bool inExitHandler;  // else in the game's destruction
    };
    for (const Case c : {Case{"the shutdown stops", false}, Case{"a process-exit handler stops", true}}) {
        SCOPED_TRACE(c.what);
        int reportFd = -1;
        const pid_t child = TestSupport::StartReporting(reportFd, [&](int fd) {
            GameFramework::ExitDeadline::SetSettings({.grace = 300ms, .pollInterval = 10ms});
            GameFramework::ExitDeadline::Enable();
            TestLoader loader(title, {.onFrame = [&](TestGame& game) {
                                  if (game.fullFrames != 2) return;
                                  if (c.inExitHandler) {
                                      std::atexit(BlockForEver);
                                  } else {
                                      game.GetHandlers().push_back(std::make_unique<EndlessHandler>());
                                  }
                                  TestSupport::Report(fd, 1);
                              }});
            loader.Run();
            std::exit(3);  // through the exit handlers
        });
        ASSERT_GT(child, 0);
        TestSupport::Reports reports(reportFd);
        if (reports.Next() != 1u) {
            ADD_FAILURE() << "the game ran no frames: " << TestSupport::WaitForChild(child).Describe();
            continue;
        }
        kill(child, SIGTERM);
        const TestSupport::ChildEnd end = TestSupport::WaitForChild(child);
        EXPECT_TRUE(end.exited && end.code == 1) << end.Describe();
        const std::string line =
            "<FONT color=\"#FF0000\"><BR>(ExitDeadline): The program did not end within 300 ms of the request to "
            "exit; it is ended, its saves as last written!<BR></FONT>";
        const std::string log = LogText();
        ASSERT_GE(log.size(), line.size()) << log;
        EXPECT_EQ(log.substr(log.size() - line.size()), line);
    }
}

}  // namespace
