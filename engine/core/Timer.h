#pragma once

#include <cstdint>

namespace CorvaneEngine {

// The engine's clock in milliseconds: the platform's monotonic clock (or the clock a test
// installed). Both kinds of timer read the same clock.
uint32_t GetClockMilliseconds(bool highResolution);

// A stopwatch of scaled seconds. Every update adds the real time since the previous one
// times the speed, but never more than 0.2 s at once: a longer gap counts as 1/30 s. A
// negative speed adds nothing. Every setter first brings the time up to date, so the time
// up to the change counts with the old setting.
struct Timer {
    bool paused = false;
    bool highResolution = true;
    float speed = 1.0f;
    uint32_t lastReading = 0;  // clock milliseconds at the previous update
    float time = 0.0f;         // accumulated seconds

    // Seconds added for a gap of that many clock milliseconds at that speed.
    static float ScaledSeconds(uint32_t milliseconds, float speed);

    void Update();
    float GetTime();
    void SetTime(float seconds);
    void SetSpeed(float newSpeed);
    void Pause();
    void Resume();
};

}  // namespace CorvaneEngine
