#include "platform/system/Clock.h"

#include <ctime>

namespace Platform {
namespace {

class MonotonicClock final : public Clock {
public:
    uint32_t Milliseconds() override {
        timespec now{};
        clock_gettime(CLOCK_MONOTONIC, &now);
        uint64_t ms = static_cast<uint64_t>(now.tv_sec) * 1000u + static_cast<uint64_t>(now.tv_nsec) / 1000000u;
        return static_cast<uint32_t>(ms);
    }
};

MonotonicClock g_monotonic;
Clock* g_current = &g_monotonic;

}  // namespace

Clock& CurrentClock() { return *g_current; }

void SetCurrentClock(Clock* clock) { g_current = clock != nullptr ? clock : &g_monotonic; }

uint32_t ClockMilliseconds() { return g_current->Milliseconds(); }

}  // namespace Platform
