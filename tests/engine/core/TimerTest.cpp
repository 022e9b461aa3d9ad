/*
 * Tests how timers turn clock readings into seconds and how the timer manager derives frame time
 * and frame rate from its main timer. Each test puts its own clock in place through ScopedClock
 * before it makes a manager, so time moves only as the test decides. Timers catch up when they are
 * read or changed: the clock is advanced first, and the next call counts the gap. The manager's
 * wait between frames needs a clock that moves by being read, which the stuttering clock provides.
 */
#include "engine/core/Timer.h"
#include "engine/core/TimerManager.h"

#include "platform/system/ManualClock.h"

#include <gtest/gtest.h>

namespace {

using CorvaneEngine::Timer;
using CorvaneEngine::TimerManager;

// What a timer counts for a gap longer than 0.2 s, however long it was.
constexpr float kThirtieth = 1.0f / 30.0f;

// A clock that repeats each reading a number of times before moving on by 1 ms, like a
// fast machine reading a millisecond clock in a tight loop.
class StutteringClock final : public Platform::Clock {
public:
    StutteringClock(uint32_t start, int repeats) : now_(start), repeats_(repeats) {}
    uint32_t Milliseconds() override {
        ++readings_;
        // With 4 repeats, readings one to four give the start value and the fifth gives the next
        // millisecond. That fifth reading is already the first of the new value, so the count
        // restarts at 1, not 0.
        if (++sameReadings_ > repeats_) {
            sameReadings_ = 1;
            ++now_;
        }
        return now_;
    }
    void Advance(uint32_t ms) { now_ += ms; }
    int Readings() const { return readings_; }

private:
    uint32_t now_;
    int repeats_;
    int sameReadings_ = 0;
    int readings_ = 0;
};

class TimerTest : public ::testing::Test {
protected:
    // The order of these members matters: the clock is in place before the manager is built, and
    // is still there when the manager is destroyed.
    Platform::ManualClock clock_{1000};
    Platform::ScopedClock scoped_{clock_};
    TimerManager manager_;

