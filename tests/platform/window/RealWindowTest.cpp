// Opens the window on a private X server (Xvfb) and photographs it from outside, as a
// player would see it; lets go of a window that another program destroyed. Skipped where
// Xvfb, xdotool or ImageMagick's import is missing.
#include "platform/window/Window.h"
#include "platform/window/X11WindowWatch.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include "tests/support/ChildProcess.h"
#include "tests/support/ReportingChild.h"
#include "tests/support/XServer.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <functional>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

// Last: the X library's headers define short names of their own.
#include <SDL_syswm.h>

extern char** environ;

namespace {

using TestSupport::OnPath;
using TestSupport::XServer;

std::vector<char*> Arguments(std::vector<std::string>& args) {
    std::vector<char*> argv;
    for (std::string& arg : args) {
        argv.push_back(arg.data());
    }
    argv.push_back(nullptr);
    return argv;
}

// Runs a program to its end and answers its standard output.
std::string Run(std::vector<std::string> args) {
    int out[2];
    if (pipe(out) != 0) {
        return {};
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    std::vector<char*> argv = Arguments(args);
    pid_t pid = 0;
    int failed = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    close(out[1]);
    std::string output;
    char buffer[65536];
    for (ssize_t got; (got = read(out[0], buffer, sizeof buffer)) > 0;) {
        output.append(buffer, static_cast<std::size_t>(got));
    }
    close(out[0]);
    if (failed == 0) {
        waitpid(pid, nullptr, 0);
    }
    return output;
}

// Sets environment variables for the test's lifetime.
class ScopedEnvironment {
public:
    void Set(const char* name, const std::string& value) {
        const char* old = std::getenv(name);
        saved_.push_back({name, old != nullptr ? std::optional<std::string>(old) : std::nullopt});
        setenv(name, value.c_str(), 1);
    }
    ~ScopedEnvironment() {
        for (auto it = saved_.rbegin(); it != saved_.rend(); ++it) {
            if (it->second) {
                setenv(it->first, it->second->c_str(), 1);
            } else {
                unsetenv(it->first);
            }
        }
    }

private:
    std::vector<std::pair<const char*, std::optional<std::string>>> saved_;
};

struct Screenshot {
    int width = 0;
    int height = 0;
    bool allBlack = false;
};

// Photographs the visible window with this title from outside the program.
Screenshot Photograph(const std::string& title) {
    std::string id = Run({"timeout", "20", "xdotool", "search", "--sync", "--onlyvisible", "--name", title});
    id = id.substr(0, id.find('\n'));
    if (id.empty()) {
        return {};
    }
    std::string ppm = Run({"import", "-window", id, "ppm:-"});
    std::istringstream header(ppm);
    std::string magic;
    int maxValue = 0;
    Screenshot shot;
    header >> magic >> shot.width >> shot.height >> maxValue;
    if (magic != "P6" || !header) {
        return {};
    }
    std::size_t pixels = static_cast<std::size_t>(header.tellg()) + 1;
    shot.allBlack = pixels < ppm.size() && std::all_of(ppm.begin() + static_cast<std::ptrdiff_t>(pixels), ppm.end(),
                                                       [](char byte) { return byte == 0; });
    return shot;
}

void ShowBlackFrame(Platform::Window& window) {
    window.PumpMessages([](const Platform::WindowMessage&) {});
    SDL_Surface* surface = SDL_GetWindowSurface(window.Handle());
    ASSERT_NE(surface, nullptr) << SDL_GetError();
    SDL_FillRect(surface, nullptr, SDL_MapRGB(surface->format, 0, 0, 0));
    SDL_UpdateWindowSurface(window.Handle());
}

TEST(RealWindow, OpensAtTheModeSizeAndCoversTheDisplayInFullScreen) {
    for (const char* tool : {"Xvfb", "xdotool", "import", "timeout"}) {
        if (!OnPath(tool)) {
            GTEST_SKIP() << tool << " is not installed";
        }
    }
    XServer server;
    ASSERT_FALSE(server.Display().empty()) << "Xvfb did not start";
    ScopedEnvironment environment;
    environment.Set("DISPLAY", server.Display());
    environment.Set("SDL_VIDEODRIVER", "x11");
    environment.Set("SDL_FRAMEBUFFER_ACCELERATION", "0");  // a plain X11 frame, no OpenGL

    const std::string title = "Real window check";
    Platform::WindowSettings settings;
    settings.title = u"Real window check";
    settings.client = {40, 30, 800, 600};
    Platform::Window window(settings);
    EXPECT_EQ(window.DesktopSize(), (Platform::WindowSize{1280, 1024}));

    window.SetPlacement(Platform::WindowForm::Windowed, settings.client);
    window.Show(true);
    ShowBlackFrame(window);
    Screenshot windowed = Photograph(title);
    EXPECT_EQ(windowed.width, 800);
    EXPECT_EQ(windowed.height, 600);
    EXPECT_TRUE(windowed.allBlack);

    window.SetPlacement(Platform::WindowForm::FullScreen, settings.client);
    window.Show(true);
    ShowBlackFrame(window);
    Screenshot fullScreen = Photograph(title);
    EXPECT_EQ(fullScreen.width, 1280);
    EXPECT_EQ(fullScreen.height, 1024);
    EXPECT_TRUE(fullScreen.allBlack);

    window.SetPlacement(Platform::WindowForm::Windowed, settings.client);
    window.Show(true);
    ShowBlackFrame(window);
    EXPECT_EQ(Photograph(title).width, 800);

    Platform::Picture picture;
    picture.width = 2;
    picture.height = 2;
    picture.rgba.assign(16, 255);
    auto cursor = Platform::Cursor::FromPicture(picture);
    ASSERT_NE(cursor, nullptr);
    window.SetCursor(cursor.get());
    EXPECT_EQ(SDL_GetCursor(), cursor->Handle());
    window.SetCursor(nullptr);
    EXPECT_NE(SDL_GetCursor(), cursor->Handle());
    window.SetCursor(cursor.get());
    cursor.reset();
}

void UseTheDisplay(const std::string& display) {
    setenv("DISPLAY", display.c_str(), 1);
    setenv("SDL_VIDEODRIVER", "x11", 1);
    setenv("SDL_FRAMEBUFFER_ACCELERATION", "0", 1);
}

// Where the children's windows lie.
constexpr Platform::WindowRect kCheckClient{40, 30, 320, 240};

// In the child: a window on the display, shown and drawn.
std::unique_ptr<Platform::Window> ShowACheckWindow(const std::string& display, const std::u16string& title) {
    UseTheDisplay(display);
    Platform::WindowSettings settings;
    settings.title = title;
    settings.client = kCheckClient;
    auto window = std::make_unique<Platform::Window>(settings);
    window->SetPlacement(Platform::WindowForm::Windowed, kCheckClient);
    window->Show(true);
    ShowBlackFrame(*window);
    return window;
}

// SDL's X window of the window; 0 where it has none.
uint32_t X11WindowId(SDL_Window* window) {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return 0;
    return static_cast<uint32_t>(info.info.x11.window);
}

// In the child: the window shown on the display and drawn at every pump; its X window's id
// reported; then pumped until it is lost, placed and shown again (as a reset of the render
// device does) and destroyed. Exit code 0 once it is let go.
[[noreturn]] void LetGoOfTheWindowOnceLost(const std::string& display, int reportFd) {
    auto window = ShowACheckWindow(display, u"Lost window check");
    const uint32_t id = X11WindowId(window->Handle());
    if (id == 0) _exit(3);
    TestSupport::Report(reportFd, id);
    for (bool lost = false; !lost;) {
        window->WaitMessage();
        window->PumpMessages([&](const Platform::WindowMessage& message) {
            lost |= message.kind == Platform::WindowMessage::Kind::Destroyed;
        });
    }
    window->SetPlacement(Platform::WindowForm::Windowed, kCheckClient);
    window->Show(true);
    window.reset();
    _exit(0);
}

// What `xdotool windowclose` does to the game's window. SDL asks the X server about a window
// it shows or hides, waits for the server to say that it is so, which it never says of a
// window that is gone, and takes what its unanswered questions left in memory for answers.
TEST(RealWindow, AWindowDestroyedByAnotherProgramIsLetGoWithoutWaitingForIt) {
    for (const char* tool : {"Xvfb", "xdotool"}) {
        if (!OnPath(tool)) GTEST_SKIP() << tool << " is not installed";
    }
    XServer server;
    const std::string display = server.Display();
    ASSERT_FALSE(display.empty()) << "Xvfb did not start";
    int reportFd = -1;
    const pid_t child = TestSupport::StartReporting(reportFd, [&](int fd) { LetGoOfTheWindowOnceLost(display, fd); });
    ASSERT_GT(child, 0);
    TestSupport::Reports reports(reportFd);
    const std::optional<uint32_t> window = reports.Next();
    if (!window || *window == 0) FAIL() << "no window was shown: " << TestSupport::WaitForChild(child).Describe();

    EXPECT_TRUE(TestSupport::RunOnDisplay(display, {"xdotool", "windowclose", std::to_string(*window)}).has_value());
    const TestSupport::ChildEnd end = TestSupport::WaitForChild(child);
    EXPECT_FALSE(end.hung) << "the lost window was waited for";
    EXPECT_TRUE(end.exited && end.code == 0) << end.Describe();
}

// Exit codes of the children below besides 0 (the window let go) and 1 (the X library's
// own end on an error it was left with).
enum GoneWindowCode { kNoWindow = 3, kNoGo = 4, kFoundLostWhileThere = 6, kNotFoundLost = 7 };

// In the child: SDL's X window of the window reported; then waits until the test says that
// another program destroyed it.
void ReportAndWaitForTheLoss(SDL_Window* window, int reportFd, int goFd) {
    const uint32_t id = X11WindowId(window);
    if (id == 0) _exit(kNoWindow);
    TestSupport::Report(reportFd, id);
    char go = 0;
    if (read(goFd, &go, 1) != 1) _exit(kNoGo);
}

// In the child: the window shown and drawn, and found there by a probe. Another program
// destroys it with no pump after (the program is on its way out); the window is probed
// again when `probe`, and destroyed.
[[noreturn]] void TearDownAWindowGoneUnseen(const std::string& display, int reportFd, int goFd, bool probe) {
    auto window = ShowACheckWindow(display, u"Unseen loss check");
    if (window->ProbeLoss()) _exit(kFoundLostWhileThere);
    ReportAndWaitForTheLoss(window->Handle(), reportFd, goFd);
    if (probe && !window->ProbeLoss()) _exit(kNotFoundLost);
    window.reset();
    _exit(0);
}

// In the child: the window's teardown as the program's window makes it, with another
// program destroying the window after the teardown's probe found it there, just before SDL
// destroys it.
[[noreturn]] void TearDownAWindowGoingAfterTheProbe(const std::string& display, int reportFd, int goFd) {
    UseTheDisplay(display);
    Platform::X11WindowWatch watch;
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) _exit(kNoWindow);
    SDL_Window* window = SDL_CreateWindow("Teardown check", kCheckClient.x, kCheckClient.y, kCheckClient.width,
                                          kCheckClient.height, SDL_WINDOW_SHOWN);
    if (window == nullptr) _exit(kNoWindow);
    watch.Watch(window);
    watch.StartTeardown();
    if (watch.IsLost()) _exit(kFoundLostWhileThere);
    ReportAndWaitForTheLoss(window, reportFd, goFd);
    watch.LetGoOfLostWindow(window);
    SDL_DestroyWindow(window);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    _exit(0);
}

// Whether the X server has destroyed the window: it no longer answers about it.
bool WaitUntilGone(const std::string& display, const std::string& id) {
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (TestSupport::RunOnDisplay(display, {"xdotool", "getwindowname", id})) {
        if (std::chrono::steady_clock::now() > limit) return false;
        usleep(10000);
    }
    return true;
}

// Runs the child's body with a report pipe and a pipe on which it is told that another
// program destroyed the window whose id it reported; its end.
TestSupport::ChildEnd DestroyTheReportedWindow(const std::string& display,
                                               const std::function<void(int reportFd, int goFd)>& body) {
    int go[2];
    if (pipe(go) != 0) return {};
    int reportFd = -1;
    const pid_t child = TestSupport::StartReporting(reportFd, [&](int fd) {
        close(go[1]);
        body(fd, go[0]);
    });
    close(go[0]);
    if (child <= 0) {
        close(go[1]);
        return {};
    }
    TestSupport::Reports reports(reportFd);
    if (const std::optional<uint32_t> window = reports.Next()) {
        const std::string id = std::to_string(*window);
        EXPECT_TRUE(TestSupport::RunOnDisplay(display, {"xdotool", "windowclose", id}).has_value());
        EXPECT_TRUE(WaitUntilGone(display, id)) << "the window was not destroyed";
        EXPECT_EQ(write(go[1], "g", 1), 1);
    }
    close(go[1]);
    return TestSupport::WaitForChild(child);
}

// What a logout does: the program, told to end, tears its window down while the desktop
// destroys it, and no pump takes the X server's notice. The X library would end the program
// with code 1 on the first error about the window, and SDL would wait for ever for a window
// it hides that is gone.
TEST(RealWindow, AWindowDestroyedUnseenAroundItsTeardownIsLetGo) {
    for (const char* tool : {"Xvfb", "xdotool"}) {
        if (!OnPath(tool)) GTEST_SKIP() << tool << " is not installed";
    }
    XServer server;
    const std::string display = server.Display();
    ASSERT_FALSE(display.empty()) << "Xvfb did not start";
    const struct {
        const char* when;
        std::function<void(int, int)> body;
    } cases[] = {
        {"gone before the teardown",
         [&](int report, int go) { TearDownAWindowGoneUnseen(display, report, go, false); }},
        {"gone before the teardown, and probed",
         [&](int report, int go) { TearDownAWindowGoneUnseen(display, report, go, true); }},
        {"gone after the teardown's probe",
         [&](int report, int go) { TearDownAWindowGoingAfterTheProbe(display, report, go); }},
    };
    for (const auto& [when, body] : cases) {
        SCOPED_TRACE(when);
        const TestSupport::ChildEnd end = DestroyTheReportedWindow(display, body);
        EXPECT_FALSE(end.hung) << "the gone window was waited for";
        EXPECT_TRUE(end.exited && end.code == 0)
            << end.Describe() << " (1: the X library's end on an error, 6: found lost while there, 7: not "
            << "found lost once gone)";
    }
}

}  // namespace
