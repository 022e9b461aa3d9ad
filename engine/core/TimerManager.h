#pragma once

#include "engine/core/GlobalPointerHolder.h"
#include "engine/core/Timer.h"

#include <cstdint>
#include <set>

namespace CorvaneEngine {

// Owns every timer, keeps the main timer (the application's running time) and, once per
// frame, measures the frame time that every animated part advances by and the frames per
// second. The frame time is the only pacing of the main loop: Update waits until at least
// 1 ms has passed since the previous frame.
class TimerManager : public GlobalPointerHolder<TimerManager> {
public:
    TimerManager();
    virtual ~TimerManager();
    TimerManager(const TimerManager&) = delete;
    TimerManager& operator=(const TimerManager&) = delete;

    // A new timer owned by the manager, at the start time and the default speed.
    Timer* CreateTimer(bool highResolution, float startTime);
    // Deletes a timer of the manager; a pointer it does not hold is ignored.
    void DestroyTimer(Timer* timer);
    // Once per frame: advances the main timer, at least 1 ms after the previous frame.
    void Update();

    Timer* GetMainTimer() const { return mainTimer_; }
    // Seconds of main-timer time since the previous frame (a gap over 0.2 s counts as 1/30 s).
    float GetFrameTime() const { return frameTime_; }
    // Frames counted in the last completed second; 0 until a second has passed.
    int32_t GetFramesPerSecond() const { return framesPerSecond_; }

private:
    std::set<Timer*> timers_;
    Timer* mainTimer_ = nullptr;
    float defaultSpeed_ = 1.0f;
    int32_t framesPerSecond_ = 0;
    int32_t frameCount_ = 0;
    float secondAccumulator_ = 0.0f;
    float frameTime_ = 0.0f;
    // The main timer's clock reading at the previous frame. The frame is measured in whole
    // clock milliseconds: the main timer's float seconds stop growing by 1 ms after about
    // nine hours, and a wait on them would never end.
    uint32_t previousFrameReading_ = 0;
};

}  // namespace CorvaneEngine
