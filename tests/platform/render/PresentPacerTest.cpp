#include "platform/render/PresentPacer.h"
#include "platform/render/RenderAdapter.h"
#include "platform/render/RenderDevice.h"
#include "platform/system/ManualClock.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <vector>

namespace {

using Platform::PresentPacer;

// The waits a pacer asks for after presents that return at these clock readings.
std::vector<uint32_t> Waits(PresentPacer& pacer, const std::vector<uint32_t>& readings) {
    std::vector<uint32_t> waits;
    for (uint32_t reading : readings) waits.push_back(pacer.WaitAfterPresent(reading));
    return waits;
}

TEST(PresentPacer, FramesFasterThanTheDisplaySleepUntilItsNextRefresh) {
    const struct {
        const char* what;
        int refreshRate;
        std::vector<uint32_t> readings;  // when each present returned, already after the previous wait
        std::vector<uint32_t> waits;
    } cases[] = {
        // 2 ms frames at 60 Hz: each frame waits for the refresh 16.67 ms after the previous
        // one; the fractions add up, so the refreshes fall at 1016.67, 1033.33 and 1050.
        {"quick frames", 60, {1000, 1002, 1019, 1036, 1052}, {0, 15, 15, 14, 15}},
        {"unknown rate counts as 60 Hz", 0, {0, 2, 19}, {0, 15, 15}},
        {"a negative rate too", -5, {0, 2, 19}, {0, 15, 15}},
        {"144 Hz", 144, {0, 1, 8, 15}, {0, 6, 6, 6}},
        // A present that waited for the vertical blank returns about one refresh after the
        // previous one: no sleep on top of it.
        {"presents that wait for the vertical blank", 60, {0, 17, 33, 50, 67, 83}, {0, 0, 0, 0, 0, 0}},
        // A slow frame is not made up for: the next one is paced from its end.
        {"a late frame", 60, {0, 2, 20, 60, 62}, {0, 15, 14, 0, 15}},
        // The clock's 32 bits wrap between two frames: the same waits as from 0.
        {"the clock wraps", 60, {0xFFFFFFF0u, 0xFFFFFFF2u, 0x00000003u}, {0, 15, 15}},
        {"the same frames from 0", 60, {0, 2, 19}, {0, 15, 15}},
        // A clock that passes no time during the sleep: the wait stays one refresh.
        {"a clock that stands still", 60, {500, 500, 500, 500}, {0, 17, 17, 17}},
    };
    for (const auto& c : cases) {
        PresentPacer pacer(c.refreshRate);
        EXPECT_EQ(Waits(pacer, c.readings), c.waits) << c.what;
    }
}

// The device presenting to a window of SDL's dummy driver, whose presents return at once,
// sleeps on the current clock between frames that come faster than the display refreshes.
TEST(PresentPacer, TheDeviceSleepsBetweenQuickFramesOnTheCurrentClock) {
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
    SDL_Window* window = SDL_CreateWindow("paced", 0, 0, 40, 30, SDL_WINDOW_HIDDEN);
    ASSERT_NE(window, nullptr) << SDL_GetError();
    {
        Platform::ManualClock clock(1000);
        Platform::ScopedClock scoped(clock);
        std::unique_ptr<Platform::RenderDevice> device;
        ASSERT_EQ(Platform::RenderAdapter().CreateDevice(window, Platform::VertexProcessing::Hardware,
                                                         Platform::PresentParameters{}, device),
                  Platform::RenderResult::Ok);
        SDL_DisplayMode mode{};
        ASSERT_EQ(SDL_GetWindowDisplayMode(window, &mode), 0) << SDL_GetError();
        const double period = 1000.0 / (mode.refresh_rate > 0 ? mode.refresh_rate : 60);

        // Frames of 3 ms: each sleeps for the rest of the refresh.
        ASSERT_EQ(device->Present(), Platform::RenderResult::Ok);
        for (int frame = 0; frame < 10; ++frame) {
            const uint64_t sleptBefore = clock.SleptMilliseconds();
            clock.Advance(3);
            ASSERT_EQ(device->Present(), Platform::RenderResult::Ok);
            const auto wait = static_cast<double>(clock.SleptMilliseconds() - sleptBefore);
            EXPECT_GE(wait, period - 3 - 1) << frame;
            EXPECT_LE(wait, period - 3 + 1) << frame;
            clock.Advance(static_cast<uint32_t>(wait));  // the sleep passes
        }
        // Frames that take a refresh or more get no sleep.
        const uint64_t slept = clock.SleptMilliseconds();
        for (int frame = 0; frame < 5; ++frame) {
            clock.Advance(static_cast<uint32_t>(period) + 2);
            ASSERT_EQ(device->Present(), Platform::RenderResult::Ok);
        }
        EXPECT_EQ(clock.SleptMilliseconds(), slept);
    }
    SDL_DestroyWindow(window);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

}  // namespace
