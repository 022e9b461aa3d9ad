// The script watchdog: a script call that no limit can end, because it runs inside one
// library function that allocates nothing, ends the program with a line naming the call,
// a grace after an exit request or far beyond its time limit.
#include "tools/ScriptWatchdog.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/MessageManager.h"
#include "engine/core/NativePath.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/ReportingChild.h"
#include "tests/support/TempDir.h"
#include "tests/tools/LuaTestWorld.h"
#include "tools/LuaScript.h"
#include "tools/ScriptCallWatch.h"
#include "tools/ScriptLimits.h"

namespace GameTools {
namespace {

using std::chrono::milliseconds;
using Verdict = ScriptCallWatch::Verdict;

// One look of the watch: the time since the one before, whether an exit has been asked
// for, and the call running (0 for none).
struct Look {
    int stepMs;
    bool exitRequested;
    uint64_t call;
};

// Looks every 100 ms at a call of `limitMs`; a verdict other than going on ends the looks.
struct WatchCase {
    const char* what;
    std::vector<Look> looks;
    int limitMs;
    int endsAtLook;  // -1: never
    Verdict verdict;
};

std::vector<Look> Repeat(int count, Look look) { return std::vector<Look>(static_cast<size_t>(count), look); }

std::vector<Look> Then(std::vector<Look> first, const std::vector<Look>& second) {
    first.insert(first.end(), second.begin(), second.end());
    return first;
}

// Short calls, one after another.
std::vector<Look> Calls(int count, bool exitRequested) {
    std::vector<Look> looks;
    for (int i = 0; i < count; ++i) looks.push_back({100, exitRequested, static_cast<uint64_t>(i + 1)});
    return looks;
}

TEST(ScriptCallWatchTest, EndsOnlyACallThatOutlastsAnExitRequestOrItsLimitByTheGrace) {
    ScriptCallWatch::Settings settings;
    settings.pastLimit = milliseconds(1000);
    settings.afterExitRequest = milliseconds(300);
    settings.pollInterval = milliseconds(100);
    const WatchCase cases[] = {
        {"one call after an exit request", Repeat(20, {100, true, 1}), 500, 4, Verdict::EndAfterExitRequest},
        {"the grace counts from the request", Then(Repeat(10, {100, false, 1}), Repeat(10, {100, true, 1})), 500, 13,
         Verdict::EndAfterExitRequest},
        {"short calls after an exit request", Calls(50, true), 500, -1, Verdict::GoOn},
        {"no call after an exit request", Repeat(50, {100, true, 0}), 500, -1, Verdict::GoOn},
        {"one call beyond its limit", Repeat(30, {100, false, 1}), 500, 16, Verdict::EndPastLimit},
        {"a call without a limit", Repeat(50, {100, false, 1}), 0, -1, Verdict::GoOn},
        // The process was stopped for a minute: the step counts as two poll intervals.
        {"a stopped process goes on", Then({{100, true, 1}, {60000, true, 1}}, Repeat(10, {100, true, 1})), 500, 3,
         Verdict::EndAfterExitRequest},
        {"a stopped process beyond the limit", Then({{100, false, 1}, {60000, false, 1}}, Repeat(20, {100, false, 1})),
         500, 15, Verdict::EndPastLimit},
    };
    for (const WatchCase& c : cases) {
        ScriptCallWatch watch(settings);
        int endedAt = -1;
        Verdict verdict = Verdict::GoOn;
        for (size_t i = 0; i < c.looks.size() && endedAt < 0; ++i) {
            const Look& look = c.looks[i];
            ScriptCallWatch::Sight call;
            call.running = look.call != 0;
            call.callNumber = look.call;
            call.timeLimit = milliseconds(c.limitMs);
            verdict = watch.Look(milliseconds(look.stepMs), look.exitRequested, call);
            if (verdict != Verdict::GoOn) endedAt = static_cast<int>(i);
        }
        EXPECT_EQ(endedAt, c.endsAtLook) << c.what;
        EXPECT_EQ(verdict, c.verdict) << c.what;
    }
}

const std::string kPark = "data\\scenes\\park\\park.lua";
constexpr uint32_t kLooping = 1;
constexpr int kReturned = 7;

// Each function tells the test when it has begun the part that no limit reaches.
constexpr const char* kStuckScript = R"(
function empty_texts() report_looping() while true do string.rep('', 2147483647) end end
function sorts()
  local numbers = {}
  for i = 1, 300000 do numbers[i] = (i * 7919) % 300007 end
  report_looping()
  while true do table.sort(numbers) end
end
function collections()
  local heap = {}
  for i = 1, 200000 do heap[i] = {} end
  report_looping()
  while true do collectgarbage('collect') end
end
function pattern() report_looping() string.find(string.rep('a', 300), '.-.-.-.-.-b') end
)";

int g_reportFd = -1;

int ReportLooping(lua_State*) {
    TestSupport::Report(g_reportFd, kLooping);
    return 0;
}

// Stands for the window's handling of a termination signal (SDL's), which turns it into a
// quit event for the next frame; the watchdog's handler goes before it.
void TakeTheSignalForAQuitEvent(int) {}

// In a child process: the script's function, called as the engine calls it, under the
// watchdog, with the log in `logFolder`. It never returns while the function runs.
[[noreturn]] void CallUnderTheWatchdog(int reportFd, const std::string& logFolder, const std::string& function,
                                       const ScriptLimits::Settings& limits, const ScriptWatchdog::Settings& watch) {
    g_reportFd = reportFd;
    std::signal(SIGTERM, TakeTheSignalForAQuitEvent);
    LuaTest::LuaTestWorld world;
    CorvaneEngine::MessageManager::Instance(
        new CorvaneEngine::MessageManager(u"watch", u"", true, false, CorvaneEngine::FromNativePath(logFolder)));
    ScriptLimits::SetSettings(limits);
    ScriptWatchdog::SetSettings(watch);
    ScriptWatchdog::Start(CorvaneEngine::ToNativePath(CorvaneEngine::MessageManager::Instance()->GetLogPath()));
    world.Write(kPark, kStuckScript);
    LuaScript script(kPark, {}, nullptr);
    lua_register(script.GetState(), "report_looping", ReportLooping);
    lua_getglobal(script.GetState(), function.c_str());
    script.CallFunction(function, 0);
    _exit(kReturned);
}

std::string ErrorLine(const std::string& text) {
    return "<FONT color=\"#FF0000\"><BR>Lua script: Error in file \"data\\scenes\\park\\park.lua\" " + text +
           "!<BR></FONT>";
}

// The loops that outlast the limits' looks at the clock: each ends within the grace after
// a termination signal (or, left alone, beyond its time limit), with the log's last line
// naming it, and exit code 1. The limits' own time limit is out of the way where the
// signal is to end the call.
TEST(ScriptWatchdogTest, ACallNoLimitReachesIsEndedWithTheProgram) {
    ScriptLimits::Settings noTimeLimit;
    noTimeLimit.callTimeLimit = std::chrono::minutes(10);
    ScriptLimits::Settings tinyTimeLimit;
    tinyTimeLimit.callTimeLimit = milliseconds(100);
    ScriptWatchdog::Settings watch;
    watch.pollInterval = milliseconds(10);
    watch.afterExitRequest = milliseconds(200);
    watch.pastLimit = milliseconds(200);
    struct Case {
        const char* function;
        bool signalled;
        const ScriptLimits::Settings& limits;
        std::string logged;
    };
    const std::string afterExit = "did not end within 200 ms of the request to exit: the program is ended";
    const Case cases[] = {
        {"empty_texts", true, noTimeLimit, "script function \"empty_texts\" " + afterExit},
        {"sorts", true, noTimeLimit, "script function \"sorts\" " + afterExit},
        {"collections", true, noTimeLimit, "script function \"collections\" " + afterExit},
        {"pattern", true, noTimeLimit, "script function \"pattern\" " + afterExit},
        {"empty_texts", false, tinyTimeLimit,
         "script function \"empty_texts\" ran for more than 300 ms and could not be ended: the program is ended"},
    };
    for (const Case& c : cases) {
        TestSupport::TempDir logs;
        int reportFd = -1;
        const pid_t child = TestSupport::StartReporting(
            reportFd, [&](int fd) { CallUnderTheWatchdog(fd, logs.Native(), c.function, c.limits, watch); });
        ASSERT_GT(child, 0);
        TestSupport::Reports reports(reportFd);
        if (reports.Next() != kLooping) {
            ADD_FAILURE() << c.function << " did not begin: " << TestSupport::WaitForChild(child).Describe();
            continue;
        }
        if (c.signalled) kill(child, SIGTERM);
        const TestSupport::ChildEnd end = TestSupport::WaitForChild(child, 60);
        EXPECT_TRUE(end.exited && end.code == 1) << c.function << ": " << end.Describe();
        const std::string log = TestSupport::ReadFileBytes(logs.Path() / "watch.html");
        const std::string line = ErrorLine(c.logged);
        EXPECT_EQ(log.substr(log.size() - std::min(log.size(), line.size())), line) << c.function;
    }
}

}  // namespace
}  // namespace GameTools
