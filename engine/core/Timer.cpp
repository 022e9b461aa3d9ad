/*
 * Turns differences between clock readings into a running total of scaled seconds. There is no
 * background tick: time moves on when Update runs, either directly or through GetTime and the
 * setters.
 */
#include "engine/core/Timer.h"

#include "platform/system/Clock.h"

namespace CorvaneEngine {

uint32_t GetClockMilliseconds(bool /*highResolution*/) { return Platform::ClockMilliseconds(); }

float Timer::ScaledSeconds(uint32_t milliseconds, float speed) {
    float seconds = static_cast<float>(static_cast<double>(milliseconds) * speed * 0.001);
    // Both limits act on the scaled value: 150 ms at speed 2 gives 0.3, which is over 0.2 and
    // counts as 1/30.
    if (seconds < 0.0f) return 0.0f;
    if (seconds > 0.2f) return 1.0f / 30.0f;
    return seconds;
}

void Timer::Update() {
    uint32_t now = GetClockMilliseconds(highResolution);
    uint32_t last = lastReading;
    // Stored while paused too, so the paused stretch is not added after Resume.
    lastReading = now;
    if (last > now) last = now;  // the clock went back or wrapped: count nothing
    if (!paused) time += ScaledSeconds(now - last, speed);
}

float Timer::GetTime() {
    Update();
    return time;
}

void Timer::SetTime(float seconds) {
    Update();
    time = seconds;
}

void Timer::SetSpeed(float newSpeed) {
    Update();
    speed = newSpeed;
}

void Timer::Pause() {
    if (paused) return;
    Update();
    paused = true;
}

void Timer::Resume() {
    if (!paused) return;
    Update();
    paused = false;
}

}  // namespace CorvaneEngine
