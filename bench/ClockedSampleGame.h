#pragma once

// The real loader and game on a clock of the benchmark's own, with a driver whose every frame
// advances that clock by one frame's time. The per-user folders and the install folder must be
// ready before it is made (PrepareBusyPlaceGame).
#include <cstdint>
#include <memory>
#include <optional>

#include "bench/SampleGameDriver.h"
#include "bench/SwitchableClock.h"
#include "engine/core/Window_WinOS.h"
#include "game/play/PlayGameLogicMaker.h"
#include "game/shell/Game.h"
#include "game/shell/GameLoader.h"
#include "game/shell/GameLogicMaker.h"
#include "particles/CEmberRandom.h"

namespace BenchSupport {

class ClockedSampleGame {
public:
    explicit ClockedSampleGame(uint32_t frameMs) {
        Platform::SetCurrentClock(&clock_);
        EmberParticles::CEmberRandom::Instance().ResetForTesting(1235);
        TheGame::GameLogicMaker::Install(std::make_unique<TheGame::PlayGameLogicMaker>());
        loader_ = std::make_unique<TheGame::GameLoader>("");
        game_ = static_cast<TheGame::Game*>(loader_->CreateGame());
        auto* window = static_cast<CorvaneEngine::Window_WinOS*>(CorvaneEngine::Window::Instance());
        driver_.emplace(*game_, *window->GetPlatformWindow(), [this, frameMs] {
            clock_.Advance(frameMs);
            game_->Frame();
        });
    }
    ClockedSampleGame(const ClockedSampleGame&) = delete;
    ClockedSampleGame& operator=(const ClockedSampleGame&) = delete;

    SwitchableClock& Clock() { return clock_; }
    TheGame::Game& Game() { return *game_; }
    SampleGameDriver& Driver() { return *driver_; }

private:
    SwitchableClock clock_;
    std::unique_ptr<TheGame::GameLoader> loader_;
    TheGame::Game* game_ = nullptr;
    std::optional<SampleGameDriver> driver_;
};

}  // namespace BenchSupport
