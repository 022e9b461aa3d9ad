/*
 * Keeps the current clock behind one pointer that is never null and starts at a clock over
 * CLOCK_MONOTONIC.
 */
#include "platform/system/Clock.h"

#include <cerrno>
#include <ctime>

namespace Platform {
namespace {

class MonotonicClock final : public Clock {
public:
    uint32_t Milliseconds() override {
        timespec now{};
        clock_gettime(CLOCK_MONOTONIC, &now);
        uint64_t ms = static_cast<uint64_t>(now.tv_sec) * 1000u + static_cast<uint64_t>(now.tv_nsec) / 1000000u;
        // Cutting to 32 bits makes the count start over after about 49.7 days.
        return static_cast<uint32_t>(ms);
    }

    void Sleep(uint32_t ms) override {
        timespec pause{static_cast<time_t>(ms / 1000u), static_cast<long>(ms % 1000u) * 1000000L};
        // nanosleep leaves the time still to go in pause, so an interrupted sleep goes on with the
        // rest.
        while (nanosleep(&pause, &pause) != 0 && errno == EINTR) {}
    }
};

MonotonicClock g_monotonic;
Clock* g_current = &g_monotonic;

}  // namespace

void Clock::Sleep(uint32_t) {}

Clock& CurrentClock() { return *g_current; }

void SetCurrentClock(Clock* clock) { g_current = clock != nullptr ? clock : &g_monotonic; }

uint32_t ClockMilliseconds() { return g_current->Milliseconds(); }

}  // namespace Platform
