#include "platform/render/PresentPath.h"
#include "platform/render/RenderAdapter.h"
#include "platform/render/RenderDevice.h"
#include "tests/platform/render/WindowFrames.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <vector>

namespace {

using namespace Platform;
using RenderTest::DrawLeftPart;
using RenderTest::ShownFrame;

constexpr uint32_t kLeft = 0xFFC04020u, kRight = 0xFF336699u;

TEST(PresentPath, OnlyARendererOnAGpuIsKept) {
    const struct {
        const char* what;
        RendererFacts facts;
        PresentPath path;
    } cases[] = {
        {"no renderer could be made", {}, PresentPath::WindowSurface},
        {"SDL's software renderer", {true, true, false, ""}, PresentPath::WindowSurface},
        {"a renderer that is not accelerated", {true, false, false, "AMD Radeon RX 580"}, PresentPath::WindowSurface},
        {"Mesa's llvmpipe", {true, false, true, "llvmpipe (LLVM 15.0.6, 256 bits)"}, PresentPath::WindowSurface},
        {"llvmpipe under Gallium",
         {true, false, true, "Gallium 0.4 on llvmpipe (LLVM 3.4, 128 bits)"},
         PresentPath::WindowSurface},
        {"Mesa's softpipe", {true, false, true, "softpipe"}, PresentPath::WindowSurface},
        {"swrast", {true, false, true, "Mesa swrast"}, PresentPath::WindowSurface},
        {"Mesa's classic software rasterizer", {true, false, true, "Software Rasterizer"}, PresentPath::WindowSurface},
        {"Vulkan's software device under zink",
         {true, false, true, "zink (llvmpipe (LLVM 15.0.6, 256 bits))"},
         PresentPath::WindowSurface},
        {"an accelerated renderer whose driver cannot be named", {true, false, true, ""}, PresentPath::WindowSurface},
        // A hardware driver's string may name LLVM, its shader compiler.
        {"a GPU whose driver names LLVM",
         {true, false, true, "AMD Radeon RX 580 (polaris10, LLVM 15.0.6, DRM 3.49)"},
         PresentPath::Renderer},
        {"an integrated GPU", {true, false, true, "Mesa Intel(R) UHD Graphics 620 (KBL GT2)"}, PresentPath::Renderer},
        {"a GPU's own driver", {true, false, true, "NVIDIA GeForce GTX 1060/PCIe/SSE2"}, PresentPath::Renderer},
    };
    for (const auto& c : cases) EXPECT_EQ(ChoosePresentPath(c.facts), c.path) << c.what;
}

class WindowPresent : public testing::Test {
protected:
    void SetUp() override { ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError(); }
    void TearDown() override {
        if (window_) SDL_DestroyWindow(window_);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }
    SDL_Window* MakeWindow(int width, int height) {
        window_ = SDL_CreateWindow("present", 0, 0, width, height, SDL_WINDOW_HIDDEN);
        return window_;
    }

