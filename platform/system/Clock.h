#pragma once

#include <cstdint>

namespace Platform {

// A source of milliseconds. The engine reads the current clock; tests install a ManualClock.
class Clock {
public:
    virtual ~Clock() = default;
    // Milliseconds since an arbitrary start, as a 32-bit count that wraps.
    virtual uint32_t Milliseconds() = 0;
    // Lets `ms` milliseconds of this clock pass without using the processor. The system
    // clock sleeps; a clock that moves only when told to passes no time.
    virtual void Sleep(uint32_t ms);
};

// The clock the engine reads: the monotonic system clock unless one was installed.
Clock& CurrentClock();
// Installs a clock (not owned); null restores the system clock.
void SetCurrentClock(Clock* clock);
// Shorthand for CurrentClock().Milliseconds().
uint32_t ClockMilliseconds();

}  // namespace Platform
