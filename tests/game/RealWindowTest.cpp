// The program itself in a real window: an X server of the test's own (Xvfb, 1920 x 1080),
// the player's mouse and keys sent by xdotool, the window read back with ImageMagick's
// import. The logos are skipped by clicks, the welcome window takes "Pia", the casual
// difficulty is chosen and a new game starts at the moor gate, whose first list is found by
// clicks; the screens are compared with reviewed pictures in the parts where nothing
// animates; ESCAPE and closing the window end the program with exit code 1, the profile on
// disk. Every wait polls for a window or a picture, with a generous limit, and input the
// screen does not answer (a frame slower than the input) is given again.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include "tests/support/ChildEnvironment.h"
#include "tests/support/GoldenImage.h"
#include "tests/support/TempDir.h"
#include "tests/support/XServer.h"

namespace {

namespace fs = std::filesystem;

constexpr int kWindowWidth = 1366, kWindowHeight = 768;
const fs::path kGoldenFolder = fs::path(CORVANE_SOURCE_DIR) / "tests/game/data";

// A part of the window, in window pixels (y down).
struct Area {
    int x, y, width, height;
};

// Runs a tool on the display; its standard output, or nullopt when it failed.
std::optional<std::string> RunTool(const std::string& display, std::vector<std::string> args) {
    int output[2];
    if (pipe(output) != 0) return std::nullopt;
    std::vector<char*> argv = TestSupport::SpawnPointers(args);
    std::vector<std::string> environment = TestSupport::EnvironmentWith({{"DISPLAY", display}});
    std::vector<char*> envp = TestSupport::SpawnPointers(environment);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addclose(&actions, output[0]);
    posix_spawn_file_actions_adddup2(&actions, output[1], STDOUT_FILENO);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    const bool started = posix_spawnp(&pid, args[0].c_str(), &actions, nullptr, argv.data(), envp.data()) == 0;
    posix_spawn_file_actions_destroy(&actions);
    close(output[1]);
    std::string text;
    char buffer[256];
    for (ssize_t got; (got = read(output[0], buffer, sizeof(buffer))) > 0;)
        text.append(buffer, static_cast<size_t>(got));
    close(output[0]);
    if (!started) return std::nullopt;
    int status = 0;
    waitpid(pid, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return std::nullopt;
    return text;
}

// Polls until the check holds, at most `seconds`; whether it came to hold.
bool PollUntil(const std::function<bool()>& check, int seconds) {
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    while (!check()) {
        if (std::chrono::steady_clock::now() > limit) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
    }
    return true;
}

TestSupport::Picture Crop(const TestSupport::Picture& picture, const Area& area) {
    TestSupport::Picture part;
    if (area.x + area.width > static_cast<int>(picture.width) ||
        area.y + area.height > static_cast<int>(picture.height)) {
        return part;
    }
    part.width = static_cast<uint32_t>(area.width);
    part.height = static_cast<uint32_t>(area.height);
    for (int row = 0; row < area.height; ++row) {
        const uint32_t* from = picture.pixels.data() + (area.y + row) * picture.width + area.x;
        part.pixels.insert(part.pixels.end(), from, from + area.width);
    }
    return part;
}

// How long a click is held at each try, and how long the screen gets to show its effect.
constexpr double kHolds[] = {0.3, 1.0, 3.0};
constexpr int kReactionSeconds = 15;
// How long a screen showing neither the picture before a click nor the one after is watched.
constexpr int kSettleSeconds = 120;
// Where the pointer rests between clicks (game units, y up): the sky over every screen,
// away from every button, so the cursor the game draws stays out of the compared parts.
constexpr int kRestX = 200, kRestY = 700;

// Whether two pictures of the same size differ clearly in more than a few pixels.
bool Changed(const TestSupport::Picture& before, const TestSupport::Picture& after) {
    if (before.pixels.size() != after.pixels.size() || before.pixels.empty()) return false;
    size_t changed = 0;
    for (size_t i = 0; i < before.pixels.size(); ++i) {
        for (int shift = 0; shift < 24; shift += 8) {
            const int a = static_cast<int>((before.pixels[i] >> shift) & 0xFF);
            const int b = static_cast<int>((after.pixels[i] >> shift) & 0xFF);
            if (std::abs(a - b) > 24) {
                ++changed;
                break;
            }
        }
    }
    return changed > 50;
}

// The program in a real window, with every per-user folder in a folder of the test's own.
class RealWindowRun {
public:
    explicit RealWindowRun(const std::string& display) : display_(display) {
        // Windowed: the window is 1366 x 768 on the 1920 x 1080 screen.
        fs::create_directories(UserFolder());
        std::ofstream(UserFolder() / "Quillmoor 5 CE.ini") << "v_fullscreen 0\r\n";
        fs::create_directories(home_.Path() / "run");
        std::vector<std::string> environment = TestSupport::EnvironmentWith({
            {"XDG_DATA_HOME", (home_.Path() / "data").string()},
            {"XDG_CONFIG_HOME", (home_.Path() / "config").string()},
            {"XDG_CONFIG_DIRS", (home_.Path() / "etc").string()},
            {"XDG_RUNTIME_DIR", (home_.Path() / "run").string()},
            {"HOME", home_.Path().string()},
            {"DISPLAY", display},
            {"SDL_VIDEODRIVER", "x11"},
            {"SDL_AUDIODRIVER", "dummy"},
            {"SDL_FRAMEBUFFER_ACCELERATION", "0"},
        });
        std::vector<char*> envp = TestSupport::SpawnPointers(environment);
        std::vector<std::string> args{CORVANE_BINARY_DIR "/install/quillmoor"};
        std::vector<char*> argv = TestSupport::SpawnPointers(args);
        if (posix_spawn(&pid_, args[0].c_str(), nullptr, nullptr, argv.data(), envp.data()) != 0) pid_ = 0;
    }
    ~RealWindowRun() {
        if (pid_ > 0) {
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
        }
    }
    RealWindowRun(const RealWindowRun&) = delete;
    RealWindowRun& operator=(const RealWindowRun&) = delete;

    fs::path UserFolder() const { return home_.Path() / "data" / "Brantwell Games" / "Quillmoor 5 CE" / "sample"; }

    // Polls for the program's visible window of the game's size (the window is made again
    // once the display mode is set); remembers its id.
    bool FindWindow() {
        return PollUntil(
            [&] {
                const auto found =
                    RunTool(display_, {"xdotool", "search", "--onlyvisible", "--pid", std::to_string(pid_)});
                std::istringstream ids(found.value_or(""));
                for (std::string id; std::getline(ids, id);) {
                    window_ = id;
                    if (WindowSize() == "1366x768") return true;
                }
                return false;
            },
            120);
    }
    std::string WindowSize() const {
        const auto geometry = RunTool(display_, {"xdotool", "getwindowgeometry", window_});
        if (!geometry) return "";
        const size_t at = geometry->find("Geometry: ");
        return at == std::string::npos ? "" : geometry->substr(at + 10, geometry->find('\n', at) - at - 10);
    }

    // A click at a point of the game's 1366 x 768 units (y up). The screen has no window
    // manager: the window lies at the screen's corner and the keys go where the pointer is.
    // Screen coordinates keep working when the program makes its window again. The game reads
    // the button's state and the pointer once a frame, so the button is held longer than a
    // slow frame, and the pointer stays as long after the release.
    void Click(int x, int y, double holdSeconds = 0.3) {
        MovePointer(x, y);
        Focus();
        const std::string hold = std::to_string(holdSeconds);
        RunTool(display_, {"xdotool", "mousedown", "1", "sleep", hold, "mouseup", "1", "sleep", hold});
    }
    // The screen has no window manager to give the window the keyboard focus when it is
    // clicked, and the program reads no mouse buttons without it: the click does so here.
    void Focus() {
        if (!window_.empty()) RunTool(display_, {"xdotool", "windowfocus", window_});
    }
    // Without "--sync", which waits for a motion that never comes when the pointer is there.
    void MovePointer(int x, int y) {
        RunTool(display_, {"xdotool", "mousemove", std::to_string(x), std::to_string(kWindowHeight - y)});
    }
    // The game keeps one typed letter a frame: letters come further apart than a slow frame.
    void Type(const std::string& text, int delayMs) {
        RunTool(display_, {"xdotool", "type", "--delay", std::to_string(delayMs), text});
    }
    void Key(const std::string& key) { RunTool(display_, {"xdotool", "key", "--delay", "1000", key}); }

    // The screen as shown; its corner is the window's.
    TestSupport::Picture Screen() const {
        TestSupport::Picture picture;
        const fs::path file = home_.Path() / "screen.png";
        if (RunTool(display_, {"import", "-window", "root", "png32:" + file.string()}))
            TestSupport::LoadPng(file, picture);
        return picture;
    }
    // The problem of the window's part against the reviewed picture; empty when they match.
    std::string AreaProblem(const Area& area, const std::string& golden) const {
        return TestSupport::CompareWithGolden(kGoldenFolder / golden, Crop(Screen(), area), 3);
    }
    // Polls until the part of the window matches the reviewed picture; the last problem.
    std::string WaitForArea(const Area& area, const std::string& golden, int seconds = 120,
                            const std::function<void()>& between = nullptr) {
        std::string problem;
        PollUntil(
            [&] {
                problem = AreaProblem(area, golden);
                if (!problem.empty() && between) between();
                return problem.empty();
            },
            seconds);
        return problem;
    }

    bool Shows(const Area& area, const std::string& golden) const { return AreaProblem(area, golden).empty(); }

    // A click whose effect the screen shows: while the screen still shows the picture from
    // before, the click is given again, held longer (a frame slower than the hold misses it).
    // A screen showing neither picture (the effect under way, or a screenshot that failed on
    // a loaded machine) is watched until it shows one of them. The last problem with the
    // picture after.
    std::string ClickUntil(int x, int y, const Area& before, const std::string& beforeGolden, const Area& after,
                           const std::string& afterGolden) {
        std::string problem;
        for (double hold : kHolds) {
            Click(x, y, hold);
            MovePointer(kRestX, kRestY);
            problem = WaitForArea(after, afterGolden, kReactionSeconds);
            if (problem.empty()) return problem;
            if (Shows(before, beforeGolden)) continue;
            const bool settled = PollUntil(
                [&] {
                    problem = AreaProblem(after, afterGolden);
                    return problem.empty() || Shows(before, beforeGolden);
                },
                kSettleSeconds);
            if (problem.empty() || !settled) return problem;
        }
        return WaitForArea(after, afterGolden);
    }

    // Types into the focused edit box until the part of the screen showing it matches the
    // reviewed picture; a partly typed text is erased before the next try.
    std::string TypeUntil(const std::string& text, const Area& shown, const std::string& golden) {
        std::string problem;
        int delayMs = 300;
        for (size_t attempt = 0; attempt < std::size(kHolds); ++attempt, delayMs *= 3) {
            Type(text, delayMs);
            problem = WaitForArea(shown, golden, kReactionSeconds);
            if (problem.empty()) break;
            for (size_t letter = 0; letter < text.size() + 2; ++letter) Key("BackSpace");
        }
        return problem;
    }

    // Clicks a hidden object until the list shows it found (its title or the count
    // changes); clicks that come while an earlier find still flies are ignored by the game.
    bool FindAt(int x, int y, const Area& list) {
        MovePointer(kRestX, kRestY);
        const TestSupport::Picture before = Crop(Screen(), list);
        for (double hold : kHolds) {
            Click(x, y, hold);
            MovePointer(kRestX, kRestY);
            if (PollUntil([&] { return Changed(before, Crop(Screen(), list)); }, kReactionSeconds)) {
                // The find rests at its title a moment, when the game takes no clicks.
                std::this_thread::sleep_for(std::chrono::seconds(2));
                return true;
            }
        }
        return false;
    }

    // Closes the window as the player does (SDL turns the signal into its quit event) and
    // waits for the program's end; its exit code, or -1.
    int CloseAndWait() {
        kill(pid_, SIGTERM);
        int status = 0;
        const bool ended = PollUntil([&] { return waitpid(pid_, &status, WNOHANG) == pid_; }, 120);
        if (!ended) return -1;
        pid_ = 0;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    bool Started() const { return pid_ > 0; }

private:
    std::string display_;
    TestSupport::TempDir home_;
    pid_t pid_ = 0;
    std::string window_;
};

// Parts of the screens where nothing animates (the pointer rests outside them): the welcome
// window's upper part, the name typed into it (left of the blinking caret), the main menu's
// buttons, the difficulty window's question, and the place's lower right with the list, and the list itself.
constexpr Area kWelcomeTop{433, 234, 500, 120};
constexpr Area kWelcomeName{466, 356, 42, 30};
constexpr Area kMainMenu{710, 300, 240, 300};  // the right column, clear of the pointer
constexpr Area kDifficultyQuestion{540, 285, 290, 35};
constexpr Area kPlaceLowerRight{805, 440, 561, 328};
constexpr Area kList{885, 695, 300, 73};

// The sample's buttons and the first list's objects, in game units (y up).
struct Point {
    int x, y;
};
constexpr Point kBegin{683, 306}, kDifficulty{543, 316}, kCasual{683, 397}, kNewGame{543, 460};
constexpr Point kFirstList[] = {{960, 184}, {1214, 204}, {104, 214}, {764, 194}};

TEST(RealWindow, APlayerMakesAProfileAndFindsTheFirstListThenEscapeAndCloseEndWithExitCodeOne) {
    for (const char* tool : {"Xvfb", "xdotool", "import"}) {
        if (!TestSupport::OnPath(tool)) GTEST_SKIP() << tool << " is not installed";
    }
    TestSupport::XServer server("1920x1080x24");
    ASSERT_FALSE(server.Display().empty()) << "Xvfb did not start";
    RealWindowRun run(server.Display());
    ASSERT_TRUE(run.Started());
    ASSERT_TRUE(run.FindWindow()) << "no window of 1366 x 768";

    // Clicks skip the logos; the menu opens on the welcome window.
    ASSERT_EQ(run.WaitForArea(kWelcomeTop, "real_window_welcome_top.png", 180, [&] { run.Click(10, 10); }), "");
    run.MovePointer(kRestX, kRestY);
    ASSERT_EQ(run.TypeUntil("Pia", kWelcomeName, "real_window_welcome_name.png"), "");
    ASSERT_EQ(run.ClickUntil(kBegin.x, kBegin.y, kWelcomeTop, "real_window_welcome_top.png", kMainMenu,
                             "real_window_main_menu.png"),
              "");

    // Casual, then a new game: the loading screen, then the moor gate with its first list.
    ASSERT_EQ(run.ClickUntil(kDifficulty.x, kDifficulty.y, kMainMenu, "real_window_main_menu.png", kDifficultyQuestion,
                             "real_window_difficulty.png"),
              "");
    ASSERT_EQ(run.ClickUntil(kCasual.x, kCasual.y, kDifficultyQuestion, "real_window_difficulty.png", kMainMenu,
                             "real_window_main_menu.png"),
              "");
    ASSERT_EQ(run.ClickUntil(kNewGame.x, kNewGame.y, kMainMenu, "real_window_main_menu.png", kPlaceLowerRight,
                             "real_window_moor_gate.png"),
              "");

    // The four objects found; the list closes and the card table's list comes up.
    for (const Point& object : kFirstList)
        EXPECT_TRUE(run.FindAt(object.x, object.y, kList)) << object.x << ", " << object.y;
    EXPECT_EQ(run.WaitForArea(kPlaceLowerRight, "real_window_moor_gate_first_list_found.png"), "");

    // ESCAPE pauses the place; closing the window ends the program as the player's close.
    run.Key("Escape");
    EXPECT_EQ(run.CloseAndWait(), 1);
    EXPECT_TRUE(fs::is_regular_file(run.UserFolder() / "profiles.pmf"));
    bool profileFile = false;
    std::error_code error;
    for (const auto& entry : fs::directory_iterator(run.UserFolder() / "profiles", error)) {
        profileFile |= entry.path().extension() == ".upf";
    }
    EXPECT_TRUE(profileFile) << "no profile on disk";
}

}  // namespace
