#include "tests/game/RealWindowRun.h"

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <sstream>
#include <thread>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include "game/shell/Profile.h"
#include "quest/saves/ProfileGameState.h"
#include "scene/SceneVariableManager.h"
#include "tests/game/SavedProfiles.h"
#include "tests/support/ChildEnvironment.h"
#include "tests/support/TempDir.h"
#include "tests/support/XServer.h"

namespace RealWindowTest {
namespace {

const fs::path kGoldenFolder = fs::path(CORVANE_SOURCE_DIR) / "tests/game/data";

// "default" is the plain pointer, "click" the same pointer while the left button is held.
constexpr const char* kPlainCursor = "default";
constexpr const char* kPressedCursor = "click";

// The game's cursors with their offsets, as data\cursors\cursors.xml gives them.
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

// The runs alive now; a test failure prints the report of each.
std::vector<const RealWindowRun*>& LiveRuns() {
    static std::vector<const RealWindowRun*> runs;
    return runs;
}

class FailureReporter : public testing::EmptyTestEventListener {
    void OnTestPartResult(const testing::TestPartResult& result) override {
        if (!result.failed()) return;
        for (const RealWindowRun* run : LiveRuns()) std::printf("%s\n", run->Report().c_str());
        std::fflush(stdout);
    }
};

void ReportOnFailures(const RealWindowRun& run) {
    // The test program's listeners own the reporter.
    static const bool added = (testing::UnitTest::GetInstance()->listeners().Append(new FailureReporter), true);
    (void)added;
    LiveRuns().push_back(&run);
}

void StopReportingOnFailures(const RealWindowRun& run) {
    auto& runs = LiveRuns();
    runs.erase(std::remove(runs.begin(), runs.end(), &run), runs.end());
}

}  // namespace

std::string MissingTool() {
    for (const char* tool : {"Xvfb", "xdotool", "import"}) {
        if (!TestSupport::OnPath(tool)) return tool;
    }
    return "";
}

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

std::vector<std::string> SavedFoundObjects(const fs::path& userFolder, const fs::path& logFolder) {
    GameRunTest::SavedProfiles saved(fs::path(CORVANE_BINARY_DIR) / "install", userFolder, logFolder);
    std::vector<std::string> found;
    if (TheGame::Profile* profile = saved.Current()) {
        for (const auto& [name, value] : profile->GetMainGameState().GetVariables().GetVariables()) {
            if (name.rfind("_collected-moor_gate-", 0) == 0 && value && value->value == "1") found.push_back(name);
        }
    }
    return found;
}

RealWindowRun::RealWindowRun(const std::string& display, const fs::path& home,
                             const std::map<std::string, std::string>& added)
    : display_(display), home_(home), cursors_(LoadCursorPictures()) {
    // Full screen, as a new player starts: the window covers the 1366 x 768 screen.
    fs::create_directories(home_ / "run");
    std::map<std::string, std::string> variables{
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
    };
    for (const auto& [name, value] : added) variables[name] = value;
    std::vector<std::string> environment = TestSupport::EnvironmentWith(variables);
    std::vector<char*> envp = TestSupport::SpawnPointers(environment);
    std::vector<std::string> args{CORVANE_BINARY_DIR "/install/quillmoor"};
    std::vector<char*> argv = TestSupport::SpawnPointers(args);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, StandardErrorFile().c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0644);
    if (posix_spawn(&pid_, args[0].c_str(), &actions, nullptr, argv.data(), envp.data()) != 0) pid_ = 0;
    posix_spawn_file_actions_destroy(&actions);
    startedPid_ = pid_;
    ReportOnFailures(*this);
}

RealWindowRun::~RealWindowRun() {
    StopReportingOnFailures(*this);
    if (pid_ > 0) {
        kill(pid_, SIGKILL);
        waitpid(pid_, nullptr, 0);
    }
}

fs::path RealWindowRun::UserFolder() const { return home_ / "data" / "Brantwell Games" / "Quillmoor 5 CE" / "sample"; }

std::string RealWindowRun::StandardError() const { return TestSupport::ReadFileBytes(StandardErrorFile()); }

