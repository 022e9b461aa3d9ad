// Frames presented to a window on a private X server (Xvfb), which has no GPU, photographed
// from outside with ImageMagick's import as a player would see them. Skipped where Xvfb or
// import is missing.
#include "platform/render/RenderAdapter.h"
#include "platform/render/RenderDevice.h"
#include "tests/platform/render/WindowFrames.h"
#include "tests/support/GoldenImage.h"
#include "tests/support/ScopedEnv.h"
#include "tests/support/TempDir.h"
#include "tests/support/XServer.h"

#include <SDL.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>

#include <string>
#include <vector>

extern char** environ;

namespace {

using namespace Platform;

constexpr uint32_t kLeft = 0xFFC04020u, kRight = 0xFF336699u;
constexpr int kWindowWidth = 60, kWindowHeight = 48;

// The display's top-left corner, where the window lies (the server has no window manager),
// photographed; empty when the photograph failed.
RenderTest::Frame Photograph(const TestSupport::TempDir& folder) {
    const std::string file = (folder.Path() / "shot.png").string();
    std::vector<std::string> args{"import",
                                  "-window",
                                  "root",
                                  "-crop",
                                  std::to_string(kWindowWidth) + "x" + std::to_string(kWindowHeight) + "+0+0",
                                  "+repage",
                                  "png32:" + file};
    std::vector<char*> argv;
    for (std::string& arg : args) argv.push_back(arg.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    int status = 1;
    if (posix_spawnp(&pid, "import", nullptr, nullptr, argv.data(), environ) == 0) waitpid(pid, &status, 0);
    TestSupport::Picture picture;
    RenderTest::Frame frame;
    if (status != 0 || !TestSupport::LoadPng(file, picture)) return frame;
    frame.width = static_cast<int>(picture.width);
    frame.height = static_cast<int>(picture.height);
    frame.pixels = picture.pixels;
    for (uint32_t& pixel : frame.pixels) pixel |= 0xFF000000u;
    return frame;
}

// Whether the photograph shows the frame of DrawLeftPart stretched three times: each part
// whole up to the columns that mix them.
bool ShowsStretchedFrame(const RenderTest::Frame& shot) {
    if (shot.width != kWindowWidth || shot.height != kWindowHeight) return false;
    for (int y = 0; y < kWindowHeight; ++y) {
        for (int x = 0; x < kWindowWidth; ++x) {
            const uint32_t pixel = shot.pixels[static_cast<size_t>(y * kWindowWidth + x)];
            if ((x <= 28 && pixel != kLeft) || (x >= 32 && pixel != kRight)) return false;
        }
    }
    return true;
}

// On a display without a GPU the frame is copied into the window's surface (no SDL renderer
// is kept for the window), stretched to a window larger than the back buffer, and shown right.
TEST(RealWindowPresent, ADisplayWithoutAGpuShowsFramesThroughTheWindowSurface) {
    for (const char* tool : {"Xvfb", "import"}) {
        if (!TestSupport::OnPath(tool)) GTEST_SKIP() << tool << " is not installed";
    }
    TestSupport::XServer server("320x240x24");
    ASSERT_FALSE(server.Display().empty()) << "Xvfb did not start";
    TestSupport::ScopedEnv display("DISPLAY", server.Display());
    TestSupport::ScopedEnv driver("SDL_VIDEODRIVER", "x11");
    TestSupport::ScopedEnv acceleration("SDL_FRAMEBUFFER_ACCELERATION", std::nullopt);
    TestSupport::TempDir folder;
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
    SDL_Window* window = SDL_CreateWindow("present", 0, 0, kWindowWidth, kWindowHeight, SDL_WINDOW_HIDDEN);
    ASSERT_NE(window, nullptr) << SDL_GetError();
    {
        PresentParameters parameters;
        parameters.backBufferWidth = kWindowWidth / 3;
        parameters.backBufferHeight = kWindowHeight / 3;
        parameters.presentInterval = PresentInterval::Immediate;
        std::unique_ptr<RenderDevice> device;
        ASSERT_EQ(RenderAdapter().CreateDevice(window, VertexProcessing::Hardware, parameters, device),
                  RenderResult::Ok);
        SDL_ShowWindow(window);
        RenderTest::DrawLeftPart(*device, kWindowWidth / 6.0f, kLeft, kRight);
        EXPECT_EQ(SDL_GetRenderer(window), nullptr);

        // The server shows what it was sent in its own time: presents go on until the
        // photograph shows the frame.
        RenderTest::Frame shot;
        for (int attempt = 0; attempt < 100 && !ShowsStretchedFrame(shot); ++attempt) {
            ASSERT_EQ(device->Present(), RenderResult::Ok);
            shot = Photograph(folder);
        }
        EXPECT_TRUE(ShowsStretchedFrame(shot)) << "the photograph is " << shot.width << " x " << shot.height;
    }
    SDL_DestroyWindow(window);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

}  // namespace
