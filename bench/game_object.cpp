// The game object on the sample's data, from the bench build's install folder, on SDL's
// dummy drivers with a private per-user folder, in one run:
//   game_ms: the loader makes the game object (engine object with every manager, the
//     game's tools, the level and profile lists, the registry with every game-wide
//     resource list, the shared store and the screen handlers);
//   registry_ms: with that engine up, a game registry alone loading the same ten lists
//     (six at once, four queued, then everything), the lowest of several loads;
//   ratio: game_ms / registry_ms, aimed at 1.3 or less.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>

#include "game/shell/GameData.h"
#include "game/shell/GameLoader.h"

namespace {

namespace fs = std::filesystem;

void PrepareWorld() {
    const fs::path root = fs::temp_directory_path() / "corvane_bench_game_object";
    fs::remove_all(root);
    fs::create_directories(root / "config" / "Brantwell Games");
    fs::create_directories(root / "run");
    std::ofstream(root / "config" / "Brantwell Games" / "Quillmoor 5 CE.registry")
        << "SOFTWARE\\Brantwell Games\\Quillmoor 5 CE\\InstallPath=" << CORVANE_BINARY_DIR << "/install\n";
    setenv("XDG_DATA_HOME", (root / "data").c_str(), 1);
    setenv("XDG_CONFIG_HOME", (root / "config").c_str(), 1);
    setenv("XDG_CONFIG_DIRS", (root / "etc").c_str(), 1);
    setenv("XDG_RUNTIME_DIR", (root / "run").c_str(), 1);
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
}

using Clock = std::chrono::steady_clock;

double Milliseconds(Clock::time_point from, Clock::time_point to) {
    return std::chrono::duration<double, std::milli>(to - from).count();
}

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
    PrepareWorld();
    double game = 1e9;
    double registry = 1e9;
    for (auto _ : state) {
        const Clock::time_point start = Clock::now();
        auto loader = std::make_unique<TheGame::GameLoader>("");
        loader->CreateGame();
        game = std::min(game, Milliseconds(start, Clock::now()));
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
    state.counters["registry_ms"] = registry;
    state.counters["ratio"] = game / registry;
    state.counters["goal_ratio"] = kGoalRatio;
}
// One game per process: the engine's managers live as long as the process.
BENCHMARK(GameObjectBesideRegistryAlone)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
