#include "platform/render/RenderAdapter.h"
#include "platform/render/RenderDevice.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <vector>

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
        ASSERT_EQ(RenderAdapter().CreateDevice(window, VertexProcessing::Hardware, parameters, device),
                  RenderResult::Ok);
        EXPECT_EQ(device->BackBufferWidth(), 40u);
        EXPECT_EQ(device->BackBufferHeight(), 30u);
        device->Clear(kClearTarget, 0xFF336699, 1.0f, 0);
        EXPECT_EQ(device->Present(), RenderResult::Ok);
        EXPECT_EQ(device->Present(), RenderResult::Ok);
        EXPECT_EQ(device->PresentedFrames(), 2u);
        EXPECT_EQ(device->TestCooperativeLevel(), RenderResult::Ok);

        // A frame of two colours reaches the window as it is.
        device->Clear(kClearTarget, 0xFF336699, 1.0f, 0);
        device->BeginScene();
        device->SetRenderState(RenderState::Lighting, 0u);
        device->SetRenderState(RenderState::CullMode, CullMode::None);
        device->SetRenderState(RenderState::ZEnable, 0u);
        device->SetVertexFormat(VertexFormat::PositionNormalColorTexture);
        device->SetTransform(TransformKind::Projection,
                             {2.0f / 40, 0, 0, 0, 0, -2.0f / 30, 0, 0, 0, 0, 1, 0, -1, 1, 0, 1});
        struct Vertex {
            float x, y, z, nx, ny, nz;
            uint32_t color;
            float u, v;
        };
        const Vertex corners[4] = {{0, 0, 0.5f, 0, 0, 1, 0xFFC04020u, 0, 0},
                                   {20, 0, 0.5f, 0, 0, 1, 0xFFC04020u, 0, 0},
                                   {0, 30, 0.5f, 0, 0, 1, 0xFFC04020u, 0, 0},
                                   {20, 30, 0.5f, 0, 0, 1, 0xFFC04020u, 0, 0}};
        const uint16_t indices[4] = {0, 1, 2, 3};
        ASSERT_EQ(device->DrawIndexedPrimitiveUP(PrimitiveType::TriangleStrip, 0, 4, 2, indices, IndexFormat::Index16,
                                                 corners, sizeof(Vertex)),
                  RenderResult::Ok);
        device->EndScene();
        ASSERT_EQ(device->Present(), RenderResult::Ok);
        std::vector<uint32_t> shown(40 * 30);
        ASSERT_EQ(
            SDL_RenderReadPixels(SDL_GetRenderer(window), nullptr, SDL_PIXELFORMAT_ARGB8888, shown.data(), 40 * 4), 0)
            << SDL_GetError();
        const uint32_t* frame = device->BackBufferPixels();
        for (size_t i = 0; i < shown.size(); ++i)
            ASSERT_EQ(shown[i] | 0xFF000000u, frame[i]) << "at " << i % 40 << "," << i / 40;
        EXPECT_EQ(frame[5], 0xFFC04020u);
        EXPECT_EQ(frame[35], 0xFF336699u);
    }
    SDL_DestroyWindow(window);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

}  // namespace
