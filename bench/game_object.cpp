// The game object on the sample's data, from the bench build's install folder, on SDL's
// dummy drivers with a private per-user folder, in one run:
//   game_ms: the game object's own construction once its engine object is up (the
//     game's tools, the level and profile lists, the registry with every game-wide
//     resource list, the shared store, the interface, the cursor and the screen
//     handlers), from the moment Init has made the engine to the end of the constructor;
//   engine_ms: the engine object's start before that, for reference;
//   registry_ms: a game registry alone loading the same ten lists (six at once, four
//     queued, then everything) into an engine in the state the game's construction meets:
//     the game and every engine manager are released, an engine alone is made with the
//     settings the game's engine was made with (same install folder, per-user folder and
//     dummy drivers), its managers empty, so every model, shader, particle system, texture
//     pack and picture is loaded for the first time; the load is timed, the engine and its
//     managers released, and the lowest of several such loads taken. The game runs first,
//     so the files are in the system's file cache for both sides;
//   registry_warm_ms, for reference: the same load repeated into the game's own engine
//     after the game made it, every resource already in the managers and only found by
//     name; the lowest of several loads;
//   ratio: game_ms / registry_ms, aimed at 1.3 or less.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>

#include "bench/SampleGameWorld.h"
#include "engine/Engine.h"
#include "engine/EngineSettings.h"
#include "framework/GameBase.h"
#include "game/shell/GameData.h"
#include "game/shell/GameLoader.h"

namespace {

using BenchSupport::Clock;
using BenchSupport::Milliseconds;

constexpr double kGoalRatio = 1.3;
constexpr int kWarmRegistryLoads = 20;
constexpr int kFreshEngineLoads = 5;

void LoadTheTenLists() {
    TheGame::GameData data;
    for (const char* list :
         {"data\\ui\\game_ui_resources_loaded.xml", "data\\cursors\\resources.xml", "data\\ingame_ui\\resources.xml",
          "data\\inventory\\resources.xml", "data\\diary\\resources.xml", "data\\map\\resources.xml"}) {
        data.LoadFromFile(list, true);
    }
    for (const char* list : {"data\\scenes\\common\\resources.xml", "data\\scenes\\common\\resources_subscreens.xml",
                             "data\\ho_card_pairs\\resources.xml", "data\\extras_puzzle\\resources.xml"}) {
        data.LoadFromFile(list, false);
    }
    data.LoadAll();
}

double LowestLoadIntoFreshEngines(const CorvaneEngine::EngineSettings& settings) {
    double lowest = 1e9;
    for (int i = 0; i < kFreshEngineLoads; ++i) {
        auto engine = std::make_unique<CorvaneEngine::Engine>(settings);
        const Clock::time_point loadStart = Clock::now();
        LoadTheTenLists();
        lowest = std::min(lowest, Milliseconds(loadStart, Clock::now()));
        engine.reset();
        CorvaneEngine::Engine::ReleaseManagers();
    }
    return lowest;
}

void GameObjectBesideRegistryAlone(benchmark::State& state) {
    BenchSupport::PrepareSampleGameWorld("corvane_bench_game_object");
    double game = 1e9;
    double engine = 1e9;
    double registry = 1e9;
    double registryWarm = 1e9;
    for (auto _ : state) {
        const Clock::time_point start = Clock::now();
        auto loader = std::make_unique<TheGame::GameLoader>("");
        const GameFramework::GameBase* made = loader->CreateGame();
        const Clock::time_point created = Clock::now();
        game = std::min(game, Milliseconds(made->GetEngineReadyTime(), created));
        engine = std::min(engine, Milliseconds(start, made->GetEngineReadyTime()));
        for (int i = 0; i < kWarmRegistryLoads; ++i) {
            const Clock::time_point loadStart = Clock::now();
            LoadTheTenLists();
            registryWarm = std::min(registryWarm, Milliseconds(loadStart, Clock::now()));
        }
        const CorvaneEngine::EngineSettings settings = made->GetEngine()->GetSettings();
        state.PauseTiming();
        loader->Shutdown();
        loader.reset();
        CorvaneEngine::Engine::ReleaseManagers();
        state.ResumeTiming();
        registry = std::min(registry, LowestLoadIntoFreshEngines(settings));
    }
    state.counters["game_ms"] = game;
    state.counters["engine_ms"] = engine;
    state.counters["registry_ms"] = registry;
    state.counters["registry_warm_ms"] = registryWarm;
    state.counters["ratio"] = game / registry;
    state.counters["goal_ratio"] = kGoalRatio;
}
// One game per process: a cold start is timed once (the fresh engines after it find memory
// already pooled, which only favours the registry side); take the lowest of several runs.
BENCHMARK(GameObjectBesideRegistryAlone)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
