// The whole frame of a busy hidden-object place in the running game, against the software
// device drawing a frame of the same size on its own:
//   BM_PlayFrame_BusyPlace: the real loader and game (SDL's dummy drivers on a 1920 x 1080
//     headless desktop, so the window and back buffer are the game's 1366 x 768; private
//     per-user folders; 16 ms frames on a manual clock; fixed particle seed) on a copy of the
//     sample's install folder holding a generated place (bench/BusyPlace.h): an opaque
//     full-screen backdrop, four full-screen alpha layers, 120 object layers of which 40
//     glitter, a list panel of twelve titles and ten items in the inventory bar. A new
//     profile starts the game from the menu; once the place plays, an object is clicked every
//     60 frames (top row first), so two found-item flights (about two seconds each) are
//     always under way. The place is laid out in its camera's units, which are the GUI's; the
//     pointer is put at the middle of an object's own rectangle.
//     Each iteration is one game frame (input, the place's 32 steps with its scripts, HUD,
//     scene players, sprites, drawing and presenting); the CPU time is that of this thread.
//   BM_Device_D_HiddenObjectFrame/2: bench/render_device.cpp's frame (d) with the device's
//     default loops: the same pictures, five full-screen layers, 120 sprites, 60 glyphs and
//     2,000 particles, with no game around it.
// After the runs the lowest CPU time of each is compared: the game's frame should cost at
// most 1.5 times the device's. Pin the program to one idle core and use repetitions, e.g.
//   taskset -c 7 build/bench/bench/bench_play_frame --benchmark_repetitions=5
// With PLAY_FRAME_SCREEN=<file.png> set, the screen as the place starts is saved there.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>

#include "bench/BusyPlace.h"
#include "bench/DeviceHiddenObjectScene.h"
#include "bench/LowestTimeReporter.h"
#include "bench/SampleGameDriver.h"
#include "engine/core/MessageManager.h"
#include "engine/core/NativePath.h"
#include "engine/core/Window_WinOS.h"
#include "engine/graphics/RenderSystem.h"
#include "engine/gui/GUIWindow.h"
#include "game/play/GameLogic.h"
#include "game/play/PlayGameLogicMaker.h"
#include "game/play/Sparkles.h"
#include "game/play/hud/HUDManager.h"
#include "game/play/inventory/Inventory.h"
#include "game/shell/Game.h"
#include "game/shell/GameLoader.h"
#include "game/shell/GameLogicMaker.h"
#include "game/shell/GameMainMenu.h"
#include "particles/CEmberRandom.h"
#include "particles/Ember.h"
#include "platform/system/ManualClock.h"
#include "platform/system/Utf8.h"
#include "platform/window/Window.h"
#include "scene/SceneEffectsManager.h"
#include "scene/ScenePlayer.h"
#include "scene/SceneVariableManager.h"

namespace {

using BenchSupport::BusyPlace;

constexpr uint32_t kFrameMs = 16;
constexpr uint32_t kParticleSeed = 1235;
constexpr int kFramesPerClick = 60;
constexpr int kFramesPerRun = 240;
constexpr double kGoalRatio = 1.5;

double Lowest(const std::vector<double>& values) { return *std::min_element(values.begin(), values.end()); }

// The game on the busy place, made once per process (the engine's managers live as long as
// the process).
class PlayWorld {
public:
    PlayWorld() {
        BenchSupport::PrepareBusyPlaceGame("corvane_bench_play_frame");
        clock_.SetAutoStep(1);
        EmberParticles::CEmberRandom::Instance().ResetForTesting(kParticleSeed);
        TheGame::GameLogicMaker::Install(std::make_unique<TheGame::PlayGameLogicMaker>());
        loader_ = std::make_unique<TheGame::GameLoader>("");
        game_ = static_cast<TheGame::Game*>(loader_->CreateGame());
        clock_.SetAutoStep(0);
        auto* window = static_cast<CorvaneEngine::Window_WinOS*>(CorvaneEngine::Window::Instance());
        platformWindow_ = window->GetPlatformWindow();
        driver_.emplace(*game_, *platformWindow_, [this] {
            clock_.Advance(kFrameMs);
            game_->Frame();
            PrintErrors();
        });
        EnterThePlace();
    }

    // One game frame; every `kFramesPerClick` frames the next object is clicked.
    void Frame() {
        const int phase = frame_++ % kFramesPerClick;
        if (phase == 0 && clicks_ < BusyPlace::kItems) {
            // The game matches the pointer's GUI units against the layers' own units.
            const int item = BusyPlace::ClickedItem(clicks_++);
            driver_->MoveTo(BusyPlace::ItemX(item) + BusyPlace::kItemWidth / 2,
                            BusyPlace::ItemY(item) + BusyPlace::kItemHeight / 2);
        } else if (phase == 1) {
            driver_->Button(true);
        } else if (phase == 2) {
            driver_->Button(false);
        }
        clock_.Advance(kFrameMs);
        game_->Frame();
    }

