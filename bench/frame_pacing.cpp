// The processor share of the running game where presents return at once, with the
// presenter's pacing and without it. On SDL's dummy video driver, which has no GPU, the
// presenter copies frames into the window's surface, and presents return at once as they do
// on a virtual display or under some compositors:
//   BM_CpuShare/menu/paced, BM_CpuShare/menu/unpaced: one second of wall time on the main
//     menu (a first profile made through the welcome window), frames run back to back;
//   BM_CpuShare/place/paced, BM_CpuShare/place/unpaced: the same on the busy hidden-object
//     place of bench/BusyPlace.h.
// The real loader and game run on a copy of the bench build's install folder, in a window of
// the game's 1366 x 768 on a headless 1920 x 1080 desktop. The start-up and the walk to each
// screen run on a manual clock; the measured second runs on the system clock, whose sleeps
// are skipped for the unpaced runs. cpu_share is the process's processor time over the wall
// time (1.0 is a whole core), fps the frames shown per second. Goal: the paced main menu under
// a quarter of a core.
//   build/bench/bench/bench_frame_pacing
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>

#include "bench/ClockedSampleGame.h"
#include "platform/window/Window.h"

namespace {

using BenchSupport::Seconds;

constexpr uint32_t kFrameMs = 16;
constexpr double kGoalShare = 0.25;

class PacingWorld {
public:
    PacingWorld() {
        BenchSupport::PrepareBusyPlaceGame("corvane_bench_frame_pacing");
        game_.emplace(kFrameMs);
        game_->Driver().NameAFirstProfile();
        game_->Driver().Frames(60);
    }

    // Frames back to back for one second of wall time: the process's processor share and
    // the frames per second.
    std::pair<double, double> OneSecond(bool paced) {
        game_->Clock().RunOnSystemClock(paced);
        const double wallStart = Seconds(CLOCK_MONOTONIC);
        const double cpuStart = Seconds(CLOCK_PROCESS_CPUTIME_ID);
        int frames = 0;
        double wall = 0;
        do {
            game_->Game().Frame();
            ++frames;
            wall = Seconds(CLOCK_MONOTONIC) - wallStart;
        } while (wall < 1.0);
        const double cpu = Seconds(CLOCK_PROCESS_CPUTIME_ID) - cpuStart;
        game_->Clock().RunManually();
        return {cpu / wall, frames / wall};
    }

    void EnterThePlace() {
        if (inPlace_) return;
        game_->Driver().EnterTheBusyPlace();
        inPlace_ = true;
    }

private:
    std::optional<BenchSupport::ClockedSampleGame> game_;
    bool inPlace_ = false;
};

PacingWorld& World() {
    static PacingWorld* world = new PacingWorld;
    return *world;
}

void Measure(benchmark::State& state, bool place, bool paced) {
    PacingWorld& world = World();
    if (place) world.EnterThePlace();
    double share = 0, fps = 0;
    for (auto _ : state) std::tie(share, fps) = world.OneSecond(paced);
    state.counters["cpu_share"] = share;
    state.counters["fps"] = fps;
    if (!place && paced) state.SetLabel(share < kGoalShare ? "goal met (under 0.25)" : "goal missed (0.25)");
}

// The menu first: the place is entered from it and the game stays there.
BENCHMARK_CAPTURE(Measure, menu_paced, false, true)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Measure, menu_unpaced, false, false)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Measure, place_paced, true, true)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Measure, place_unpaced, true, false)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