std::string RealWindowRun::Report() const {
    const std::string standardError = StandardError();
    return "The program in " + home_.string() + " " + State() + "\n" + DescribeWindows() +
           "Its standard error:" + (standardError.empty() ? " (empty)\n" : "\n" + standardError) + LogTail();
}

// Whether the program runs, in which state the kernel holds it and what it waits in, or
// how it ended.
std::string RealWindowRun::State() const {
    const std::string who = "(pid " + std::to_string(startedPid_) + ")";
    if (startedPid_ <= 0) return "did not start";
    if (end_) return who + " ended: " + end_->Describe();
    // Not reaped: the test can still wait for its end.
    siginfo_t info{};
    if (waitid(P_PID, static_cast<id_t>(pid_), &info, WEXITED | WNOHANG | WNOWAIT) != 0) return who + " is gone";
    if (info.si_pid != 0) {
        return who + " ended: " + (info.si_code == CLD_EXITED ? "exit " : "signal ") + std::to_string(info.si_status);
    }
    const std::string proc = "/proc/" + std::to_string(pid_);
    const std::string stat = TestSupport::ReadFileBytes(proc + "/stat");
    const size_t name = stat.rfind(')');
    const std::string state = name == std::string::npos ? "?" : stat.substr(name + 2, 1);
    const std::string waitingIn = TestSupport::ReadFileBytes(proc + "/wchan");
    const bool waits = !waitingIn.empty() && waitingIn != "0";
    return who + " runs (state " + state + (waits ? ", waiting in " + waitingIn : "") + ")";
}

// The windows with the program's process id, their sizes and whether they are shown.
std::string RealWindowRun::DescribeWindows() const {
    if (end_ || startedPid_ <= 0) return "";
    const std::string pid = std::to_string(startedPid_);
    const auto all = TestSupport::RunOnDisplay(display_, {"xdotool", "search", "--pid", pid});
    const std::string shown =
        TestSupport::RunOnDisplay(display_, {"xdotool", "search", "--onlyvisible", "--pid", pid}).value_or("");
    std::string text;
    std::istringstream ids(all.value_or(""));
    for (std::string id; std::getline(ids, id);) {
        const bool visible = ("\n" + shown).find("\n" + id + "\n") != std::string::npos;
        text += "  window " + id + ": " + WindowSize(id) + (visible ? ", shown" : ", not shown") + "\n";
    }
    return text.empty() ? "It has no window on " + display_ + ".\n" : "Its windows on " + display_ + ":\n" + text;
}

// The last lines of the program's log as text: the log is one line of HTML.
std::string RealWindowRun::LogTail() const {
    constexpr size_t kLines = 30;
    const fs::path log = UserFolder() / "Quillmoor 5 CE.html";
    const std::string page = TestSupport::ReadFileBytes(log);
    if (page.empty()) return "Its log " + log.string() + " is empty or missing.\n";
    std::string text;
    for (size_t at = 0; at < page.size();) {
        if (page.compare(at, 4, "<BR>") == 0) {
            text += '\n';
            at += 4;
        } else if (page[at] == '<') {
            const size_t close = page.find('>', at);
            at = close == std::string::npos ? page.size() : close + 1;
        } else {
            text += page[at++];
        }
    }
    for (const auto& [entity, character] : {std::pair{"&lt;", "<"}, {"&gt;", ">"}, {"&amp;", "&"}}) {
        for (size_t at = 0; (at = text.find(entity, at)) != std::string::npos; ++at) {
            text.replace(at, std::string(entity).size(), character);
        }
    }
    size_t start = text.size();
    for (size_t lines = 0; start > 0; --start) {
        if (text[start - 1] == '\n' && ++lines > kLines) break;
    }
    return "The end of its log " + log.string() + ":\n" + text.substr(start) + "\n";
}

bool RealWindowRun::FindWindow() {
    bool ended = false;
    return PollUntil(
               [&] {
                   ended = !Running();
                   return ended || FindShownWindow();
               },
               120) &&
           !ended;
}

// Looked at without reaping it, so that the test can still wait for its end.
bool RealWindowRun::Running() const {
    siginfo_t info{};
    return pid_ > 0 && waitid(P_PID, static_cast<id_t>(pid_), &info, WEXITED | WNOHANG | WNOWAIT) == 0 &&
           info.si_pid == 0;
}

