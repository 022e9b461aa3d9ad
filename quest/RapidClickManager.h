#pragma once

#include <cstdint>
#include <deque>

namespace CorvaneEngine {
struct Timer;
}

namespace Ostrel {

// Detects rapid clicking in a hidden-object place: the game logic appends the clock's
// reading at every miss, and an update reports when the last `clickCount` misses fell
// within `timeWindow` seconds of each other.
class RapidClickManager {
public:
    static constexpr float kDefaultTimeWindow = 1.2f;
    static constexpr int32_t kDefaultClickCount = 5;

    // The three values of the difficulty settings; the clock comes from the timer manager.
    RapidClickManager(bool penaltyOn, float timeWindow, int32_t clickCount);
    virtual ~RapidClickManager();
    RapidClickManager(const RapidClickManager&) = delete;
    RapidClickManager& operator=(const RapidClickManager&) = delete;

    // Pauses or resumes the clock with the game, then judges the recorded misses. Older
    // times beyond the click count are dropped first; after a judgement the oldest goes.
    void Update(bool paused);

    // The clock's reading now, as the game logic records it at a miss.
    float GetClockTime();
    CorvaneEngine::Timer* GetClock() const { return clock_; }
    bool IsRapid() const { return rapid_ != 0; }
    void ClearRapid() { rapid_ = 0; }
    bool IsPenaltyOn() const { return penaltyOn_ != 0; }
    float GetTimeWindow() const { return timeWindow_; }
    int32_t GetClickCount() const { return clickCount_; }

    // Seconds on the clock at the recorded misses, oldest first; the game logic appends and
    // empties it.
    std::deque<float> clickTimes;

private:
    void Judge();

    CorvaneEngine::Timer* clock_;
    uint8_t rapid_ = 0;
    uint8_t penaltyOn_;
    float timeWindow_;
    int32_t clickCount_;
};

}  // namespace Ostrel
