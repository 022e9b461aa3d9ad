/*
 * Judges misses on a timer of its own, created with the manager and destroyed with it. Update
 * matches that timer to the game's pause state before judging, so paused time does not widen the
 * gaps between recorded misses.
 */
#include "quest/RapidClickManager.h"

#include "engine/core/Timer.h"
#include "engine/core/TimerManager.h"

namespace Ostrel {

RapidClickManager::RapidClickManager(bool penaltyOn, float timeWindow, int32_t clickCount)
    : clock_(CorvaneEngine::TimerManager::Instance()->CreateTimer(true, 0.0f)),
      penaltyOn_(penaltyOn ? 1 : 0),
      timeWindow_(timeWindow),
      clickCount_(clickCount) {}

RapidClickManager::~RapidClickManager() {
    if (CorvaneEngine::TimerManager* timers = CorvaneEngine::TimerManager::Instance()) timers->DestroyTimer(clock_);
}

float RapidClickManager::GetClockTime() { return clock_->GetTime(); }

void RapidClickManager::Update(bool paused) {
    if (clock_->paused != paused) {
        if (paused) {
            clock_->Pause();
        } else {
            clock_->Resume();
        }
    }
    // The flag is cleared on every update, a paused one included, so a verdict lasts until the
    // next update at most.
    rapid_ = 0;
    if (paused) return;
    Judge();
}

void RapidClickManager::Judge() {
    if (clickCount_ <= 0) return;
    const size_t count = static_cast<size_t>(clickCount_);
    while (clickTimes.size() > count) clickTimes.pop_front();
    if (clickTimes.size() != count) return;
    // With 5 clicks and a 1.2 s window, misses from 10.0 to 11.1 span 1.1 s and count as rapid.
    if (clickTimes.back() - clickTimes.front() <= timeWindow_) rapid_ = 1;
    // Dropping the oldest leaves one time too few, so the next verdict needs a new miss.
    clickTimes.pop_front();
}

}  // namespace Ostrel
