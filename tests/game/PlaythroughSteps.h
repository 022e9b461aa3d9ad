#pragma once

// The sample played as a player meets it, one step after another, in the real loader and game
// on the built install folder (GameRunWorld in a window of the game's own 1366 x 768 pixels).
// Each step starts where the one before it stopped and checks what the player sees with a
// reviewed picture of the screen (half size) and what the game holds.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "game/play/PlayGameLogicMaker.h"
#include "game/shell/GameHandlerLogos.h"
#include "game/shell/GameLogicMaker.h"
#include "tests/game/GameRunWorld.h"

namespace Playthrough {

using GameRunTest::GameRunWorld;
using GameRunTest::GameWindow;

class Route {
public:
    Route() {
        TheGame::GameLogicMaker::Install(std::make_unique<TheGame::PlayGameLogicMaker>());
        run_ = std::make_unique<GameRunWorld>(GameRunTest::kInstall, "sample", GameWindow::GameSize);
    }
    ~Route() {
        run_.reset();
        TheGame::GameLogicMaker::Install(nullptr);
    }
    Route(const Route&) = delete;
    Route& operator=(const Route&) = delete;

    GameRunWorld& Run() { return *run_; }

    // The first logo fades in; a click shows the logo video, a second click ends the logos
    // and the menu opens on its welcome window.
    void LogosToTheWelcomeWindow() {
        GameRunWorld& run = Run();
        auto& logos = run.FindHandler<TheGame::GameHandlerLogos>();
        run.Frames(60);
        EXPECT_EQ(logos.GetLogoIndex(), 0u);
        EXPECT_EQ(run.ScreenProblem("playthrough_1_logo_683x384.png"), "");

        run.ClickAt(683.0f, 384.0f);
        ASSERT_TRUE(run.FramesUntil([&] { return logos.GetLogoIndex() == 1; }, 120));
        run.Frames(60);
        EXPECT_EQ(run.ScreenProblem("playthrough_1_logo_video_683x384.png"), "");

        run.ClickAt(683.0f, 384.0f);
        ASSERT_TRUE(run.FramesUntil([&] { return !run.Variable("_activate_main_menu").empty(); }, 180));
        run.Frames(30);
        EXPECT_EQ(run.Variable("_engine_track_welcome"), "track");
        EXPECT_EQ(run.ScreenProblem("playthrough_1_welcome_683x384.png"), "");
    }

private:
    std::unique_ptr<GameRunWorld> run_;
};

}  // namespace Playthrough
