#pragma once

// A manual clock while a benchmark walks the game to a screen; then the system clock, read
// from where the manual one stood, with its sleeps taken or skipped.
#include <cstdint>
#include <ctime>

#include "platform/system/Clock.h"

namespace BenchSupport {

inline double Seconds(clockid_t clock) {
    timespec now{};
    clock_gettime(clock, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

class SwitchableClock final : public Platform::Clock {
public:
    uint32_t Milliseconds() override {
        if (manual_) return now_++;
        return static_cast<uint32_t>(SystemMilliseconds() - offset_);
    }
    void Sleep(uint32_t ms) override {
        if (manual_ || !sleeps_) return;
        timespec pause{static_cast<time_t>(ms / 1000u), static_cast<long>(ms % 1000u) * 1000000L};
        nanosleep(&pause, nullptr);
    }
    void Advance(uint32_t ms) { now_ += ms; }
    void RunOnSystemClock(bool sleeps) {
        manual_ = false;
        sleeps_ = sleeps;
        offset_ = SystemMilliseconds() - now_;
    }
    void RunManually() {
        now_ = Milliseconds();
        manual_ = true;
    }

private:
    static uint64_t SystemMilliseconds() { return static_cast<uint64_t>(Seconds(CLOCK_MONOTONIC) * 1000.0); }

    bool manual_ = true;
    bool sleeps_ = true;
    uint32_t now_ = 1000;
    uint64_t offset_ = 0;
};

}  // namespace BenchSupport