    // Clicked objects whose flights have landed, read from the place's variables.
    int FoundItems() const {
        const SceneTools::SceneVariableManager& variables = *Place().GetVariables();
        int found = 0;
        for (int click = 0; click < clicks_; ++click) {
            const std::string name = "_collected-" + std::string(BusyPlace::kPlace) + "-" +
                                     BusyPlace::ItemName(BusyPlace::ClickedItem(click));
            if (!variables.GetVariable(name).empty()) ++found;
        }
        return found;
    }
    // The most particles the glitters had alive at once, added up.
    uint32_t GlitterParticles() const {
        uint32_t particles = 0;
        for (const auto& entry : Place().GetMainPlayer()->GetEffectsManager()->GetEffects()) {
            if (const auto* glitter = dynamic_cast<const TheGame::Sparkles*>(entry.second.get())) {
                particles += glitter->GetEffect()->GetMostParticles();
            }
        }
        return particles;
    }
    Platform::WindowSize ClientSize() const { return platformWindow_->ClientSize(); }
    // Error lines logged since the last call (the engine empties its log every frame).
    int ErrorsThisFrame() const { return PrintErrors(); }

private:
    TheGame::GameLogic& Place() const {
        auto* place = dynamic_cast<TheGame::GameLogic*>(*game_->GetCurrentGameLogicSlot());
        if (place == nullptr) throw std::runtime_error("no place is played");
        return *place;
    }

    static int PrintErrors() {
        int errors = 0;
        for (const auto& message : CorvaneEngine::MessageManager::Instance()->GetMessages()) {
            if (message.kind < CorvaneEngine::MessageManager::kError) continue;
            std::fprintf(stderr, "log error: %s\n", Platform::ToUtf8(message.text).c_str());
            ++errors;
        }
        return errors;
    }

    // Logos skipped, a first profile named in the welcome window, a new casual game, and
    // frames until the place plays; then the inventory bar is filled.
    void EnterThePlace() {
        driver_->NameAFirstProfile();
        driver_->Frames(30);
        driver_->StartANewCasualGame();
        for (int i = 0; i < 1000 && driver_->Variable("_engine_game_logic_state") != "game"; ++i) driver_->Frames(1);
        if (Place().GetPlaceName() != BusyPlace::kPlace) throw std::runtime_error("the busy place did not start");
        auto* hud = static_cast<TheGame::HUDManager*>(*game_->GetHUDSlot());
        for (int i = 0; i < BusyPlace::kBarItems; ++i) hud->inventory->AddItem(BusyPlace::BarItemName(i));
        driver_->Frames(120);
        if (const char* path = getenv("PLAY_FRAME_SCREEN")) {
            CorvaneEngine::Image screen;
            CorvaneEngine::RenderSystem::Instance()->ReadScreen(screen);
            screen.Save(CorvaneEngine::FromNativePath(path));
        }
    }

    Platform::ManualClock clock_;
    Platform::ScopedClock scopedClock_{clock_};
    std::unique_ptr<TheGame::GameLoader> loader_;
    TheGame::Game* game_ = nullptr;
    Platform::Window* platformWindow_ = nullptr;
    std::optional<BenchSupport::SampleGameDriver> driver_;
    int frame_ = 0;
    int clicks_ = 0;
};

PlayWorld& World() {
    static PlayWorld* world = new PlayWorld;
    return *world;
}

void BM_PlayFrame_BusyPlace(benchmark::State& state) {
    PlayWorld& world = World();
    int errors = 0;
    for (auto _ : state) {
        world.Frame();
        state.PauseTiming();
        errors += world.ErrorsThisFrame();
        state.ResumeTiming();
    }
    const Platform::WindowSize client = world.ClientSize();
    const int found = world.FoundItems();
    if (found == 0) state.SkipWithError("no click found an object");
    state.counters["found"] = found;
    state.counters["glitter_particles"] = world.GlitterParticles();
    state.counters["log_errors"] = errors;
    state.SetLabel(std::to_string(client.width) + "x" + std::to_string(client.height));
}
BENCHMARK(BM_PlayFrame_BusyPlace)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(kFramesPerRun)
    ->ComputeStatistics("min", Lowest);

using BenchDevice::BM_Device_D_HiddenObjectFrame;
BENCHMARK(BM_Device_D_HiddenObjectFrame)
    ->Arg(static_cast<int>(Platform::DeviceOptions{}.simd))
    ->Unit(benchmark::kMillisecond)
    ->ComputeStatistics("min", Lowest);

class RatioReporter : public LowestTimeReporter {
public:
    void PrintRatios() const {
        const double frame = FindCpu("BM_PlayFrame_BusyPlace/iterations:" + std::to_string(kFramesPerRun));
        const double device = FindCpu("BM_Device_D_HiddenObjectFrame/" +
                                      std::to_string(static_cast<int>(Platform::DeviceOptions{}.simd)));
        std::printf("\nLowest CPU time per frame of the repetitions, ms\n");
        std::printf("%-44s %8.2f\n", "game frame of the busy hidden-object place", frame);
        std::printf("%-44s %8.2f\n", "device's hidden-object frame alone", device);
        if (frame > 0 && device > 0) {
            std::printf("ratio %.2f (goal at most %.1f): %s\n", frame / device, kGoalRatio,
                        frame <= kGoalRatio * device ? "met" : "missed");
        }
    }
};

}  // namespace

int main(int argc, char** argv) { return RunAndPrintRatios<RatioReporter>(argc, argv); }
