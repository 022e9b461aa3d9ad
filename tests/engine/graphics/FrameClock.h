#pragma once

// A manual clock and a timer manager for tests that advance animations by whole frames
// of a chosen length.
#include <cstdint>

#include "engine/core/TimerManager.h"
#include "platform/system/ManualClock.h"

namespace GraphicsTest {

class FrameClock {
public:
    FrameClock() {
        CorvaneEngine::TimerManager::Instance(new CorvaneEngine::TimerManager);
        Step(1);
    }
    ~FrameClock() { CorvaneEngine::TimerManager::Reset(); }
    FrameClock(const FrameClock&) = delete;
    FrameClock& operator=(const FrameClock&) = delete;

    // Ends a frame of that many milliseconds (at most 200: a longer frame counts as 1/30 s).
    void Step(uint32_t milliseconds) {
        clock_.Advance(milliseconds);
        CorvaneEngine::TimerManager::Instance()->Update();
    }

private:
    Platform::ManualClock clock_{1000};
    Platform::ScopedClock scope_{clock_};
};

}  // namespace GraphicsTest
