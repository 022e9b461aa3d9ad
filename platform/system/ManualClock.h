#pragma once

#include "platform/system/Clock.h"

namespace Platform {

// A clock that moves only when told to, for repeatable tests. With an automatic step,
// every reading also advances it, so code that waits on the clock still finishes.
class ManualClock final : public Clock {
public:
    explicit ManualClock(uint32_t start = 0) : now_(start) {}

    uint32_t Milliseconds() override {
        uint32_t reading = now_;
        now_ += autoStep_;
        return reading;
    }

    // Time passes only when the test moves it: a sleep is only counted.
    void Sleep(uint32_t ms) override { slept_ += ms; }
    uint64_t SleptMilliseconds() const { return slept_; }

    void Advance(uint32_t ms) { now_ += ms; }
    void Set(uint32_t ms) { now_ = ms; }
    void SetAutoStep(uint32_t msPerReading) { autoStep_ = msPerReading; }
    uint32_t Peek() const { return now_; }

private:
    uint32_t now_;
    uint32_t autoStep_ = 0;
    uint64_t slept_ = 0;
};

// Installs a clock for the lifetime of the object and restores the previous one.
class ScopedClock {
public:
    explicit ScopedClock(Clock& clock) : previous_(&CurrentClock()) { SetCurrentClock(&clock); }
    ~ScopedClock() { SetCurrentClock(previous_); }
    ScopedClock(const ScopedClock&) = delete;
    ScopedClock& operator=(const ScopedClock&) = delete;

private:
    Clock* previous_;
};

}  // namespace Platform
