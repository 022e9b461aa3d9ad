// The processor share of the whole game process on an X display without a GPU, such as a
// virtual one (Xvfb): the frames as the game shows them there, paced on the system clock.
//   BM_ProcessShare/welcome: the welcome window over the main menu, where a first profile is
//     named;
//   BM_ProcessShare/menu: the main menu, once the profile is named;
//   BM_ProcessShare/place: the busy hidden-object place of bench/BusyPlace.h.
// Each runs ten seconds of wall time. The real loader and game run on a copy of the bench
// build's install folder on SDL's X11 video driver and dummy audio driver, in a window of the
// game's 1366 x 768; with PRESENT_SHARE_FULL_SCREEN=1 the game runs full screen, so the frame
// is stretched to the whole display. The walk to each screen runs on a manual clock.
// cpu_share is the process's processor time, all its threads together, over the wall time
// (1.0 is a whole core); game_thread_share the part of the thread that runs the game; fps the
// frames shown per second. Goal: the welcome window at most half a core. With
// PRESENT_SHARE_SCREENS=FOLDER the display is photographed (ImageMagick's import) after each
// run, as FOLDER/<name>.png. Run it pinned to one core, on a display of its own:
//   Xvfb :99 -screen 0 1366x768x24 &
//   DISPLAY=:99 taskset -c 3 build/bench/bench/bench_present_share
#include <benchmark/benchmark.h>

#include <spawn.h>
#include <sys/wait.h>

#include <cstdlib>
#include <ctime>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "bench/ClockedSampleGame.h"

extern char** environ;

namespace {

using BenchSupport::Seconds;

constexpr uint32_t kFrameMs = 16;
constexpr double kMeasuredSeconds = 10.0;
constexpr double kGoalShare = 0.5;

enum class Screen { Welcome, Menu, Place };

struct Share {
    double process = 0, gameThread = 0, fps = 0;
};

// Photographs the whole display into the file (best effort: a bench aid).
void Photograph(const std::string& file) {
    std::vector<std::string> args{"import", "-window", "root", file};
    std::vector<char*> argv;
    for (std::string& arg : args) argv.push_back(arg.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    if (posix_spawnp(&pid, "import", nullptr, nullptr, argv.data(), environ) == 0) waitpid(pid, nullptr, 0);
}

class ShareWorld {
public:
    ShareWorld() {
        BenchSupport::PrepareBusyPlaceGame("corvane_bench_present_share");
        setenv("SDL_VIDEODRIVER", "x11", 1);
        if (const char* full = getenv("PRESENT_SHARE_FULL_SCREEN"); full != nullptr && std::string(full) == "1") {
            const std::string user = std::string(getenv("XDG_DATA_HOME")) + "/Brantwell Games/Quillmoor 5 CE/sample";
            std::ofstream(user + "/Quillmoor 5 CE.ini") << "v_fullscreen 1\r\n";
        }
        game_.emplace(kFrameMs);
        game_->Driver().SkipToTheWelcomeWindow();
    }

    void GoTo(Screen screen) {
        if (screen != Screen::Welcome && !named_) {
            game_->Driver().NameTheProfile();
            game_->Driver().Frames(60);
            named_ = true;
        }
        if (screen == Screen::Place && !inPlace_) {
            game_->Driver().EnterTheBusyPlace();
            inPlace_ = true;
        }
    }

    // Frames for the measured time on the system clock, paced as the game paces them.
    Share Run() {
        game_->Clock().RunOnSystemClock(true);
        const double wallStart = Seconds(CLOCK_MONOTONIC);
        const double processStart = Seconds(CLOCK_PROCESS_CPUTIME_ID);
        const double threadStart = Seconds(CLOCK_THREAD_CPUTIME_ID);
        int frames = 0;
        double wall = 0;
        do {
            game_->Game().Frame();
            ++frames;
            wall = Seconds(CLOCK_MONOTONIC) - wallStart;
        } while (wall < kMeasuredSeconds);
        Share share;
        share.process = (Seconds(CLOCK_PROCESS_CPUTIME_ID) - processStart) / wall;
        share.gameThread = (Seconds(CLOCK_THREAD_CPUTIME_ID) - threadStart) / wall;
        share.fps = frames / wall;
        game_->Clock().RunManually();
        return share;
    }

private:
    std::optional<BenchSupport::ClockedSampleGame> game_;
    bool named_ = false;
    bool inPlace_ = false;
};

ShareWorld& World() {
    static ShareWorld* world = new ShareWorld;
    return *world;
}

void ProcessShare(benchmark::State& state, Screen screen, const char* name) {
    if (getenv("DISPLAY") == nullptr) {
        state.SkipWithError("needs an X display: DISPLAY=:99 with Xvfb :99 -screen 0 1366x768x24");
        for (auto _ : state) {}
        return;
    }
    ShareWorld& world = World();
    world.GoTo(screen);
    Share share;
    for (auto _ : state) share = world.Run();
    state.counters["cpu_share"] = share.process;
    state.counters["game_thread_share"] = share.gameThread;
    state.counters["fps"] = share.fps;
    if (screen == Screen::Welcome) {
        state.SetLabel(share.process <= kGoalShare ? "goal met (at most 0.5)" : "goal missed (0.5)");
    }
    if (const char* folder = getenv("PRESENT_SHARE_SCREENS")) Photograph(std::string(folder) + "/" + name + ".png");
}

// In the order a player meets them: the game stays on the last screen.
BENCHMARK_CAPTURE(ProcessShare, welcome, Screen::Welcome, "welcome")->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(ProcessShare, menu, Screen::Menu, "menu")->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(ProcessShare, place, Screen::Place, "place")->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