    float Gain(Timer* timer, uint32_t ms) {
        // Reads the field, not GetTime(), which would count time still pending and hide it from
        // the result.
        float before = timer->time;
        clock_.Advance(ms);
        return timer->GetTime() - before;
    }
};

TEST_F(TimerTest, GapsOverTwoTenthsCountAsOneThirtieth) {
    Timer* timer = manager_.CreateTimer(true, 0.0f);
    EXPECT_FLOAT_EQ(Gain(timer, 150), 0.15f);
    // The limit is inclusive: 200 ms counts in full, 201 ms is cut.
    EXPECT_FLOAT_EQ(Gain(timer, 200), 0.2f);
    EXPECT_FLOAT_EQ(Gain(timer, 201), kThirtieth);
    EXPECT_FLOAT_EQ(Gain(timer, 600000), kThirtieth);

    Timer* fresh = manager_.CreateTimer(true, 0.0f);
    clock_.Advance(500);
    // Starting from zero, the addition rounds nothing away, so the float can be compared exactly.
    EXPECT_EQ(fresh->GetTime(), 0.033333335f);
}

TEST_F(TimerTest, SpeedScalesAndNeverRunsBackwards) {
    Timer* timer = manager_.CreateTimer(true, 0.0f);
    struct Case {
        float speed;
        uint32_t ms;
        float gain;
    };
    const Case cases[] = {
        {2.0f, 100, 0.2f}, {0.5f, 100, 0.05f}, {0.0f, 100, 0.0f}, {-1.0f, 100, 0.0f}, {-3.0f, 50, 0.0f}};
    for (const Case& c : cases) {
        timer->SetSpeed(c.speed);
        EXPECT_FLOAT_EQ(Gain(timer, c.ms), c.gain) << "speed " << c.speed;
    }
}

TEST_F(TimerTest, SettersCountTheTimeBeforeTheChangeWithTheOldSetting) {
    // 100 ms at speed 1 and 50 ms at speed 2 add 0.1 s each. Applying the new speed to the whole
    // gap would give 0.3.
    Timer* timer = manager_.CreateTimer(true, 0.0f);
    clock_.Advance(100);
    timer->SetSpeed(2.0f);
    clock_.Advance(50);
    EXPECT_FLOAT_EQ(timer->GetTime(), 0.2f);
    clock_.Advance(50);
    // The 50 ms before this call must not be added to the new time afterwards.
    timer->SetTime(5.0f);
    EXPECT_FLOAT_EQ(timer->GetTime(), 5.0f);
}

TEST_F(TimerTest, PausedTimerKeepsReadingSoResumingAddsNothing) {
    Timer* timer = manager_.CreateTimer(true, 1.0f);
    clock_.Advance(100);
    timer->Pause();
    // Every reading while paused moves the timer's last clock value along without adding time.
    // Otherwise the first reading after Resume() would meet a long gap and add a thirtieth of a
    // second.
    for (int second = 0; second < 10; ++second) {
        clock_.Advance(1000);
        EXPECT_FLOAT_EQ(timer->GetTime(), 1.1f);
    }
    timer->Resume();
    EXPECT_FLOAT_EQ(timer->time, 1.1f);
    EXPECT_FLOAT_EQ(Gain(timer, 100), 0.1f);
    timer->Resume();  // not paused: nothing changes
    EXPECT_FALSE(timer->paused);
}

TEST_F(TimerTest, ClockGoingBackAddsNothing) {
    Timer* timer = manager_.CreateTimer(true, 0.0f);
    // From 1000 back to 500 an unsigned difference would wrap to a huge gap. The timer adds
    // nothing and takes 500 as its new base, so the next 40 ms count normally.
    clock_.Set(500);
    EXPECT_EQ(timer->GetTime(), 0.0f);
    EXPECT_FLOAT_EQ(Gain(timer, 40), 0.04f);
}

TEST_F(TimerTest, NewTimersStartAtTheirTimeAndDefaultSpeed) {
    Timer* timer = manager_.CreateTimer(false, 12.5f);
    EXPECT_EQ(timer->GetTime(), 12.5f);
    EXPECT_EQ(timer->speed, 1.0f);
    EXPECT_FALSE(timer->paused);
    EXPECT_FALSE(timer->highResolution);
    EXPECT_EQ(manager_.GetMainTimer()->GetTime(), 0.0f);

    Timer stranger;
    manager_.DestroyTimer(&stranger);  // not the manager's: ignored
    manager_.DestroyTimer(timer);
    // The pointer is dangling here, so the manager may only compare it with the timers it holds,
    // not read through it.
    manager_.DestroyTimer(timer);  // already gone: ignored
}

TEST_F(TimerTest, FrameTimeFollowsTheMainTimer) {
    struct Case {
        uint32_t ms;
        float frameTime;
    };
    // Frame time has the same limit as any timer: 200 ms is reported whole, 500 ms as a thirtieth
    // of a second.
    const Case cases[] = {{16, 0.016f}, {3, 0.003f}, {200, 0.2f}, {500, kThirtieth}, {1, 0.001f}};
    for (const Case& c : cases) {
        clock_.Advance(c.ms);
        manager_.Update();
        EXPECT_FLOAT_EQ(manager_.GetFrameTime(), c.frameTime) << c.ms << " ms";
    }
}

TEST_F(TimerTest, FramesPerSecondCountsUpToTheFrameThatPassedTheSecond) {
    // Frames of 1/8 s: the accumulator passes 1.0 at the 9th frame (1.125), then at every
    // 8th frame after it.
    const int expected[] = {0, 0, 0, 0, 0, 0, 0, 0, 9, 9, 9, 9, 9, 9, 9, 9, 8, 8};
    for (int fps : expected) {
        clock_.Advance(125);
        manager_.Update();
        EXPECT_EQ(manager_.GetFramesPerSecond(), fps);
    }
}

TEST(TimerManagerWait, SecondFrameWaitsForOneMillisecond) {
    StutteringClock clock(5000, 4);
    Platform::ScopedClock scoped(clock);
    TimerManager manager;
    manager.Update();
    // Taken after the first update, so that only the second one's readings are counted.
    int readings = clock.Readings();
    manager.Update();
    EXPECT_GE(clock.Readings() - readings, 4);  // it spun on the same reading
    EXPECT_FLOAT_EQ(manager.GetFrameTime(), 0.001f);
}

TEST(TimerManagerWait, WaitEndsAfterNineHoursOfMainTime) {
    StutteringClock clock(5000, 3);
    Platform::ScopedClock scoped(clock);
    TimerManager manager;
    // Near 40000 neighbouring floats are 1/256 s apart, so adding 0.001 s rounds back to the same
    // value. A wait for the main time to change would never end, and a frame time taken from its
    // difference would be 0.
    manager.GetMainTimer()->SetTime(40000.0f);
    for (int frame = 0; frame < 5; ++frame) {
        manager.Update();
        EXPECT_FLOAT_EQ(manager.GetFrameTime(), 0.001f);
    }
    // A millisecond no longer changes the float seconds at this size.
    EXPECT_EQ(manager.GetMainTimer()->time, 40000.0f);
    clock.Advance(250);
    manager.Update();
    EXPECT_FLOAT_EQ(manager.GetFrameTime(), kThirtieth);
}

TEST(TimerManagerHolder, IsReachedThroughItsHolder) {
    Platform::ManualClock clock(0);
    Platform::ScopedClock scoped(clock);
    TimerManager::Instance(new TimerManager);
    clock.Advance(20);
    TimerManager::Instance()->Update();
    EXPECT_FLOAT_EQ(TimerManager::Instance()->GetFrameTime(), 0.02f);
    // Leaves no manager behind for later tests, and does so while the clock is still in place.
    TimerManager::Reset();
}

}  // namespace
