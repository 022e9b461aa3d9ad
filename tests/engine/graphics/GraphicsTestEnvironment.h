#pragma once

// The engine pieces the render system reads, installed in their holders for one test: a log
// that keeps its lines in memory, the configuration registry, a window double with a chosen
// desktop, and a render system on a recording device (or on the software device).

#include "engine/core/Config.h"
#include "engine/core/Matrix4.h"
#include "engine/core/MessageManager.h"
#include "engine/core/Window.h"
#include "engine/graphics/CameraManager.h"
#include "engine/graphics/IndexBuffer.h"
#include "engine/graphics/LightManager.h"
#include "engine/graphics/RenderSystem_D3D8.h"
#include "engine/graphics/VertexBuffer.h"
#include "tests/engine/graphics/RecordingGraphicsDevice.h"

#include <memory>
#include <string>
#include <utility>

namespace GraphicsTest {

// A window without a system window: game size, desktop size and the calls the render
// system makes.
class TestWindow : public CorvaneEngine::Window {
public:
    TestWindow(uint32_t gameWidth, uint32_t gameHeight, uint32_t desktopWidth, uint32_t desktopHeight,
               bool fullScreen = false)
        : Window(u"Test", gameWidth, gameHeight, true, 0, 0, fullScreen), desktop_(desktopWidth, desktopHeight) {}

    void SetCursor(uint32_t) override {}
    void Minimise() override {
        Window::Minimise();
        ++minimiseCalls;
    }
    void Restore() override { ++restoreCalls; }
    void SetMode(uint32_t width, uint32_t height, bool fullScreen, bool activate) override {
        Window::SetMode(width, height, fullScreen, activate);
        ++setModeCalls;
        lastActivate = activate;
    }
    std::pair<uint32_t, uint32_t> GetDesktopSize() const override { return desktop_; }

    void SetDesktop(uint32_t width, uint32_t height) { desktop_ = {width, height}; }
    void SetSuspended(bool suspended) { suspended_ = suspended; }

    int minimiseCalls = 0;
    int restoreCalls = 0;
    int setModeCalls = 0;
    bool lastActivate = false;

private:
    std::pair<uint32_t, uint32_t> desktop_;
};

struct WindowSetup {
    uint32_t gameWidth = 800;
    uint32_t gameHeight = 600;
    uint32_t desktopWidth = 1920;
    uint32_t desktopHeight = 1080;
    bool fullScreen = false;
};

// Installs log, configuration and window; Start adds the render system. Everything is taken
// down again in the reverse order.
class GraphicsTestEnvironment {
public:
    explicit GraphicsTestEnvironment(const WindowSetup& setup = {}) {
        CorvaneEngine::MessageManager::Instance(new CorvaneEngine::MessageManager(u"Test", u"", false, false, u""));
        CorvaneEngine::Config::Instance(new CorvaneEngine::Config(u"", u"Test", false, "", false, setup.fullScreen));
        window = new TestWindow(setup.gameWidth, setup.gameHeight, setup.desktopWidth, setup.desktopHeight,
                                setup.fullScreen);
        CorvaneEngine::Window::Instance(window);
    }

    ~GraphicsTestEnvironment() {
        CorvaneEngine::LightManager::Reset();
        CorvaneEngine::CameraManager::Reset();
        CorvaneEngine::RenderSystem::Reset();
        CorvaneEngine::Window::Reset();
        CorvaneEngine::Config::Reset();
        CorvaneEngine::MessageManager::Reset();
    }

    GraphicsTestEnvironment(const GraphicsTestEnvironment&) = delete;
    GraphicsTestEnvironment& operator=(const GraphicsTestEnvironment&) = delete;

    // The render system on a recording device made by `graphics` (a fresh one when null).
    CorvaneEngine::RenderSystem_D3D8& Start(std::unique_ptr<RecordingGraphicsInterface> graphics = nullptr) {
        if (graphics == nullptr) graphics = std::make_unique<RecordingGraphicsInterface>();
        interface = graphics.get();
        renderSystem = new CorvaneEngine::RenderSystem_D3D8(false, false, std::move(graphics));
        CorvaneEngine::RenderSystem::Instance(renderSystem);
        device = interface->lastDevice;
        return *renderSystem;
    }

    // The render system on the given (software) graphics interface.
    CorvaneEngine::RenderSystem_D3D8& StartWith(std::unique_ptr<CorvaneEngine::GraphicsInterface> graphics) {
        renderSystem = new CorvaneEngine::RenderSystem_D3D8(false, false, std::move(graphics));
        CorvaneEngine::RenderSystem::Instance(renderSystem);
        return *renderSystem;
    }

    bool* FullScreenVariable() const { return CorvaneEngine::Config::Instance()->GetEngineVariables()->fullScreen; }
    int32_t* AnisotropyVariable() const {
        return CorvaneEngine::Config::Instance()->GetEngineVariables()->textureAnisotropy;
    }

    // Whether the log holds a line with exactly this text.
    static bool Logged(const std::u16string& text) {
        for (const auto& message : CorvaneEngine::MessageManager::Instance()->GetMessages()) {
            if (message.text == text) return true;
        }
        return false;
    }
    static size_t LogLineCount() { return CorvaneEngine::MessageManager::Instance()->GetMessages().size(); }

    TestWindow* window = nullptr;
    RecordingGraphicsInterface* interface = nullptr;
    RecordingGraphicsDevice* device = nullptr;
    CorvaneEngine::RenderSystem_D3D8* renderSystem = nullptr;
};

// A world matrix that scales the unit square to width × height and moves it to (x, y).
inline CorvaneEngine::Matrix4 Placement(float x, float y, float width, float height) {
    CorvaneEngine::Matrix4 m;
    m.m[0] = width;
    m.m[5] = height;
    m.m[3] = x;
    m.m[7] = y;
    return m;
}

// A GUI rectangle: corners 0 and 1 in x and y with u = x and v = y, drawn as a strip of four
// indices. Corner i has the colour 0xFF000000 + i.
inline void MakeUnitQuad(CorvaneEngine::RenderSystem& renderSystem,
                         std::unique_ptr<CorvaneEngine::VertexBuffer>& vertices,
                         std::unique_ptr<CorvaneEngine::IndexBuffer>& indices) {
    vertices = renderSystem.CreateVertexBuffer(false, true, 4);
    const float corners[4][2] = {{0, 0}, {1, 0}, {0, 1}, {1, 1}};
    for (uint32_t i = 0; i < 4; ++i) {
        vertices->ColoredVertices()[i] = CorvaneEngine::ColoredVertex{
            corners[i][0], corners[i][1], 0, 0, 0, 1, 0xFF000000u + i, corners[i][0], corners[i][1]};
    }
    indices = renderSystem.CreateIndexBuffer(false, 4);
    const uint32_t strip[] = {0, 1, 2, 3};
    indices->SetData(4, strip);
}

}  // namespace GraphicsTest
