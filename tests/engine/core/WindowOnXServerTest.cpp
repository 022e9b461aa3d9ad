// The engine's window on an X server of the test's own (Xvfb), drawn into at every frame, in
// a child process: the X library ends a program itself on the errors it is not told how to
// handle. Another program destroying the window ends the run as a close does (the frame's
// "exit", an orderly end, exit code 0); the server going away ends it at once with exit code
// 1 and the reason in the log. Skipped where Xvfb or xdotool is missing.
#include "engine/core/Config.h"
#include "engine/core/FileManager.h"
#include "engine/core/MessageManager.h"
#include "engine/core/NativePath.h"
#include "engine/core/Window_WinOS.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/ReportingChild.h"
#include "tests/support/TempDir.h"
#include "tests/support/XServer.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

// Last: the X library's headers define short names of their own.
#include <SDL_syswm.h>

namespace {

namespace fs = std::filesystem;
using CorvaneEngine::Config;

uint32_t X11WindowOf(SDL_Window* window) {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return 0;
    return static_cast<uint32_t>(info.info.x11.window);
}

void DrawFrame(SDL_Window* window, uint32_t frame) {
    if (SDL_Surface* surface = SDL_GetWindowSurface(window)) {
        SDL_FillRect(surface, nullptr, SDL_MapRGB(surface->format, 0, static_cast<Uint8>(frame), 0));
        SDL_UpdateWindowSurface(window);
    }
}

// In the child: the engine's log, configuration and window on the display, a frame drawn
// after every pump until "exit" fires; the X window's id is reported once the first frame
// is shown. Exit code 0 once the window and the display are let go after "exit".
[[noreturn]] void ShowTheWindowUntilExit(const std::string& display, const fs::path& folder, int reportFd) {
    setenv("DISPLAY", display.c_str(), 1);
    setenv("SDL_VIDEODRIVER", "x11", 1);
    setenv("SDL_FRAMEBUFFER_ACCELERATION", "0", 1);
    const std::u16string path = CorvaneEngine::FromNativePath(folder.string());
    CorvaneEngine::MessageManager::Instance(new CorvaneEngine::MessageManager(u"Test", u"", true, false, path));
    CorvaneEngine::FileManager::Instance(new CorvaneEngine::FileManager(path, path, false));
    Config::Instance(new Config(path, u"Test", false, "640x480x32", false, false));
    auto* window = new CorvaneEngine::Window_WinOS(u"Window check", 640, 480, false, 0, 0, 0, 0, 0, true);
    CorvaneEngine::Window::Instance(window);
    window->SetMode(640, 480, false, true);
    for (uint32_t frame = 0; Config::Instance()->GetCommandState("exit") != 0; ++frame) {
        window->PumpMessages();
        DrawFrame(window->GetPlatformWindow()->Handle(), frame);
        if (frame == 0) TestSupport::Report(reportFd, X11WindowOf(window->GetPlatformWindow()->Handle()));
    }
    CorvaneEngine::Window::Reset();
    Config::Reset();
    CorvaneEngine::FileManager::Reset();
    CorvaneEngine::MessageManager::Reset();
    _exit(0);
}

TEST(WindowOnXServer, ADestroyedWindowEndsTheRunAsACloseAndALostDisplayEndsItAtOnceWithTheReason) {
    for (const char* tool : {"Xvfb", "xdotool"}) {
        if (!TestSupport::OnPath(tool)) GTEST_SKIP() << tool << " is not installed";
    }
    struct Case {
        const char* what;
        bool displayLost;
        int exitCode;
        const char* logged;
    };
    const Case cases[] = {
        {"another program destroys the window", false, 0,
         "(Window_WinOS): The window was destroyed by another program; the game ends as when it is closed"},
        {"the X server goes away", true, 1, "(Window_WinOS): The connection to the display was lost"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TestSupport::TempDir folder;
        std::optional<TestSupport::XServer> server(std::in_place, "1024x768x24");
        const std::string display = server->Display();
        ASSERT_FALSE(display.empty()) << "Xvfb did not start";
        int reportFd = -1;
        const pid_t child =
            TestSupport::StartReporting(reportFd, [&](int fd) { ShowTheWindowUntilExit(display, folder.Path(), fd); });
        ASSERT_GT(child, 0);
        TestSupport::Reports reports(reportFd);
        const std::optional<uint32_t> window = reports.Next();
        if (!window || *window == 0) {
            FAIL() << "no window was shown: " << TestSupport::WaitForChild(child).Describe();
        }

        if (c.displayLost) {
            server.reset();
        } else {
            EXPECT_TRUE(
                TestSupport::RunOnDisplay(display, {"xdotool", "windowclose", std::to_string(*window)}).has_value());
        }
        const TestSupport::ChildEnd end = TestSupport::WaitForChild(child);
        EXPECT_TRUE(end.exited && end.code == c.exitCode) << end.Describe();
        const std::string log = TestSupport::ReadFileBytes(folder.Path() / "Test.html");
        EXPECT_NE(log.find(c.logged), std::string::npos) << log;
        // An orderly end writes the log's tail.
        EXPECT_EQ(log.find("Test Log end: ") != std::string::npos, !c.displayLost) << log;
    }
}

}  // namespace
