// The game object on the sample's data, from the bench build's install folder, on SDL's
// dummy drivers with a private per-user folder, in one run:
//   game_ms: the game object's own construction once its engine object is up (the
//     game's tools, the level and profile lists, the registry with every game-wide
//     resource list, the shared store, the interface, the cursor and the screen
//     handlers), from the moment Init has made the engine to the end of the constructor;
//   engine_ms: the engine object's start before that, for reference;
//   registry_ms: with that engine up, a game registry alone loading the same ten lists
//     (six at once, four queued, then everything), the lowest of several loads;
//   ratio: game_ms / registry_ms, aimed at 1.3 or less.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>

#include "bench/SampleGameWorld.h"
#include "framework/GameBase.h"
#include "game/shell/GameData.h"
#include "game/shell/GameLoader.h"

namespace {

using BenchSupport::Clock;
using BenchSupport::Milliseconds;

constexpr double kGoalRatio = 1.3;
constexpr int kRegistryLoads = 20;

void LoadTheTenLists() {
    TheGame::GameData data;
    for (const char* list : {"data\\ui\\game_ui_resources_loaded.xml", "data\\cursors\\resources.xml",
                             "data\\ingame_ui\\resources.xml", "data\\inventory\\resources.xml",
                             "data\\diary\\resources.xml", "data\\map\\resources.xml"}) {
        data.LoadFromFile(list, true);
    }
    for (const char* list : {"data\\scenes\\common\\resources.xml", "data\\scenes\\common\\resources_subscreens.xml",
                             "data\\ho_card_pairs\\resources.xml", "data\\extras_puzzle\\resources.xml"}) {
        data.LoadFromFile(list, false);
    }
    data.LoadAll();
}

void GameObjectBesideRegistryAlone(benchmark::State& state) {
    BenchSupport::PrepareSampleGameWorld("corvane_bench_game_object");
    double game = 1e9;
    double engine = 1e9;
    double registry = 1e9;
    for (auto _ : state) {
        const Clock::time_point start = Clock::now();
        auto loader = std::make_unique<TheGame::GameLoader>("");
        const GameFramework::GameBase* made = loader->CreateGame();
        const Clock::time_point created = Clock::now();
        game = std::min(game, Milliseconds(made->GetEngineReadyTime(), created));
        engine = std::min(engine, Milliseconds(start, made->GetEngineReadyTime()));
        for (int i = 0; i < kRegistryLoads; ++i) {
            const Clock::time_point loadStart = Clock::now();
            LoadTheTenLists();
            registry = std::min(registry, Milliseconds(loadStart, Clock::now()));
        }
        state.PauseTiming();
        loader->Shutdown();
        loader.reset();
        state.ResumeTiming();
    }
    state.counters["game_ms"] = game;
    state.counters["engine_ms"] = engine;
    state.counters["registry_ms"] = registry;
    state.counters["ratio"] = game / registry;
    state.counters["goal_ratio"] = kGoalRatio;
}
// One game per process: the engine's managers live as long as the process.
BENCHMARK(GameObjectBesideRegistryAlone)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
