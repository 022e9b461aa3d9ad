// The real game in a child process, playing the start place, loses the focus and pauses;
// a termination signal (what a logout or a shutdown sends) then ends it at once through
// the same end as "Quit": the main loop stops, the place and the profile are saved. So does
// the game's window destroyed by another program, on an X server of the test's own (Xvfb).
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "game/play/GameLogic.h"
#include "game/play/PlayGameLogicMaker.h"
#include "game/shell/GameLogicMaker.h"
#include "quest/saves/ProfileGameState.h"
#include "tests/game/GameRunWorld.h"
#include "tests/game/SavedProfiles.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/ReportingChild.h"
#include "tests/support/XServer.h"

// Last: the X library's headers define short names of their own.
#include <SDL_syswm.h>

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
using GameRunTest::GameRunWorld;

constexpr const char* kMarker = "unfocused_exit_marker";

// What the child reports, and its exit codes.
constexpr uint32_t kPausedInThePlace = 1;
enum ChildCode { kSaved = 0, kNoPlace = 3, kNotPaused = 4, kNotSaved = 6 };

// The monotonic clock in milliseconds, the same in both processes.
uint32_t MonotonicMilliseconds() {
    return static_cast<uint32_t>(
        std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now().time_since_epoch()).count());
}

uint32_t X11WindowOfTheGame() {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    SDL_Window* window =
        static_cast<CorvaneEngine::Window_WinOS*>(CorvaneEngine::Window::Instance())->GetPlatformWindow()->Handle();
    if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return 0;
    return static_cast<uint32_t>(info.info.x11.window);
}

// Plays into the start place, marks it, takes the focus away and runs the program's main
// loop until it ends; then reads the profile back from disk. On an X display the game's X
// window is reported after the pause.
int PlayUnfocusedUntilTheEnd(int reportFd, bool onX = false) {
    TheGame::GameLogicMaker::Install(std::make_unique<TheGame::PlayGameLogicMaker>());
    GameRunWorld run;
    TheGame::GameLogic* place = run.PlayANewCasualGame("ada");
    if (place == nullptr) return kNoPlace;
    place->GetVariables()->SetVariable(kMarker, "saved");
    run.Frames(2);

    TestSupport::InjectorForEngineWindow().Focus(false);
    run.Frames(2);  // the pump sees the loss, then the first paused frame runs whole
    if (place->GetPaused() == 0) return kNotPaused;
    TestSupport::Report(reportFd, kPausedInThePlace);
    if (onX) TestSupport::Report(reportFd, X11WindowOfTheGame());

    // The program's main loop, on a clock that moves with every reading.
    run.world.Clock().SetAutoStep(1);
    do {
        run.Game().Frame();
    } while (!CorvaneEngine::Engine::IsExiting());
    TestSupport::Report(reportFd, MonotonicMilliseconds());

    const fs::path userFolder = run.UserFolder();
    const fs::path root = run.world.Root();
    run.Stop();
    GameRunTest::SavedProfiles saved(GameRunTest::kInstall, userFolder, root / "checker");
    TheGame::Profile* profile = saved.Current();
    if (profile == nullptr || profile->GetMainGameState().GetVariables().GetVariable(kMarker) != "saved") {
        return kNotSaved;
    }
    return kSaved;
}

TEST(UnfocusedExit, ATerminationSignalEndsAPausedGameAtOnceWithThePlaceSaved) {
    int reportFd = -1;
    const pid_t child = TestSupport::StartReporting(reportFd, [](int fd) { _exit(PlayUnfocusedUntilTheEnd(fd)); });
    ASSERT_GT(child, 0);
    TestSupport::Reports reports(reportFd);
    const std::optional<uint32_t> paused = reports.Next();
    if (paused != kPausedInThePlace) {
        const TestSupport::ChildEnd end = TestSupport::WaitForChild(child);
        FAIL() << "the game did not pause in a place: " << end.Describe();
    }

    const uint32_t signalled = MonotonicMilliseconds();
    kill(child, SIGTERM);
    const TestSupport::ChildEnd end = TestSupport::WaitForChild(child, 60);
    EXPECT_FALSE(end.hung) << "the paused game went on after the signal";
    EXPECT_TRUE(end.exited && end.code == kSaved) << end.Describe();
    const std::optional<uint32_t> loopEnded = reports.Next();
    ASSERT_TRUE(loopEnded.has_value());
    // At once: far less than the grace a shutdown gives before it kills.
    EXPECT_LT(*loopEnded - signalled, 1000u) << "the main loop ended " << *loopEnded - signalled << " ms after";
}

// What `xdotool windowclose` does to the game: the window is gone at once, and the X
// library would end the program on the first request about it.
TEST(UnfocusedExit, AWindowDestroyedByAnotherProgramEndsAPausedGameWithThePlaceSaved) {
    for (const char* tool : {"Xvfb", "xdotool"}) {
        if (!TestSupport::OnPath(tool)) GTEST_SKIP() << tool << " is not installed";
    }
    TestSupport::XServer server("1024x768x24");
    const std::string display = server.Display();
    ASSERT_FALSE(display.empty()) << "Xvfb did not start";
    int reportFd = -1;
    const pid_t child = TestSupport::StartReporting(reportFd, [&](int fd) {
        setenv("DISPLAY", display.c_str(), 1);
        setenv("SDL_VIDEODRIVER", "x11", 1);
        setenv("SDL_FRAMEBUFFER_ACCELERATION", "0", 1);
        _exit(PlayUnfocusedUntilTheEnd(fd, true));
    });
    ASSERT_GT(child, 0);
    TestSupport::Reports reports(reportFd);
    const std::optional<uint32_t> paused = reports.Next();
    const std::optional<uint32_t> window = reports.Next();
    if (paused != kPausedInThePlace || !window || *window == 0) {
        const TestSupport::ChildEnd end = TestSupport::WaitForChild(child);
        FAIL() << "the game did not pause in a place on the X server: " << end.Describe();
    }

    EXPECT_TRUE(TestSupport::RunOnDisplay(display, {"xdotool", "windowclose", std::to_string(*window)}).has_value());
    const TestSupport::ChildEnd end = TestSupport::WaitForChild(child, 60);
    EXPECT_FALSE(end.hung) << "the game went on without its window";
    EXPECT_TRUE(end.exited && end.code == kSaved) << end.Describe();
}

}  // namespace
