// The way out of the program is bounded: once asked to end, a process that does not end
// within the grace (stuck in its shutdown or in a process-exit handler) is ended with a line
// in its log and on standard error, and exit code 1. The grace counts only the time the
// process is seen to run, and starts again at each step a save makes on its way to the disk.
#include "framework/ExitDeadline.h"
#include "framework/ExitGraceCount.h"

#include "framework/GameHandlerBase.h"
#include "platform/system/File.h"
#include "platform/system/Utf8.h"
#include "tests/framework/FrameworkTestSupport.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/ReportingChild.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

namespace {

using namespace std::chrono_literals;
using TestSupport::EngineEnvironment;
using TestSupport::TestGame;
using TestSupport::TestLoader;

TEST(ExitGraceCount, CountsOnlyTheTimeSeenSinceTheRequestOrTheLastDiskStepWithLongGapsCountedAsTwoLooks) {
    struct Case {
        const char* what;
        std::vector<std::chrono::milliseconds> looks;  // the time since the look before
        size_t requestedFrom;                          // the first look that sees the request
        std::optional<size_t> overAt;                  // the look at which the grace is over
        size_t stepEvery = 0;                          // a disk step before every this many looks (0: none)
        size_t stepsUntil = 0;                         // the look before which the steps stop
    };
    // A grace of 1 s, looks every 100 ms.
    const Case cases[] = {
        {"never asked", std::vector<std::chrono::milliseconds>(30, 100ms), 30, std::nullopt},
        {"asked: the eleventh look after the request", std::vector<std::chrono::milliseconds>(30, 100ms), 3, 14},
        {"stopped for a minute after the request", {100ms, 60000ms, 100ms}, 0, std::nullopt},
        {"stopped for a minute before the request", {60000ms, 100ms, 100ms}, 1, std::nullopt},
        {"late looks count two intervals each", {100ms, 500ms, 500ms, 500ms, 500ms, 500ms, 500ms}, 0, 6},
        {"a save making a step every 700 ms for 20 s", std::vector<std::chrono::milliseconds>(200, 100ms), 0,
         std::nullopt, 7, 200},
        {"a save making steps for 5 s, then none", std::vector<std::chrono::milliseconds>(100, 100ms), 0, 60, 7, 50},
        {"steps before the request only", std::vector<std::chrono::milliseconds>(30, 100ms), 10, 21, 1, 10},
        {"a step every look but the grace's", std::vector<std::chrono::milliseconds>(30, 100ms), 0, std::nullopt, 1,
         30},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        GameFramework::ExitGraceCount count(1000ms, 100ms);
        std::optional<size_t> overAt;
        uint64_t steps = 0;
        for (size_t look = 0; look < c.looks.size() && !overAt; ++look) {
            if (c.stepEvery != 0 && look < c.stepsUntil && look % c.stepEvery == 0) ++steps;
            if (count.IsOver(c.looks[look], look >= c.requestedFrom, steps)) overAt = look;
        }
        EXPECT_EQ(overAt, c.overAt);
    }
}

void BlockForEver() {
    for (;;) pause();
}

// A screen handler whose deletion, early in the game's shutdown, runs the way out's last part.
class ShutdownHandler : public GameFramework::GameHandlerBase {
public:
    explicit ShutdownHandler(std::function<void()> onDelete) : onDelete_(std::move(onDelete)) {}
    ~ShutdownHandler() override { onDelete_(); }

private:
    std::function<void()> onDelete_;
};

// A save made slow on purpose: `count` steps of a file flushed to the disk, each after
// `pause`, as a slow disk makes each step wait.
void SaveSlowly(const std::filesystem::path& folder, int count, std::chrono::milliseconds pause) {
    for (int step = 0; step < count; ++step) {
        std::this_thread::sleep_for(pause);
        const std::filesystem::path file = folder / ("step" + std::to_string(step));
        std::ofstream(file) << step;
        Platform::File flushed;
        if (flushed.Open(file.string(), Platform::File::Access::Read)) flushed.Flush();
    }
}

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
// the game runs frames until a termination signal closes it, then its way out goes on as the
// case says. A way out that stops is ended a grace after its last step, with the line in the
// log and on standard error; a save that goes on step by step is not, however long it takes.
TEST_F(ExitDeadlineTest, AWayOutThatStopsIsEndedAGraceAfterATerminationSignalAndASlowSaveIsNot) {
    world.WriteRegistry(false, "Test Maker", Platform::ToUtf8(title), "InstallPath", world.InstallFolder().string());
    constexpr int kOwnExitCode = 3;
    const std::filesystem::path saves = world.Root() / "saves";
    std::filesystem::create_directories(saves);
    struct Case {
        const char* what;
        std::function<void(TestGame&)> stop;  // sets up the way out's last part
        bool ended;                           // by the deadline; else by the program's own exit
    };
    auto inShutdown = [](std::function<void()> part) {
        return [part](TestGame& game) { game.GetHandlers().push_back(std::make_unique<ShutdownHandler>(part)); };
    };
    // A grace of 1000 ms: the slow save takes four times as long, with a tenth of the grace
    // between steps, and what the way out does after its last step fits well within the
    // grace on a busy machine.
    const Case cases[] = {
        {"the shutdown stops", inShutdown(BlockForEver), true},
        {"a process-exit handler stops", [](TestGame&) { std::atexit(BlockForEver); }, true},
        {"a save goes on slowly", inShutdown([&] { SaveSlowly(saves, 40, 100ms); }), false},
        {"a save stops after some steps", inShutdown([&] {
             SaveSlowly(saves, 5, 100ms);
             BlockForEver();
         }),
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TestSupport::TempDir errors;
        const std::filesystem::path said = errors.Path() / "stderr.txt";
        int reportFd = -1;
        const pid_t child = TestSupport::StartReporting(reportFd, [&](int fd) {
            const int errorsFd = open(said.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
            if (errorsFd < 0 || dup2(errorsFd, STDERR_FILENO) < 0) _exit(kOwnExitCode + 1);
            GameFramework::ExitDeadline::SetSettings({.grace = 1000ms, .pollInterval = 10ms});
            GameFramework::ExitDeadline::Enable();
            TestLoader loader(title, {.onFrame = [&](TestGame& game) {
                                  if (game.fullFrames != 2) return;
                                  c.stop(game);
                                  TestSupport::Report(fd, 1);
                              }});
            loader.Run();
            std::exit(kOwnExitCode);  // through the exit handlers
        });
        ASSERT_GT(child, 0);
        TestSupport::Reports reports(reportFd);
        if (reports.Next() != 1u) {
            ADD_FAILURE() << "the game ran no frames: " << TestSupport::WaitForChild(child).Describe();
            continue;
        }
        kill(child, SIGTERM);
        const TestSupport::ChildEnd end = TestSupport::WaitForChild(child);
        const std::string reason =
            "(ExitDeadline): The program did not end within 1000 ms of the request to exit; it is ended, its saves "
            "as last written";
        const std::string log = LogText();
        const std::string errorsSaid = TestSupport::ReadFileBytes(said);
        if (!c.ended) {
            EXPECT_TRUE(end.exited && end.code == kOwnExitCode) << end.Describe() << "\n" << errorsSaid;
            EXPECT_EQ(log.find("(ExitDeadline)"), std::string::npos) << log;
            EXPECT_EQ(errorsSaid.find("(ExitDeadline)"), std::string::npos) << errorsSaid;
            continue;
        }
        EXPECT_TRUE(end.exited && end.code == 1) << end.Describe();
        EXPECT_TRUE(log.ends_with("<FONT color=\"#FF0000\"><BR>" + reason + "!<BR></FONT>")) << log;
        EXPECT_TRUE(errorsSaid.ends_with(Platform::ToUtf8(title) + ": " + reason + "\n")) << errorsSaid;
    }
}

}  // namespace
