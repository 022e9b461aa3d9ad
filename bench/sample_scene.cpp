// The game on the sample's data, from the bench build's install folder, on SDL's dummy
// drivers with a private per-user folder:
//   StartUpToFirstPresentedFrame: the game's loader makes the game (engine object with
//     every manager, window, render system on the software device, sound and playlist
//     lists, the first place's models and textures) and runs frames until one shows the
//     place (the model manager draws nothing in its first frame); the shutdown is not timed.
//     Its counters split the lowest times of the iterations into the steps: the loader and
//     the game object with everything it makes, the first frame, and the second one (which
//     loads the place's textures and presents it); total_ms is the lowest whole start-up
//     and goal_ratio its share of the 150 ms aimed at.
//   SceneFrame: one frame of the game showing the place. Presentation waits for the
//     vertical blank, so the real time is the display's period; the CPU time is the work.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "bench/SampleGameWorld.h"
#include "engine/Engine.h"
#include "framework/GameBase.h"
#include "game/shell/GameLoader.h"

namespace {

using BenchSupport::Clock;
using BenchSupport::Milliseconds;

// Private user folders, and the registry's install path pointing at the built install folder.
void PrepareWorld() {
    static bool prepared = false;
    if (prepared) return;
    prepared = true;
    BenchSupport::PrepareSampleGameWorld("corvane_bench_sample_scene");
}

constexpr double kStartUpGoalMs = 150.0;

void StartUpToFirstPresentedFrame(benchmark::State& state) {
    PrepareWorld();
    double game = 1e9, firstFrame = 1e9, secondFrame = 1e9, total = 1e9;
    for (auto _ : state) {
        const Clock::time_point start = Clock::now();
        auto loader = std::make_unique<TheGame::GameLoader>("");
        GameFramework::GameBase* made = loader->CreateGame();
        const Clock::time_point created = Clock::now();
        made->Frame();
        const Clock::time_point first = Clock::now();
        made->Frame();
        const Clock::time_point second = Clock::now();
        game = std::min(game, Milliseconds(start, created));
        firstFrame = std::min(firstFrame, Milliseconds(created, first));
        secondFrame = std::min(secondFrame, Milliseconds(first, second));
        total = std::min(total, Milliseconds(start, second));
        state.PauseTiming();
        loader->Shutdown();
        loader.reset();
        CorvaneEngine::Engine::ReleaseManagers();
        state.ResumeTiming();
    }
    state.counters["game_ms"] = game;
    state.counters["frame1_ms"] = firstFrame;
    state.counters["frame2_ms"] = secondFrame;
    state.counters["total_ms"] = total;
    state.counters["goal_ratio"] = total / kStartUpGoalMs;
}
// A cold start is timed once per process (a second start in the same process finds files
// already read and memory already pooled): take the lowest of several runs of the program.
// The engine's managers outlive a game; they are released after each, so the next benchmark's
// game starts afresh and can open the sound device again.
BENCHMARK(StartUpToFirstPresentedFrame)->Unit(benchmark::kMillisecond)->Iterations(1);

void SceneFrame(benchmark::State& state) {
    PrepareWorld();
    TheGame::GameLoader loader("");
    GameFramework::GameBase* game = loader.CreateGame();
    game->Frame();
    game->Frame();
    for (auto _ : state) game->Frame();
    loader.Shutdown();
    CorvaneEngine::Engine::ReleaseManagers();
}
BENCHMARK(SceneFrame)->Unit(benchmark::kMillisecond);

}  // namespace