    SDL_Window* window_ = nullptr;
};

// Presenting to a window of SDL's dummy driver, which has no GPU: the back buffer takes the
// window's size when none is given, and frames are copied into the window's surface, with
// no SDL renderer made for the window.
TEST_F(WindowPresent, PresentsToTheWindowSurfaceAndSizesFromIt) {
    SDL_Window* window = MakeWindow(40, 30);
    ASSERT_NE(window, nullptr) << SDL_GetError();
    PresentParameters parameters;
    parameters.presentInterval = PresentInterval::Immediate;
    std::unique_ptr<RenderDevice> device;
    ASSERT_EQ(RenderAdapter().CreateDevice(window, VertexProcessing::Hardware, parameters, device), RenderResult::Ok);
    EXPECT_EQ(device->BackBufferWidth(), 40u);
    EXPECT_EQ(device->BackBufferHeight(), 30u);
    device->Clear(kClearTarget, kRight, 1.0f, 0);
    EXPECT_EQ(device->Present(), RenderResult::Ok);
    EXPECT_EQ(device->Present(), RenderResult::Ok);
    EXPECT_EQ(device->PresentedFrames(), 2u);
    EXPECT_EQ(device->TestCooperativeLevel(), RenderResult::Ok);

    // A frame of two colours reaches the window as it is.
    DrawLeftPart(*device, 20, kLeft, kRight);
    ASSERT_EQ(device->Present(), RenderResult::Ok);
    EXPECT_EQ(SDL_GetRenderer(window), nullptr);
    const RenderTest::Frame shown = ShownFrame(window);
    ASSERT_EQ(shown.width, 40);
    ASSERT_EQ(shown.height, 30);
    const uint32_t* frame = device->BackBufferPixels();
    for (size_t i = 0; i < shown.pixels.size(); ++i)
        ASSERT_EQ(shown.pixels[i], frame[i]) << "at " << i % 40 << "," << i / 40;
    EXPECT_EQ(frame[5], kLeft);
    EXPECT_EQ(frame[35], kRight);

    // After a reset the window keeps its path.
    ASSERT_EQ(device->Reset(parameters), RenderResult::Ok);
    DrawLeftPart(*device, 20, kLeft, kRight);
    ASSERT_EQ(device->Present(), RenderResult::Ok);
    EXPECT_EQ(SDL_GetRenderer(window), nullptr);
    EXPECT_EQ(ShownFrame(window).pixels, shown.pixels);
}

// A window of another size than the back buffer shows the frame stretched to the whole
// window with linear filtering, as the GPU renderer stretches it; the window's surface
// follows the window's size.
TEST_F(WindowPresent, StretchesTheFrameToTheWindowsSize) {
    SDL_Window* window = MakeWindow(20, 10);
    ASSERT_NE(window, nullptr) << SDL_GetError();
    PresentParameters parameters;
    parameters.backBufferWidth = 20;
    parameters.backBufferHeight = 10;
    parameters.presentInterval = PresentInterval::Immediate;
    std::unique_ptr<RenderDevice> device;
    ASSERT_EQ(RenderAdapter().CreateDevice(window, VertexProcessing::Hardware, parameters, device), RenderResult::Ok);
    const struct {
        int width, height;
        int lastLeft, firstRight;  // the columns from which on each part shows unmixed
        bool mixes;                // the columns between show a mix of both
    } cases[] = {
        {20, 10, 9, 10, false},
        // Three window pixels a texel: texel 9's centre falls on column 28, texel 10's on 31, which the
        // stretch's fixed-point steps still mix a little.
        {60, 30, 28, 32, true},
        {40, 25, 18, 21, true},
        {10, 5, 4, 5, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << " x " << c.height);
        SDL_SetWindowSize(window, c.width, c.height);
        DrawLeftPart(*device, 10, kLeft, kRight);
        ASSERT_EQ(device->Present(), RenderResult::Ok);
        const RenderTest::Frame shown = ShownFrame(window);
        ASSERT_EQ(shown.width, c.width);
        ASSERT_EQ(shown.height, c.height);
        bool mixed = false;
        for (int y = 0; y < c.height; ++y) {
            for (int x = 0; x < c.width; ++x) {
                const uint32_t pixel = shown.pixels[static_cast<size_t>(y * c.width + x)];
                if (x <= c.lastLeft) {
                    ASSERT_EQ(pixel, kLeft) << x << "," << y;
                } else if (x >= c.firstRight) {
                    ASSERT_EQ(pixel, kRight) << x << "," << y;
                } else {
                    const uint32_t red = (pixel >> 16) & 0xFF;
                    ASSERT_LE(red, (kLeft >> 16) & 0xFF) << x << "," << y;
                    ASSERT_GE(red, (kRight >> 16) & 0xFF) << x << "," << y;
                    mixed |= pixel != kLeft && pixel != kRight;
                }
            }
        }
        EXPECT_EQ(mixed, c.mixes);
    }
    EXPECT_EQ(SDL_GetRenderer(window), nullptr);
}

}  // namespace
