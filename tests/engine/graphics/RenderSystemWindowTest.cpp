/*
 * Builds the engine's real chain of singletons in the order they depend on each other (messages,
 * configuration, window, render system) and runs two frames through it. The software device must
 * then report both presents, and the message log must hold no error.
 */
#include "engine/core/Config.h"
#include "engine/core/MessageManager.h"
#include "engine/core/Window_WinOS.h"
#include "engine/graphics/RenderSystem_D3D8.h"
#include "engine/graphics/SoftwareGraphicsDevice.h"

#include "platform/system/Utf8.h"

#include <gtest/gtest.h>

namespace {

// The render system as the engine makes it: the software device presenting to the engine's
// window (SDL's dummy video driver in tests).
TEST(RenderSystemOnTheWindow, MakesItsDeviceForTheWindowAndPresentsFrames) {
    // Declared before any singleton exists, so its destructor also runs when an ASSERT leaves the
    // test early. It resets in reverse order of creation, with the render system going before the
    // window it presents to.
    struct TakeDown {
        ~TakeDown() {
            CorvaneEngine::RenderSystem::Reset();
            CorvaneEngine::Window::Reset();
            CorvaneEngine::Config::Reset();
            CorvaneEngine::MessageManager::Reset();
        }
    } takeDown;
    CorvaneEngine::MessageManager::Instance(new CorvaneEngine::MessageManager(u"Test", u"", false, false, u""));
    CorvaneEngine::Config::Instance(new CorvaneEngine::Config(u"", u"Test", false, "320x240x32", false, false));
    auto* window = new CorvaneEngine::Window_WinOS(u"Test window", 320, 240, false, 0, 0, 0, 0, 0, true);
    CorvaneEngine::Window::Instance(window);
    auto [desktopWidth, desktopHeight] = window->GetDesktopSize();
    ASSERT_GT(desktopWidth, 400u);
    ASSERT_GT(desktopHeight, 300u);

    auto* renderSystem = new CorvaneEngine::RenderSystem_D3D8(false, false);
    CorvaneEngine::RenderSystem::Instance(renderSystem);
    EXPECT_TRUE(renderSystem->IsDeviceReady());
    EXPECT_EQ(window->GetModeWidth(), 320u);
    EXPECT_EQ(window->GetModeHeight(), 240u);
    for (int frame = 0; frame < 2; ++frame) {
        renderSystem->CheckDeviceState();
        renderSystem->BeginScene();
        renderSystem->EndScene();
        renderSystem->SwapBuffers();
    }
    EXPECT_TRUE(renderSystem->IsDeviceReady());
    // The cast gives null for any other kind of device, so this also checks which device was made.
    auto* device = dynamic_cast<CorvaneEngine::SoftwareGraphicsDevice*>(renderSystem->GetDevice());
    ASSERT_NE(device, nullptr);
    // One present for each pass of the loop: making the device must not present a frame itself.
    EXPECT_EQ(device->Device().PresentedFrames(), 2u);
    EXPECT_EQ(device->Device().BackBufferWidth(), 320u);
    for (const auto& message : CorvaneEngine::MessageManager::Instance()->GetMessages()) {
        EXPECT_NE(message.kind, CorvaneEngine::MessageManager::kError) << Platform::ToUtf8(message.text);
    }
}

}  // namespace
