/*
 * Creates and deletes timers and measures each frame from the main timer's clock readings. Update
 * spins until the reading changes, then derives the frame time and the frame rate from that one
 * difference.
 */
#include "engine/core/TimerManager.h"

namespace CorvaneEngine {

TimerManager::TimerManager() {
    mainTimer_ = CreateTimer(true, 0.0f);
    previousFrameReading_ = mainTimer_->lastReading;
}

TimerManager::~TimerManager() {
    for (Timer* timer : timers_) delete timer;
}

Timer* TimerManager::CreateTimer(bool highResolution, float startTime) {
    Timer* timer = new Timer;
    timer->highResolution = highResolution;
    timer->lastReading = GetClockMilliseconds(highResolution);
    timer->Update();
    timer->SetTime(startTime);
    timer->SetSpeed(defaultSpeed_);
    timers_.insert(timer);
    return timer;
}

void TimerManager::DestroyTimer(Timer* timer) {
    if (timers_.erase(timer) != 0) delete timer;
}

void TimerManager::Update() {
    uint32_t elapsed;
    do {  // a busy wait: the frame rate never exceeds 1000 per second
        mainTimer_->Update();
        // Unsigned subtraction stays right over a wrap: from 4294967295 to 2 is 3 ms. A reading
        // that went slightly back gives a huge gap, which ends the wait and at speed 1 counts as
        // 1/30 s.
        elapsed = mainTimer_->lastReading - previousFrameReading_;
    } while (elapsed < 1);

    frameTime_ = mainTimer_->paused ? 0.0f : Timer::ScaledSeconds(elapsed, mainTimer_->speed);
    previousFrameReading_ = mainTimer_->lastReading;
    ++frameCount_;
    secondAccumulator_ += frameTime_;
    if (secondAccumulator_ > 1.0f) {
        // Carries the excess into the next second: 1.016 leaves 0.016.
        secondAccumulator_ -= 1.0f;
        framesPerSecond_ = frameCount_;
        frameCount_ = 0;
    }
}

}  // namespace CorvaneEngine
