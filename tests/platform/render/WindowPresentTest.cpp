#include "platform/render/RenderAdapter.h"
#include "platform/render/RenderDevice.h"

#include <SDL.h>
#include <gtest/gtest.h>

namespace {

using namespace Platform;

// Presenting to a window of SDL's dummy driver: the back buffer takes the window's size when
// none is given, and frames reach the window through its renderer.
TEST(WindowPresent, PresentsToTheWindowAndSizesFromIt) {
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
    SDL_Window* window = SDL_CreateWindow("present", 0, 0, 40, 30, SDL_WINDOW_HIDDEN);
    ASSERT_NE(window, nullptr) << SDL_GetError();
    {
        PresentParameters parameters;
        parameters.presentInterval = PresentInterval::Immediate;
        std::unique_ptr<RenderDevice> device;
        ASSERT_EQ(RenderAdapter().CreateDevice(window, VertexProcessing::Hardware, parameters, device), RenderResult::Ok);
        EXPECT_EQ(device->BackBufferWidth(), 40u);
        EXPECT_EQ(device->BackBufferHeight(), 30u);
        device->Clear(kClearTarget, 0xFF336699, 1.0f, 0);
        EXPECT_EQ(device->Present(), RenderResult::Ok);
        EXPECT_EQ(device->Present(), RenderResult::Ok);
        EXPECT_EQ(device->PresentedFrames(), 2u);
        EXPECT_EQ(device->TestCooperativeLevel(), RenderResult::Ok);
    }
    SDL_DestroyWindow(window);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

}  // namespace
