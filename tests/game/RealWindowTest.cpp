// The program itself in a real window: an X server of the test's own (Xvfb, 1366 x 768),
// the player's mouse and keys sent by xdotool, the window read back with ImageMagick's
// import. The logos are skipped by clicks, the welcome window takes "Pia", the casual
// difficulty is chosen and a new game starts at the moor gate, whose first list is found by
// clicks; the screens are compared with reviewed pictures in the parts where nothing
// animates. Another program then destroys the window of the paused place (paused by ESCAPE,
// and on the next start by the focus taken away): each time the program ends by its own way
// out with exit code 0 within seconds, and the place is there as the player left it. Nothing
// waits a fixed time: a click moves the pointer, waits for the frame that draws the game's
// cursor there, and presses and releases the button each once the game has drawn it; a
// comparison waits for the part to settle (the same capture twice in a row).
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

#include "game/shell/Profile.h"
#include "quest/saves/ProfileGameState.h"
#include "scene/SceneVariableManager.h"
#include "tests/game/SavedProfiles.h"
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

// How long the game gets to draw a step of a click (the pointer there, the button down, the
// button up) or to show a click's effect, and how long a screen on its way from one
// picture to another is watched.
constexpr int kReactionSeconds = 60;
constexpr int kEffectSeconds = 20;
constexpr int kSettleSeconds = 120;
// How long the button is held at each try where the cursor cannot show the game's button
// state (any cursor but the plain pointer); a click whose effect the screen does not show
// is given again, up to as many times as there are holds.
constexpr double kHolds[] = {0.3, 1.0, 3.0};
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

// The game's cursors as it draws them: the picture's top-left corner lies at the pointer
// plus the offset (x right, y up), as data\cursors\cursors.xml gives it. "default" is the
// plain pointer, "click" the same pointer while the left button is held.
struct CursorPicture {
    std::string name;
    int offsetX, offsetY;
    TestSupport::Picture picture;
};
constexpr const char* kPlainCursor = "default";
constexpr const char* kPressedCursor = "click";

std::vector<CursorPicture> LoadCursorPictures() {
    std::vector<CursorPicture> cursors{
        {"default", 0, 0, {}},          {"click", 0, 0, {}},         {"finger", -10, 1, {}}, {"loupe", -12, 12, {}},
        {"arrow_forward", -16, 16, {}}, {"arrow_back", -16, 16, {}}, {"gears", -16, 16, {}}};
    for (CursorPicture& cursor : cursors) {
        TestSupport::LoadPng(fs::path(CORVANE_BINARY_DIR) / "install/data/cursors" / (cursor.name + ".png"),
                             cursor.picture);
    }
    return cursors;
}

// The share of the cursor's opaque pixels that the screen shows with the picture's corner at
// (left, top).
double CursorCoverage(const TestSupport::Picture& screen, const TestSupport::Picture& cursor, int left, int top) {
    size_t opaque = 0, shown = 0;
    for (uint32_t row = 0; row < cursor.height; ++row) {
        for (uint32_t column = 0; column < cursor.width; ++column) {
            const uint32_t texel = cursor.pixels[row * cursor.width + column];
            if ((texel >> 24) != 0xFF) continue;
            ++opaque;
            const int x = left + static_cast<int>(column), y = top + static_cast<int>(row);
            if (x < 0 || y < 0 || x >= static_cast<int>(screen.width) || y >= static_cast<int>(screen.height)) continue;
            const uint32_t pixel = screen.pixels[static_cast<size_t>(y) * screen.width + static_cast<size_t>(x)];
            bool same = true;
            for (int shift = 0; shift < 24; shift += 8) {
                same &= std::abs(static_cast<int>((pixel >> shift) & 0xFF) -
                                 static_cast<int>((texel >> shift) & 0xFF)) <= 12;
            }
            shown += same ? 1 : 0;
        }
    }
    return opaque == 0 ? 0.0 : static_cast<double>(shown) / static_cast<double>(opaque);
}

// The name of the game's cursor drawn with its hot spot at the window pixel, within a
// pixel or two of rounding; empty when the screen shows none there.
std::string CursorAt(const TestSupport::Picture& screen, const std::vector<CursorPicture>& cursors, int x, int y) {
    constexpr int kSlack = 2;
    for (const CursorPicture& cursor : cursors) {
        for (int dy = -kSlack; dy <= kSlack; ++dy) {
            for (int dx = -kSlack; dx <= kSlack; ++dx) {
                if (CursorCoverage(screen, cursor.picture, x + cursor.offsetX + dx, y - cursor.offsetY + dy) >= 0.95) {
                    return cursor.name;
                }
            }
        }
    }
    return "";
}

