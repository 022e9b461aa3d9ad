// The installed program with its standard error a pipe that is full and that nobody reads, as a
// launcher leaves it that captures the program's output and stops reading it. No line the
// program writes there on its way to an end holds that end: a crash ends with the crash code
// and its report, a program stuck in the disk after a termination signal is ended at the exit
// deadline, a script call that no limit reaches is ended by the watchdog, a fatal error and a
// lost display end the program at once, each with its own exit code. With standard error a
// file, the watchdog's end is said there as in the log.
#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <string>

#include <fcntl.h>
#include <unistd.h>

#include "tests/game/HeadlessProgram.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/TempDir.h"
#include "tests/support/XServer.h"

namespace {

namespace fs = std::filesystem;

// Far beyond any of the ends below; a run still going then hangs in a line.
constexpr int kHangSeconds = 180;
const std::string kWatchdogEnd =
    "main_menu.lua\" script function \"update\" ran for more than 10000 ms and could not be ended: the program is "
    "ended";

// A pipe whose write end becomes the program's standard error, full before it starts; its
// read end stays open and unread until the program has ended.
class FullPipe {
public:
    FullPipe() {
        if (pipe2(ends_, O_CLOEXEC) != 0) return;
        fcntl(ends_[1], F_SETFL, O_NONBLOCK);
        const std::string block(4096, 'x');
        while (write(ends_[1], block.data(), block.size()) > 0) {}
        fcntl(ends_[1], F_SETFL, 0);
    }
    ~FullPipe() {
        for (int end : ends_) {
            if (end >= 0) close(end);
        }
    }
    FullPipe(const FullPipe&) = delete;
    FullPipe& operator=(const FullPipe&) = delete;

    int Writer() const { return ends_[1]; }

private:
    int ends_[2] = {-1, -1};
};

// The main menu's `update` calls a library function that runs long and allocates nothing,
// again and again.
std::map<std::string, std::string> StuckMenuScript(const fs::path& = {}) {
    return {{"LD_PRELOAD", CORVANE_STUCK_SCRIPT_LIBRARY},
            {"CORVANE_STUCK_SCRIPT", "main_menu.lua"},
            // The sanitizers' runtime need not come first when the preloaded library is loaded before it.
            {"ASAN_OPTIONS", "detect_leaks=0:abort_on_error=0:verify_asan_link_order=0"}};
}

std::map<std::string, std::string> NoEnvironment(const fs::path&) { return {}; }

// A test's run of the program: its home and, where the case asks for one, its own X server.
struct ProgramRun {
    TestSupport::TempDir home;
    std::optional<TestSupport::XServer> server;
};

struct Case {
    const char* name;
    bool onAnXServer;
    std::map<std::string, std::string> (*environment)(const fs::path& home);
    // What the test does to the started program; false when it could not.
    bool (*act)(pid_t program, ProgramRun& run);
    int exitCode;
};

TEST(BlockedStandardError, NoLineToAFullPipeNobodyReadsHoldsTheProgramsEnd) {
    if (!TestSupport::OnPath("Xvfb")) GTEST_SKIP() << "Xvfb is not installed";
    const Case cases[] = {
        {"a crash", false, NoEnvironment,
         [](pid_t program, ProgramRun&) {
             // The per-user folder that takes the report is made before the window, whose
             // start takes SIGTERM.
             return HeadlessProgram::WaitUntilCatching(program, SIGTERM) && kill(program, SIGSEGV) == 0;
         },
         70},
        {"a start or a way out stuck in the disk after a termination signal", false,
         [](const fs::path& home) {
             return std::map<std::string, std::string>{
                 {"LD_PRELOAD", CORVANE_SLOW_DISK_LIBRARY},
                 {"CORVANE_SLOW_DISK_ARMED", (home / "stuck-disk-armed").string()},
                 {"CORVANE_SLOW_DISK_MS", "stuck"},
                 {"ASAN_OPTIONS", "detect_leaks=0:abort_on_error=0:verify_asan_link_order=0"}};
         },
         [](pid_t program, ProgramRun& run) {
             if (!HeadlessProgram::WaitUntilCatching(program, SIGTERM)) return false;
             std::ofstream(run.home.Path() / "stuck-disk-armed").put('1');
             return kill(program, SIGTERM) == 0;
         },
         1},
        {"a script call the watchdog ends", false, StuckMenuScript, [](pid_t, ProgramRun&) { return true; }, 1},
        {"a fatal error where no display can be opened", false,
         [](const fs::path&) {
             return std::map<std::string, std::string>{
                 {"DISPLAY", ""}, {"WAYLAND_DISPLAY", ""}, {"SDL_VIDEODRIVER", ""}};
         },
         [](pid_t, ProgramRun&) { return true; }, 1},
        {"the display lost", true, NoEnvironment,
         [](pid_t program, ProgramRun& run) {
             // The window's watch of the display is in place once SDL handles SIGTERM.
             if (!HeadlessProgram::WaitUntilCatching(program, SIGTERM)) return false;
             run.server.reset();
             return true;
         },
         1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ProgramRun run;
        std::map<std::string, std::string> environment = c.environment(run.home.Path());
        // The sanitizers' own report at the end would wait for the pipe: only the program's lines are looked at.
        environment.insert({"ASAN_OPTIONS", "detect_leaks=0:abort_on_error=0"});
        if (c.onAnXServer) {
            run.server.emplace("1366x768x24");
            ASSERT_FALSE(run.server->Display().empty()) << "Xvfb did not start";
            environment.insert({{"DISPLAY", run.server->Display()},
                                {"SDL_VIDEODRIVER", "x11"},
                                {"SDL_FRAMEBUFFER_ACCELERATION", "0"}});
        }
        FullPipe standardError;
        ASSERT_GE(standardError.Writer(), 0);
        const pid_t program = HeadlessProgram::Start(run.home.Path(), environment, standardError.Writer());
        ASSERT_GT(program, 0);
        EXPECT_TRUE(c.act(program, run));
        const TestSupport::ChildEnd end = TestSupport::WaitForChild(program, kHangSeconds);
        EXPECT_TRUE(end.exited && end.code == c.exitCode) << end.Describe();
        if (c.exitCode == 70) {
            EXPECT_FALSE(
                TestSupport::ReadFileBytes(HeadlessProgram::UserFolder(run.home.Path()) / "error_report.txt").empty());
        }
    }
}

TEST(BlockedStandardError, TheWatchdogsEndIsSaidOnStandardErrorAsInTheLog) {
    TestSupport::TempDir home;
    const fs::path said = home.Path() / "standard-error.txt";
    const int file = open(said.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    ASSERT_GE(file, 0);
    const pid_t program = HeadlessProgram::Start(home.Path(), StuckMenuScript(), file);
    close(file);
    ASSERT_GT(program, 0);
    const TestSupport::ChildEnd end = TestSupport::WaitForChild(program, kHangSeconds);
    EXPECT_TRUE(end.exited && end.code == 1) << end.Describe();
    const std::string text = TestSupport::ReadFileBytes(said);
    EXPECT_TRUE(text.starts_with("Quillmoor 5 CE: Lua script: Error in file \"")) << text;
    EXPECT_TRUE(text.ends_with(kWatchdogEnd + "\n")) << text;
    const std::string log =
        TestSupport::ReadFileBytes(HeadlessProgram::UserFolder(home.Path()) / "Quillmoor 5 CE.html");
    EXPECT_TRUE(log.ends_with(kWatchdogEnd + "!<BR></FONT>"))
        << log.substr(log.size() - std::min<size_t>(log.size(), 400));
}

}  // namespace