// The program makes its window again when the display mode is set: a window of the game's size
// found while it starts may be replaced by the one it plays in.
bool RealWindowRun::FindShownWindow() {
    const auto found =
        TestSupport::RunOnDisplay(display_, {"xdotool", "search", "--onlyvisible", "--pid", std::to_string(pid_)});
    std::istringstream ids(found.value_or(""));
    for (std::string id; std::getline(ids, id);) {
        if (WindowSize(id) != "1366x768") continue;
        window_ = id;
        return true;
    }
    return false;
}

std::string RealWindowRun::WindowSize(const std::string& window) const {
    const auto geometry = TestSupport::RunOnDisplay(display_, {"xdotool", "getwindowgeometry", window});
    if (!geometry) return "";
    const size_t at = geometry->find("Geometry: ");
    return at == std::string::npos ? "" : geometry->substr(at + 10, geometry->find('\n', at) - at - 10);
}

bool RealWindowRun::Click(int x, int y, double holdSeconds) {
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

std::string RealWindowRun::PointAt(int x, int y) {
    Focus();
    MovePointer(x, y);
    std::string shown;
    WaitForCursor(x, y, [&](const std::string& name) {
        shown = name;
        return !name.empty();
    });
    return shown;
}

// Polls until the cursor the game draws at the point (its name, empty for none) passes the
// check.
bool RealWindowRun::WaitForCursor(int x, int y, const std::function<bool(const std::string&)>& check) {
    // Only the pixels round the pointer: a small capture is quick.
    constexpr int kReach = 48;
    const int left = std::max(0, x - kReach), top = std::max(0, kWindowHeight - y - kReach);
    const Area around{left, top, std::min(2 * kReach, kWindowWidth - left), std::min(2 * kReach, kWindowHeight - top)};
    return PollUntil([&] { return check(CursorAt(Capture(around), cursors_, x - left, kWindowHeight - y - top)); },
                     kReactionSeconds);
}

// The screen has no window manager to give the window the keyboard focus when it is
// clicked, and the program runs no frames without it: the pointer's moves do so here.
void RealWindowRun::Focus() {
    if (!window_.empty()) TestSupport::RunOnDisplay(display_, {"xdotool", "windowfocus", window_});
}

void RealWindowRun::MovePointer(int x, int y) {
    TestSupport::RunOnDisplay(display_, {"xdotool", "mousemove", std::to_string(x), std::to_string(kWindowHeight - y)});
}

void RealWindowRun::Type(const std::string& text, int delayMs) {
    TestSupport::RunOnDisplay(display_, {"xdotool", "type", "--delay", std::to_string(delayMs), text});
}

void RealWindowRun::Key(const std::string& key) {
    TestSupport::RunOnDisplay(display_, {"xdotool", "key", "--delay", "1000", key});
}

TestSupport::Picture RealWindowRun::Screen() const { return Capture({0, 0, kWindowWidth, kWindowHeight}); }

TestSupport::Picture RealWindowRun::Capture(const Area& area) const {
    TestSupport::Picture picture;
    const fs::path file = home_ / "screen.png";
    const std::string geometry = std::to_string(area.width) + "x" + std::to_string(area.height) + "+" +
                                 std::to_string(area.x) + "+" + std::to_string(area.y);
    if (TestSupport::RunOnDisplay(
            display_, {"import", "-window", "root", "-crop", geometry, "+repage", "png32:" + file.string()})) {
        TestSupport::LoadPng(file, picture);
    }
    if (picture.width != static_cast<uint32_t>(area.width) || picture.height != static_cast<uint32_t>(area.height)) {
        return {};
    }
    return picture;
}

std::string RealWindowRun::WaitForArea(const Area& area, const std::string& golden, int seconds,
                                       const std::function<void()>& between) {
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

TestSupport::Picture RealWindowRun::SettledArea(const Area& area) const {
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

std::string RealWindowRun::ClickUntil(int x, int y, const Area& before, const std::string& beforeGolden,
                                      const Area& after, const std::string& afterGolden) {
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

std::string RealWindowRun::TypeUntil(const std::string& text, const Area& shown, const std::string& golden) {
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

bool RealWindowRun::FindAt(int x, int y, const Area& list) {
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

bool RealWindowRun::PauseByTakingTheFocusAway(const Area& still) {
    const auto root = TestSupport::RunOnDisplay(display_, {"xdotool", "search", "--maxdepth", "0", ""});
    if (!root || root->empty()) return false;
    return ShowsAChange(still, [&] {
        TestSupport::RunOnDisplay(display_, {"xdotool", "windowfocus", root->substr(0, root->find('\n'))});
    });
}

bool RealWindowRun::PauseByEscape(const Area& still) {
    return ShowsAChange(still, [&] { Key("Escape"); });
}

// Runs the action and waits for the part of the window to change from how it had settled
// before (the pause window darkens the place under it).
bool RealWindowRun::ShowsAChange(const Area& still, const std::function<void()>& action) {
    // The window the game plays in, for what the test does to it after the pause.
    FindShownWindow();
    MovePointer(kRestX, kRestY);
    const TestSupport::Picture before = SettledArea(still);
    action();
    return PollUntil([&] { return Changed(before, Crop(Screen(), still)); }, kEffectSeconds);
}

bool RealWindowRun::Signal(int signal) { return pid_ > 0 && kill(pid_, signal) == 0; }

bool RealWindowRun::DestroyWindow() {
    return TestSupport::RunOnDisplay(display_, {"xdotool", "windowclose", window_}).has_value();
}

TestSupport::ChildEnd RealWindowRun::WaitForEnd(int seconds) {
    if (pid_ <= 0) return {};
    const TestSupport::ChildEnd end = TestSupport::WaitForChild(pid_, seconds);
    pid_ = 0;
    end_ = end;
    return end;
}

TestSupport::ChildEnd RealWindowRun::SignalUntilEnd(int signal, std::chrono::milliseconds interval, int seconds) {
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    // Looked at without reaping it: the signal goes to the program, never to a process that
    // took its number after it.
    while (Running() && std::chrono::steady_clock::now() < limit) {
        kill(pid_, signal);
        std::this_thread::sleep_for(interval);
    }
    const auto left = std::chrono::duration_cast<std::chrono::seconds>(limit - std::chrono::steady_clock::now());
    return WaitForEnd(std::max<int>(1, static_cast<int>(left.count())));
}

int RealWindowRun::DestroyWindowAndWait(int seconds) {
    DestroyWindow();
    const TestSupport::ChildEnd end = WaitForEnd(seconds);
    return end.exited ? end.code : -1;
}

namespace {

// The steps from the welcome window into the moor gate: a button, and the part of the
// screen that shows the click's effect with its reviewed picture.
struct Step {
    Point button;
    Area after;
    const char* golden;
};
constexpr Step kIntoTheMoorGate[] = {
    {kBegin, kMainMenu, "real_window_main_menu.png"},
    {kDifficulty, kDifficultyQuestion, "real_window_difficulty.png"},
    {kCasual, kMainMenu, "real_window_main_menu.png"},
    {kNewGame, kPlaceLowerRight, "real_window_moor_gate.png"},
};

}  // namespace

std::string EnterTheMoorGateAsANewPlayer(RealWindowRun& run) {
    std::string problem = run.WaitForArea(kWelcomeTop, "real_window_welcome_top.png", 180, [&] { run.Click(40, 60); });
    if (!problem.empty()) return problem;
    run.PointAt(kRestX, kRestY);
    problem = run.TypeUntil("Pia", kWelcomeName, "real_window_welcome_name.png");
    if (!problem.empty()) return problem;
    Step before{{}, kWelcomeTop, "real_window_welcome_top.png"};
    for (const Step& step : kIntoTheMoorGate) {
        problem = run.ClickUntil(step.button.x, step.button.y, before.after, before.golden, step.after, step.golden);
        if (!problem.empty()) return problem;
        before = step;
    }
    return "";
}

std::string ContinueInTheMoorGate(RealWindowRun& run) {
    const std::string problem =
        run.WaitForArea(kMainMenu, "real_window_main_menu.png", 180, [&] { run.Click(40, 60); });
    if (!problem.empty()) return problem;
    return run.ClickUntil(kContinue.x, kContinue.y, kMainMenu, "real_window_main_menu.png", kHintButton,
                          "real_window_hint_button.png");
}

}  // namespace RealWindowTest