// A part of the screen followed over captures: it shows its reviewed picture once two
// captures in a row agree (the part has settled) and match the picture.
class WatchedPart {
public:
    WatchedPart(const Area& area, std::string golden) : area_(area), golden_(std::move(golden)) {}

    // Takes the next capture; whether the part has settled on its picture.
    bool ShowsPictureIn(const TestSupport::Picture& screen) {
        TestSupport::Picture part = Crop(screen, area_);
        const bool settled = !part.pixels.empty() && part.pixels == last_.pixels;
        last_ = std::move(part);
        if (!settled) {
            problem_ = "the part for " + golden_ + " did not settle (two captures in a row differed)";
            return false;
        }
        problem_ = TestSupport::CompareWithGolden(kGoldenFolder / golden_, last_, 3);
        return problem_.empty();
    }
    // Why the last capture did not show the picture; empty when it did.
    const std::string& Problem() const { return problem_; }

private:
    Area area_;
    std::string golden_;
    TestSupport::Picture last_;
    std::string problem_ = "no capture taken";
};

// How long the program may take to end once its window is destroyed: its whole way out,
// saves included, takes a fraction of it.
constexpr int kEndSeconds = 10;

// The program in a real window, with every per-user folder in a folder of the test's, which
// a later run in the same folder finds as the player's.
class RealWindowRun {
public:
    RealWindowRun(const std::string& display, const fs::path& home)
        : display_(display), home_(home), cursors_(LoadCursorPictures()) {
        // Full screen, as a new player starts: the window covers the 1366 x 768 screen.
        fs::create_directories(home_ / "run");
        std::vector<std::string> environment = TestSupport::EnvironmentWith({
            {"XDG_DATA_HOME", (home_ / "data").string()},
            {"XDG_CONFIG_HOME", (home_ / "config").string()},
            {"XDG_CONFIG_DIRS", (home_ / "etc").string()},
            {"XDG_RUNTIME_DIR", (home_ / "run").string()},
            {"HOME", home_.string()},
            {"DISPLAY", display},
            {"SDL_VIDEODRIVER", "x11"},
            {"SDL_AUDIODRIVER", "dummy"},
            {"SDL_FRAMEBUFFER_ACCELERATION", "0"},
            // The X libraries SDL loads keep a few allocations to the end, which the leak
            // check would turn into exit code 1: the exit code is what is checked here.
            {"ASAN_OPTIONS", "detect_leaks=0:abort_on_error=0"},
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

    fs::path UserFolder() const { return home_ / "data" / "Brantwell Games" / "Quillmoor 5 CE" / "sample"; }

    // Polls for the program's visible window of the game's size (the window is made again
    // once the display mode is set); remembers its id.
    bool FindWindow() {
        return PollUntil(
            [&] {
                const auto found = TestSupport::RunOnDisplay(
                    display_, {"xdotool", "search", "--onlyvisible", "--pid", std::to_string(pid_)});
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
        const auto geometry = TestSupport::RunOnDisplay(display_, {"xdotool", "getwindowgeometry", window_});
        if (!geometry) return "";
        const size_t at = geometry->find("Geometry: ");
        return at == std::string::npos ? "" : geometry->substr(at + 10, geometry->find('\n', at) - at - 10);
    }

    // A click at a point of the game's 1366 x 768 units (y up). The screen has no window
    // manager: the window lies at the screen's corner and the keys go where the pointer is.
    // Each step waits for the frame that shows it: the pointer moves, and the button goes
    // down once the game has drawn its cursor there; over the plain pointer the game shows
    // the held button, and the button goes up once it has, and the click ends once the
    // game has drawn the release. Over other cursors the button is held for `holdSeconds`.
    // Whether the game drew every step it can show.
    bool Click(int x, int y, double holdSeconds = kHolds[0]) {
        const std::string cursor = PointAt(x, y);
        TestSupport::RunOnDisplay(display_, {"xdotool", "mousedown", "1"});
        bool drawn = !cursor.empty();
        if (cursor == kPlainCursor) {
            drawn = WaitForCursor(x, y, [](const std::string& shown) { return shown == kPressedCursor; });
        } else {
            TestSupport::RunOnDisplay(display_, {"xdotool", "sleep", std::to_string(holdSeconds)});
        }
        TestSupport::RunOnDisplay(display_, {"xdotool", "mouseup", "1"});
        if (cursor == kPlainCursor) {
            drawn &= WaitForCursor(x, y, [](const std::string& shown) { return shown != kPressedCursor; });
        }
        return drawn;
    }
    // Moves the pointer and waits for the frame that draws the game's cursor there; the
    // cursor's name, empty when none came.
    std::string PointAt(int x, int y) {
        Focus();
        MovePointer(x, y);
        std::string shown;
        WaitForCursor(x, y, [&](const std::string& name) {
            shown = name;
            return !name.empty();
        });
        return shown;
    }
    // Polls until the cursor the game draws at the point (its name, empty for none) passes
    // the check.
    bool WaitForCursor(int x, int y, const std::function<bool(const std::string&)>& check) {
        // Only the pixels round the pointer: a small capture is quick.
        constexpr int kReach = 48;
        const int left = std::max(0, x - kReach), top = std::max(0, kWindowHeight - y - kReach);
        const Area around{left, top, std::min(2 * kReach, kWindowWidth - left),
                          std::min(2 * kReach, kWindowHeight - top)};
        return PollUntil([&] { return check(CursorAt(Capture(around), cursors_, x - left, kWindowHeight - y - top)); },
                         kReactionSeconds);
    }
    // The screen has no window manager to give the window the keyboard focus when it is
    // clicked, and the program runs no frames without it: the pointer's moves do so here.
    void Focus() {
        if (!window_.empty()) TestSupport::RunOnDisplay(display_, {"xdotool", "windowfocus", window_});
    }
    // Without "--sync", which waits for a motion that never comes when the pointer is there.
    void MovePointer(int x, int y) {
        TestSupport::RunOnDisplay(display_,
                                  {"xdotool", "mousemove", std::to_string(x), std::to_string(kWindowHeight - y)});
    }
    // The game keeps one typed letter a frame: letters come further apart than a slow frame.
    void Type(const std::string& text, int delayMs) {
        TestSupport::RunOnDisplay(display_, {"xdotool", "type", "--delay", std::to_string(delayMs), text});
    }
    void Key(const std::string& key) {
        TestSupport::RunOnDisplay(display_, {"xdotool", "key", "--delay", "1000", key});
    }

    // The window as shown (it lies at the screen's corner).
    TestSupport::Picture Screen() const { return Capture({0, 0, kWindowWidth, kWindowHeight}); }
    // A part of the screen as shown; empty when the capture failed.
    TestSupport::Picture Capture(const Area& area) const {
        TestSupport::Picture picture;
        const fs::path file = home_ / "screen.png";
        const std::string geometry = std::to_string(area.width) + "x" + std::to_string(area.height) + "+" +
                                     std::to_string(area.x) + "+" + std::to_string(area.y);
        if (TestSupport::RunOnDisplay(
                display_, {"import", "-window", "root", "-crop", geometry, "+repage", "png32:" + file.string()})) {
            TestSupport::LoadPng(file, picture);
        }
        if (picture.width != static_cast<uint32_t>(area.width) ||
            picture.height != static_cast<uint32_t>(area.height)) {
            return {};
        }
        return picture;
    }
    // Polls until the part of the window has settled on the reviewed picture; the last
    // problem, empty when it did. `between` runs after each capture that did not show it.
    std::string WaitForArea(const Area& area, const std::string& golden, int seconds = kSettleSeconds,
                            const std::function<void()>& between = nullptr) {
        WatchedPart part(area, golden);
        PollUntil(
            [&] {
                if (part.ShowsPictureIn(Screen())) return true;
                if (between) between();
                return false;
            },
            seconds);
        return part.Problem();
    }
    // The part of the window captured until two captures in a row agree, or the last
    // capture when it never settles within the limit.
    TestSupport::Picture SettledArea(const Area& area) const {
        TestSupport::Picture last, part;
        PollUntil(
            [&] {
                part = Crop(Screen(), area);
                const bool settled = !part.pixels.empty() && part.pixels == last.pixels;
                last = part;
                return settled;
            },
            kSettleSeconds);
        return part;
    }

    // A click whose effect the screen shows: the click is given again only when the screen
    // has settled back on the picture from before a while after it. A screen on its way
    // (a fade, a loading screen) is watched until it settles. The last problem with the
    // picture after.
    std::string ClickUntil(int x, int y, const Area& before, const std::string& beforeGolden, const Area& after,
                           const std::string& afterGolden) {
        std::string problem;
        for (double hold : kHolds) {
            if (!Click(x, y, hold))
                return "the game did not draw the click at " + std::to_string(x) + ", " + std::to_string(y);
            MovePointer(kRestX, kRestY);
            WatchedPart afterPart(after, afterGolden), beforePart(before, beforeGolden);
            const auto missedFrom = std::chrono::steady_clock::now() + std::chrono::seconds(kEffectSeconds);
            bool missed = false;
            PollUntil(
                [&] {
                    const TestSupport::Picture screen = Screen();
                    if (afterPart.ShowsPictureIn(screen)) return true;
                    missed = beforePart.ShowsPictureIn(screen) && std::chrono::steady_clock::now() > missedFrom;
                    return missed;
                },
                kSettleSeconds);
            problem = afterPart.Problem();
            if (!missed) return problem;
        }
        return problem;
    }

    // Types into the focused edit box until the part of the screen showing it matches the
    // reviewed picture; a partly typed text is erased before the next try.
    std::string TypeUntil(const std::string& text, const Area& shown, const std::string& golden) {
        std::string problem;
        int delayMs = 300;
        for (size_t attempt = 0; attempt < std::size(kHolds); ++attempt, delayMs *= 3) {
            Type(text, delayMs);
            problem = WaitForArea(shown, golden, kEffectSeconds);
            if (problem.empty()) break;
            for (size_t letter = 0; letter < text.size() + 2; ++letter) Key("BackSpace");
        }
        return problem;
    }

    // Clicks a hidden object until the list shows it found (its title or the count
    // changes), then waits for the list to settle; clicks that come while an earlier find
    // still flies are ignored by the game, and given again.
    bool FindAt(int x, int y, const Area& list) {
        MovePointer(kRestX, kRestY);
        const TestSupport::Picture before = SettledArea(list);
        for (double hold : kHolds) {
            if (!Click(x, y, hold)) return false;
            MovePointer(kRestX, kRestY);
            if (PollUntil([&] { return Changed(before, Crop(Screen(), list)); }, kEffectSeconds)) {
                SettledArea(list);
                return true;
            }
        }
        return false;
    }

    // Gives the keyboard focus to the screen's root window, as when the player turns to
    // another program, and waits for the screen to show the pause that follows in a part of
    // it where nothing else moves.
    bool PauseByTakingTheFocusAway(const Area& still) {
        const auto root = TestSupport::RunOnDisplay(display_, {"xdotool", "search", "--maxdepth", "0", ""});
        if (!root || root->empty()) return false;
        return ShowsAChange(still, [&] {
            TestSupport::RunOnDisplay(display_, {"xdotool", "windowfocus", root->substr(0, root->find('\n'))});
        });
    }
    // ESCAPE, and the pause it brings shown.
    bool PauseByEscape(const Area& still) {
        return ShowsAChange(still, [&] { Key("Escape"); });
    }
    // Runs the action and waits for the part of the window to change from how it had settled
    // before (the pause window darkens the place under it).
    bool ShowsAChange(const Area& still, const std::function<void()>& action) {
        MovePointer(kRestX, kRestY);
        const TestSupport::Picture before = SettledArea(still);
        action();
        return PollUntil([&] { return Changed(before, Crop(Screen(), still)); }, kEffectSeconds);
    }

    // What `xdotool windowclose` does: another program destroys the window. Waits for the
    // program's end; its exit code, or -1 when it did not end within the seconds given.
    int DestroyWindowAndWait(int seconds) {
        TestSupport::RunOnDisplay(display_, {"xdotool", "windowclose", window_});
        int status = 0;
        const bool ended = PollUntil([&] { return waitpid(pid_, &status, WNOHANG) == pid_; }, seconds);
        if (!ended) return -1;
        pid_ = 0;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    bool Started() const { return pid_ > 0; }

private:
    std::string display_;
    fs::path home_;
    pid_t pid_ = 0;
    std::string window_;
    std::vector<CursorPicture> cursors_;
};

// Parts of the screens where nothing animates (the pointer rests outside them): the welcome
// window's upper part, the name typed into it (left of the blinking caret), the main menu's
// buttons, the difficulty window's question, and the place's lower right with the list, and the list itself.
constexpr Area kWelcomeTop{433, 234, 500, 120};
constexpr Area kWelcomeName{466, 356, 42, 30};
constexpr Area kMainMenu{710, 300, 240, 300};  // the right column, clear of the pointer
constexpr Area kDifficultyQuestion{540, 175, 290, 35};
constexpr Area kPlaceLowerRight{805, 440, 561, 328};
constexpr Area kList{885, 695, 300, 73};

// The sample's buttons and the first list's objects, in game units (y up).
struct Point {
    int x, y;
};
constexpr Point kBegin{683, 306}, kDifficulty{543, 316}, kCasual{683, 506}, kNewGame{543, 460};
constexpr Point kFirstList[] = {{960, 184}, {1214, 204}, {104, 214}, {764, 194}};

constexpr Point kContinue{543, 532};

// The found flags the place's variables hold in the profile saved in the folder.
std::vector<std::string> SavedFoundObjects(const fs::path& userFolder, const fs::path& logFolder) {
    GameRunTest::SavedProfiles saved(fs::path(CORVANE_BINARY_DIR) / "install", userFolder, logFolder);
    std::vector<std::string> found;
    if (TheGame::Profile* profile = saved.Current()) {
        for (const auto& [name, value] : profile->GetMainGameState().GetVariables().GetVariables()) {
            if (name.rfind("_collected-moor_gate-", 0) == 0 && value && *value == "1") found.push_back(name);
        }
    }
    return found;
}

TEST(RealWindow, AWindowDestroyedWhileThePlaceIsPausedEndsTheProgramWithThePlaceSaved) {
    for (const char* tool : {"Xvfb", "xdotool", "import"}) {
        if (!TestSupport::OnPath(tool)) GTEST_SKIP() << tool << " is not installed";
    }
    TestSupport::XServer server("1366x768x24");
    ASSERT_FALSE(server.Display().empty()) << "Xvfb did not start";
    TestSupport::TempDir home;
    const fs::path userFolder = home.Path() / "data" / "Brantwell Games" / "Quillmoor 5 CE" / "sample";
    {
        RealWindowRun run(server.Display(), home.Path());
        ASSERT_TRUE(run.Started());
        ASSERT_TRUE(run.FindWindow()) << "no window of 1366 x 768";

        // Clicks skip the logos; the menu opens on the welcome window.
        ASSERT_EQ(run.WaitForArea(kWelcomeTop, "real_window_welcome_top.png", 180, [&] { run.Click(40, 60); }), "");
        run.PointAt(kRestX, kRestY);
        ASSERT_EQ(run.TypeUntil("Pia", kWelcomeName, "real_window_welcome_name.png"), "");
        ASSERT_EQ(run.ClickUntil(kBegin.x, kBegin.y, kWelcomeTop, "real_window_welcome_top.png", kMainMenu,
                                 "real_window_main_menu.png"),
                  "");

        // Casual, then a new game: the loading screen, then the moor gate with its first list.
        ASSERT_EQ(run.ClickUntil(kDifficulty.x, kDifficulty.y, kMainMenu, "real_window_main_menu.png",
                                 kDifficultyQuestion, "real_window_difficulty.png"),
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
        EXPECT_EQ(run.WaitForArea(kList, "real_window_second_list.png"), "");

        // ESCAPE pauses the place; another program destroys the window.
        ASSERT_TRUE(run.PauseByEscape(kList)) << "no pause shown";
        EXPECT_EQ(run.DestroyWindowAndWait(kEndSeconds), 0);
    }
    EXPECT_EQ(SavedFoundObjects(userFolder, home.Path() / "checker").size(), 4u);

    // The next start goes on at the second list; the focus taken away pauses the place, and
    // another program destroys the window again.
    RealWindowRun again(server.Display(), home.Path());
    ASSERT_TRUE(again.Started());
    ASSERT_TRUE(again.FindWindow()) << "no window of 1366 x 768 at the next start";
    ASSERT_EQ(again.WaitForArea(kMainMenu, "real_window_main_menu.png", 180, [&] { again.Click(40, 60); }), "");
    ASSERT_EQ(again.ClickUntil(kContinue.x, kContinue.y, kMainMenu, "real_window_main_menu.png", kList,
                               "real_window_second_list.png"),
              "");
    ASSERT_TRUE(again.PauseByTakingTheFocusAway(kList)) << "no pause shown";
    EXPECT_EQ(again.DestroyWindowAndWait(kEndSeconds), 0);
    EXPECT_EQ(SavedFoundObjects(userFolder, home.Path() / "checker").size(), 4u);
}

}  // namespace
