// The main menu's re-creation on the sample's data (the bench build's install folder), on
// the headless engine (SDL's dummy drivers, the software device):
//   RecreateVsRegistry: each iteration times, in turn, the registry alone loading the
//     menu's three resource lists as the menu loads them (two at once, one queued and then
//     worked off), and the main menu destroyed and created again (its registry with the same
//     lists, the scene with its layers, sprites, windows and scripts, the video player and
//     its window). recreate_ratio is the lowest re-creation over the lowest registry load
//     (goal at most 1.3).
//
// The machine may be shared: pin the program to one idle core and take the lowest of
// several repetitions, e.g.
//   taskset -c 7 build/bench/bench/bench_main_menu --benchmark_repetitions=5
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "engine/Engine.h"
#include "engine/core/NativePath.h"
#include "engine/gui/GUIManager.h"
#include "game/shell/GameMainMenu.h"
#include "game/shell/ProfileManager.h"
#include "scene/SceneVariableManager.h"
#include "tools/DataKeeper.h"
#include "tools/GUIFontTool.h"
#include "tools/GUITextTool.h"
#include "tools/SpriteManager.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr int kWidth = 1366, kHeight = 768;
constexpr double kGoalRatio = 1.3;

template <typename Work>
double Milliseconds(Work work) {
    const Clock::time_point start = Clock::now();
    work();
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

class MenuWorld {
public:
    MenuWorld() {
        const fs::path root = fs::temp_directory_path() / "corvane_bench_main_menu";
        fs::remove_all(root);
        fs::create_directories(root / "run");
        setenv("XDG_RUNTIME_DIR", (root / "run").c_str(), 1);
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        CorvaneEngine::EngineSettings settings;
        settings.title = u"Main Menu Bench";
        settings.baseFolder = CorvaneEngine::FromNativePath((fs::path(CORVANE_BINARY_DIR) / "install").string());
        settings.configurationName = u"Main Menu Bench";
        settings.userFolder = CorvaneEngine::FromNativePath(root.string());
        settings.configurationFolder = settings.userFolder;
        settings.logFolder = settings.userFolder;
        settings.videoMode = std::to_string(kWidth) + "x" + std::to_string(kHeight) + "x32";
        engine_ = std::make_unique<CorvaneEngine::Engine>(settings);
        CorvaneEngine::GUIManager::Instance()->SetVirtualResolution(kWidth, kHeight);
        GameTools::SpriteManager::Instance(new GameTools::SpriteManager);
        fonts_ = std::make_unique<GUITools::GUIFontTool>();
        texts_ = std::make_unique<GUITools::GUITextTool>();
        profiles_ = std::make_unique<TheGame::ProfileManager>(settings.userFolder + u"\\user");
        menu_ = std::make_unique<TheGame::GameMainMenu>(texts_.get(), &store_, nullptr, profiles_.get(),
                                                        CorvaneEngine::GUIManager::Instance()->GetMiddleLayerWindow());
    }
    ~MenuWorld() {
        menu_.reset();
        profiles_.reset();
        texts_.reset();
        fonts_.reset();
        GameTools::SpriteManager::Reset();
        engine_.reset();
    }

    void Recreate() {
        menu_->Destroy();
        menu_->Create();
    }

    // What the menu's registry does when it is created, without the menu.
    static void LoadRegistry() {
        GameTools::DataKeeper registry;
        registry.LoadFromFile("data\\ui\\main_menu_resources_loaded.xml", true);
        registry.LoadFromFile("data\\ui\\main_menu_resources_loaded_ce.xml", true);
        registry.LoadFromFile("data\\scenes\\common\\resources.xml", false);
        registry.LoadAll();
    }

private:
    std::unique_ptr<CorvaneEngine::Engine> engine_;
    std::unique_ptr<GUITools::GUIFontTool> fonts_;
    std::unique_ptr<GUITools::GUITextTool> texts_;
    std::unique_ptr<TheGame::ProfileManager> profiles_;
    SceneTools::SceneVariableManager store_;
    std::unique_ptr<TheGame::GameMainMenu> menu_;
};

// One world per process: the engine's managers live as long as the process, and a second
// engine cannot start beside them.
MenuWorld& World() {
    static MenuWorld* world = new MenuWorld;
    return *world;
}

void RecreateVsRegistry(benchmark::State& state) {
    MenuWorld& world = World();
    double registry = 1e9, recreate = 1e9;
    for (auto _ : state) {
        registry = std::min(registry, Milliseconds([] { MenuWorld::LoadRegistry(); }));
        recreate = std::min(recreate, Milliseconds([&] { world.Recreate(); }));
    }
    state.counters["registry_ms"] = registry;
    state.counters["recreate_ms"] = recreate;
    state.counters["recreate_ratio"] = recreate / registry;
    state.counters["goal_ratio"] = kGoalRatio;
}
BENCHMARK(RecreateVsRegistry)->Unit(benchmark::kMillisecond)->Iterations(50);

}  // namespace
