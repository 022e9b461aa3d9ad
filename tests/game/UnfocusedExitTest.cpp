// The real game in a child process, playing the start place, loses the focus and pauses;
// a termination signal (what a logout or a shutdown sends) then ends it at once through
// the same end as "Quit": the main loop stops, the place and the profile are saved.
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

TheGame::GameLogic* LoadedPlace(GameRunWorld& run) {
    auto* place = dynamic_cast<TheGame::GameLogic*>(*run.Game().GetCurrentGameLogicSlot());
    return place != nullptr && place->IsLoaded() && run.Variable("_engine_game_logic_state") == "game" ? place
                                                                                                       : nullptr;
}

// Plays into the start place, marks it, takes the focus away and runs the program's main
// loop until it ends; then reads the profile back from disk.
int PlayUnfocusedUntilTheEnd(int reportFd) {
    TheGame::GameLogicMaker::Install(std::make_unique<TheGame::PlayGameLogicMaker>());
    GameRunWorld run;
    run.Frames(60);
    run.SkipLogosToTheMenu();
    run.CreateFirstProfile("ada");
    run.ClickMenuLayer("window_main_menu/controls/button_new_game");
    if (!run.FramesUntil([&] { return LoadedPlace(run) != nullptr; }, 2000)) return kNoPlace;
    TheGame::GameLogic* place = LoadedPlace(run);
    place->GetVariables()->SetVariable(kMarker, "saved");
    run.Frames(2);

    TestSupport::InjectorForEngineWindow().Focus(false);
    run.Frames(2);  // the pump sees the loss, then the first paused frame runs whole
    if (place->GetPaused() == 0) return kNotPaused;
    TestSupport::Report(reportFd, kPausedInThePlace);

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

}  // namespace
