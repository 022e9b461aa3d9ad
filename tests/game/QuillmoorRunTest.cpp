// The program itself, started as the README's run command starts it, on SDL's dummy
// drivers and in a private set of user folders.
#include "tests/engine/EngineTestSupport.h"
#include "tests/game/HeadlessProgram.h"
#include "tests/support/ChildEnvironment.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/XServer.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstring>
#include <fstream>
#include <map>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using HeadlessProgram::CatchesSignal;

// Starts the program, headless unless `display` names an X server, with every per-user
// folder inside `home`, its standard error going to `errors` when that names a file.
pid_t StartProgram(const TestSupport::TempDir& home, const std::string& display = "",
                   const std::filesystem::path& errors = {}) {
    std::map<std::string, std::string> added;
    if (!display.empty()) {
        added = {{"DISPLAY", display}, {"SDL_VIDEODRIVER", "x11"}, {"SDL_FRAMEBUFFER_ACCELERATION", "0"}};
    }
    const int file = errors.empty() ? -1 : open(errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    const pid_t pid = HeadlessProgram::Start(home.Path(), added, file);
    if (file >= 0) close(file);
    return pid;
}

TEST(Quillmoor, OpensItsWindowRunsFramesAndEndsWithExitCodeZeroWhenClosed) {
    TestSupport::TempDir home;
    const pid_t pid = StartProgram(home);
    ASSERT_NE(pid, 0);
    // The window is up once SDL handles SIGTERM; closing it then is the player's close.
    bool running = false;
    for (int i = 0; i < 6000 && !running; ++i) {
        running = CatchesSignal(pid, SIGTERM);
        if (!running) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_TRUE(running);
    kill(pid, SIGTERM);
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFEXITED(status)) << "status " << status;
    EXPECT_EQ(WEXITSTATUS(status), 0);

    // One folder per distributor; the install folder's data names the one in use.
    const std::filesystem::path titleFolder = home.Path() / "data" / "Brantwell Games" / "Quillmoor 5 CE";
    std::vector<std::filesystem::path> distributorFolders;
    for (const auto& entry : std::filesystem::directory_iterator(titleFolder))
        distributorFolders.push_back(entry.path());
    ASSERT_EQ(distributorFolders.size(), 1u);
    const std::filesystem::path userFolder = distributorFolders.front();
    const std::string log = TestSupport::ReadFileBytes(userFolder / "Quillmoor 5 CE.html");
    EXPECT_TRUE(TestSupport::AppearInOrder(
        log, {"Quillmoor 5 CE Log: ", "Initialization of File Manager...",
              "Window creation:", "Initialization of Direct3D subsystem...", "Initialization of DirectInput devices...",
              "Exiting...", "DirectInput devices destroying:", "Direct3D Subsystem destroying:", "Window destroying:",
              "Quillmoor 5 CE Log end: "}))
        << log;
    EXPECT_NE(TestSupport::ReadFileBytes(userFolder / "Quillmoor 5 CE.ini").find("v_fullscreen 1\r\n"),
              std::string::npos);
}

TEST(Quillmoor, RunsItsFirstFrameAndEndsWhenTheIniFileHoldsExit) {
    TestSupport::TempDir home;
    // The install folder's distributor file names "sample".
    const std::filesystem::path userFolder = home.Path() / "data" / "Brantwell Games" / "Quillmoor 5 CE" / "sample";
    std::filesystem::create_directories(userFolder);
    std::ofstream(userFolder / "Quillmoor 5 CE.ini") << "exit\r\n";
    const pid_t pid = StartProgram(home);
    ASSERT_NE(pid, 0);
    int status = 0;
    pid_t ended = 0;
    for (int i = 0; i < 12000 && ended == 0; ++i) {
        ended = waitpid(pid, &status, WNOHANG);
        if (ended == 0) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    if (ended == 0) {
        kill(pid, SIGKILL);
        waitpid(pid, &status, 0);
        FAIL() << "the program did not end by itself";
    }
    ASSERT_TRUE(WIFEXITED(status)) << "status " << status;
    EXPECT_EQ(WEXITSTATUS(status), 0);

    const std::string log = TestSupport::ReadFileBytes(userFolder / "Quillmoor 5 CE.html");
    EXPECT_TRUE(TestSupport::AppearInOrder(
        log, {"Quillmoor 5 CE Log: ", "Initialization of File Manager...", "...Pack file ", "pack0.pak found...",
              "......It contains ", "Window creation:", "...Registering the window class...",
              "Initialization of Direct3D subsystem...", "...Creating device...",
              "Capabilities:", "Initialization of DirectInput devices...", "...Keyboard:", "...Mouse:", "Exiting...",
              "DirectInput devices destroying:", "Direct3D Subsystem destroying:", "Window destroying:",
              "Quillmoor 5 CE Log end: "}))
        << log;
    // Errors are the log's red lines.
    EXPECT_EQ(log.find("<FONT color=\"#FF0000\">"), std::string::npos) << log;
}

// Where no display can be opened (no X server, no Wayland, no driver asked for), the
// program ends by itself through the fatal-error path: the reason on standard error and in
// the log, exit code 1.
TEST(Quillmoor, WithoutADisplayEndsWithTheReasonAndExitCodeOne) {
    TestSupport::TempDir home;
    std::filesystem::create_directories(home.Path() / "run");
    std::vector<std::string> environment;
    for (const std::string& entry : TestSupport::EnvironmentWith({
             {"XDG_DATA_HOME", (home.Path() / "data").string()},
             {"XDG_CONFIG_HOME", (home.Path() / "config").string()},
             {"XDG_CONFIG_DIRS", (home.Path() / "etc").string()},
             {"XDG_RUNTIME_DIR", (home.Path() / "run").string()},
             {"SDL_AUDIODRIVER", "dummy"},
         })) {
        const std::string name = entry.substr(0, entry.find('='));
        if (name != "DISPLAY" && name != "WAYLAND_DISPLAY" && name != "SDL_VIDEODRIVER") environment.push_back(entry);
    }
    const std::vector<char*> envp = TestSupport::SpawnPointers(environment);
    const std::string program = CORVANE_BINARY_DIR "/install/quillmoor";
    const std::string errors = (home.Path() / "stderr.txt").string();
    char* argv[] = {const_cast<char*>(program.c_str()), nullptr};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    pid_t pid = 0;
    const bool started = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv, envp.data()) == 0;
    posix_spawn_file_actions_destroy(&actions);
    ASSERT_TRUE(started);
    int status = 0;
    pid_t ended = 0;
    for (int i = 0; i < 12000 && ended == 0; ++i) {
        ended = waitpid(pid, &status, WNOHANG);
        if (ended == 0) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    if (ended == 0) {
        kill(pid, SIGKILL);
        waitpid(pid, &status, 0);
        FAIL() << "the program ran on without a display";
    }
    ASSERT_TRUE(WIFEXITED(status)) << "status " << status;
    EXPECT_EQ(WEXITSTATUS(status), 1);
    EXPECT_NE(TestSupport::ReadFileBytes(errors).find("Fatal Error: no display: "), std::string::npos)
        << TestSupport::ReadFileBytes(errors);
    const std::filesystem::path log =
        home.Path() / "data" / "Brantwell Games" / "Quillmoor 5 CE" / "sample" / "Quillmoor 5 CE.html";
    EXPECT_NE(TestSupport::ReadFileBytes(log).find("no display: "), std::string::npos);
}

// Where the video driver asked for cannot open its display (the X server turned the program
// away), the program ends with the fatal error on standard error, and the log says the
// driver's reason before it.
TEST(Quillmoor, AVideoDriverThatCannotOpenItsDisplayEndsWithItsReasonAndExitCodeOne) {
    TestSupport::TempDir home;
    const std::filesystem::path errors = home.Path() / "stderr.txt";
    const pid_t pid = StartProgram(home, "no display of that name", errors);
    ASSERT_NE(pid, 0);
    const TestSupport::ChildEnd end = TestSupport::WaitForChild(pid, 120);
    ASSERT_TRUE(end.exited && end.code == 1) << end.Describe();
    EXPECT_NE(TestSupport::ReadFileBytes(errors).find("Fatal Error: Failed to register the window class"),
              std::string::npos)
        << TestSupport::ReadFileBytes(errors);
    const std::filesystem::path log =
        home.Path() / "data" / "Brantwell Games" / "Quillmoor 5 CE" / "sample" / "Quillmoor 5 CE.html";
    EXPECT_TRUE(TestSupport::AppearInOrder(
        TestSupport::ReadFileBytes(log),
        {"(Window_WinOS): The video system could not start: x11 not available", "Failed to register the window class"}))
        << TestSupport::ReadFileBytes(log);
}

// The program on a real X server, sent a crash signal at a random moment of its run, again
// and again: every run ends by itself with the crash code, leaves the crash report and says
// so on standard error.
void SendCrashSignalsAtRandomMoments(int signal) {
    if (!TestSupport::OnPath("Xvfb")) GTEST_SKIP() << "Xvfb is not installed";
    TestSupport::XServer server;
    ASSERT_FALSE(server.Display().empty()) << "Xvfb did not start";
    std::mt19937 random(static_cast<unsigned>(signal) * 7919u);
    // From the guard's arming through the start (engine, window, data) into the frames.
    std::uniform_int_distribution<int> delay(0, 1500);
    constexpr int kRuns = 20;
    for (int run = 0; run < kRuns; ++run) {
        TestSupport::TempDir home;
        const std::filesystem::path errors = home.Path() / "standard-error.txt";
        const pid_t pid = StartProgram(home, server.Display(), errors);
        ASSERT_NE(pid, 0);
        // The guard is armed once the program handles SIGABRT (nothing else does).
        bool armed = false;
        for (int i = 0; i < 20000 && !armed; ++i) {
            armed = CatchesSignal(pid, SIGABRT);
            if (!armed) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        const int waited = delay(random);
        SCOPED_TRACE("run " + std::to_string(run) + ", signal sent " + std::to_string(waited) + " ms after arming");
        EXPECT_TRUE(armed);
        std::this_thread::sleep_for(std::chrono::milliseconds(waited));
        kill(pid, signal);
        const TestSupport::ChildEnd end = TestSupport::WaitForChild(pid);
        EXPECT_TRUE(end.exited && end.code == 70) << end.Describe();
        const std::filesystem::path report =
            home.Path() / "data" / "Brantwell Games" / "Quillmoor 5 CE" / "sample" / "error_report.txt";
        EXPECT_TRUE(std::filesystem::is_regular_file(report));
        EXPECT_FALSE(TestSupport::ReadFileBytes(report).empty());
        // The last words on standard error name the signal and the report.
        const std::string line = "Quillmoor 5 CE: the program crashed on signal " + std::to_string(signal) + " (SIG" +
                                 sigabbrev_np(signal) + "); its crash report is in '" + report.string() + "'\n";
        const std::string said = TestSupport::ReadFileBytes(errors);
        EXPECT_TRUE(said.ends_with(line)) << said;
        if (::testing::Test::HasFailure()) return;
    }
}

TEST(QuillmoorOnX, SegmentationSignalsAtRandomMomentsEndWithTheCrashCodeAndAReport) {
    SendCrashSignalsAtRandomMoments(SIGSEGV);
}

TEST(QuillmoorOnX, AbortSignalsAtRandomMomentsEndWithTheCrashCodeAndAReport) {
    SendCrashSignalsAtRandomMoments(SIGABRT);
}

}  // namespace
