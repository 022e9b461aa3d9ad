// The sample game's first place on the engine, from the built install folder:
//   StartUpToFirstPresentedFrame: log, configuration, file manager with the pack, texture
//     table, window (SDL's dummy driver), render system on the software device, cameras,
//     lights, shaders and models, the scene's models with their textures, and frames until
//     the first one is presented (the model manager draws nothing in its first frame);
//     then everything is taken down again (not timed).
//   SceneFrame: one frame of the scene (device check, cameras, shaders, render lists,
//     drawing and present) once it runs.
// Build the bench preset (which builds the sample data) and run from anywhere.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <memory>

#include "engine/core/Config.h"
#include "engine/core/FileManager.h"
#include "engine/core/MessageManager.h"
#include "engine/core/NativePath.h"
#include "engine/core/Window.h"
#include "engine/core/Window_WinOS.h"
#include "engine/graphics/CameraManager.h"
#include "engine/graphics/LightManager.h"
#include "engine/graphics/ModelManager.h"
#include "engine/graphics/RenderSystem.h"
#include "engine/graphics/RenderSystem_D3D8.h"
#include "engine/graphics/ShaderManager.h"
#include "engine/graphics/TextureInfoBox.h"
#include "game/shell/SampleScene.h"

namespace {

constexpr uint32_t kWidth = 1366;
constexpr uint32_t kHeight = 768;

std::u16string EnginePath(const std::filesystem::path& path) { return CorvaneEngine::FromNativePath(path.string()); }

// The engine's managers for the scene, made in the engine's order and taken down in reverse.
class SceneEngine {
public:
    SceneEngine() {
        setenv("SDL_VIDEODRIVER", "dummy", 0);
        setenv("SDL_AUDIODRIVER", "dummy", 0);
        const std::filesystem::path install = std::filesystem::path(CORVANE_BINARY_DIR) / "install";
        const std::filesystem::path user = std::filesystem::temp_directory_path() / "corvane_bench_sample_scene";
        CorvaneEngine::MessageManager::Instance(new CorvaneEngine::MessageManager(u"bench", u"", false, false, u""));
        CorvaneEngine::FileManager::Instance(
            new CorvaneEngine::FileManager(EnginePath(install), EnginePath(user), true));
        CorvaneEngine::Config::Instance(new CorvaneEngine::Config(u"", u"bench", false, "1366x768x32", false, false));
        CorvaneEngine::TextureInfoBox::Instance(new CorvaneEngine::TextureInfoBox());
        CorvaneEngine::Window::Instance(
            new CorvaneEngine::Window_WinOS(u"bench", kWidth, kHeight, false, 0, 0, 0, 0, 0, true));
        CorvaneEngine::RenderSystem::Instance(new CorvaneEngine::RenderSystem_D3D8(false, false));
        CorvaneEngine::CameraManager::Instance(new CorvaneEngine::CameraManager());
        CorvaneEngine::LightManager::Instance(new CorvaneEngine::LightManager());
        CorvaneEngine::ShaderManager::Instance(new CorvaneEngine::ShaderManager());
        CorvaneEngine::ModelManager::Instance(new CorvaneEngine::ModelManager());
        scene_ = std::make_unique<TheGame::SampleScene>(kWidth, kHeight, nullptr);
    }
    ~SceneEngine() {
        scene_.reset();
        CorvaneEngine::ModelManager::Reset();
        CorvaneEngine::ShaderManager::Reset();
        CorvaneEngine::LightManager::Reset();
        CorvaneEngine::CameraManager::Reset();
        CorvaneEngine::RenderSystem::Reset();
        CorvaneEngine::Window::Reset();
        CorvaneEngine::TextureInfoBox::Reset();
        CorvaneEngine::Config::Reset();
        CorvaneEngine::FileManager::Reset();
        CorvaneEngine::MessageManager::Reset();
    }

    void Frame() {
        CorvaneEngine::RenderSystem& renderSystem = *CorvaneEngine::RenderSystem::Instance();
        CorvaneEngine::Window::Instance()->PumpMessages();
        renderSystem.CheckDeviceState();
        CorvaneEngine::CameraManager::Instance()->UpdateScreenSize();
        CorvaneEngine::ShaderManager::Instance()->Update();
        CorvaneEngine::ModelManager::Instance()->BuildRenderLists();
        CorvaneEngine::ModelManager::Instance()->Render();
        renderSystem.SwapBuffers();
    }

private:
    std::unique_ptr<TheGame::SampleScene> scene_;
};

void StartUpToFirstPresentedFrame(benchmark::State& state) {
    for (auto _ : state) {
        auto engine = std::make_unique<SceneEngine>();
        engine->Frame();
        engine->Frame();
        state.PauseTiming();
        engine.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(StartUpToFirstPresentedFrame)->Unit(benchmark::kMillisecond);

void SceneFrame(benchmark::State& state) {
    SceneEngine engine;
    engine.Frame();
    engine.Frame();
    for (auto _ : state) engine.Frame();
}
BENCHMARK(SceneFrame)->Unit(benchmark::kMillisecond);

}  // namespace
