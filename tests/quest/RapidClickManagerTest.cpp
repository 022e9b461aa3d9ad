// Rapid-click detection over misses recorded on the manager's own clock.
#include "quest/RapidClickManager.h"

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/TimerManager.h"
#include "platform/system/ManualClock.h"

namespace {

using Ostrel::RapidClickManager;

// Runs the manager on a clock that moves only when a test advances it, so no result depends on
// real time.
class RapidClickManagerTest : public ::testing::Test {
protected:
    // The fixture's members are built before this body runs, so the manual clock is already in
    // place when the timer manager is created.
    RapidClickManagerTest() { CorvaneEngine::TimerManager::Instance(new CorvaneEngine::TimerManager); }
    ~RapidClickManagerTest() override {
        // The manager goes first, while the timer manager it was created under still exists.
        manager_.reset();
        CorvaneEngine::TimerManager::Reset();
    }

    RapidClickManager& Manager() {
        if (manager_ == nullptr) {
            manager_ = std::make_unique<RapidClickManager>(true, RapidClickManager::kDefaultTimeWindow,
                                                           RapidClickManager::kDefaultClickCount);
        }
        return *manager_;
    }

    // Counts in milliseconds. The starting value of 1000 does not show up in GetClockTime, which
    // gives 0.1 after an advance of 100. It is declared before scopedClock_, which refers to it.
    Platform::ManualClock clock_{1000};
    Platform::ScopedClock scopedClock_{clock_};
    std::unique_ptr<RapidClickManager> manager_;
};

TEST_F(RapidClickManagerTest, TheLastFiveMissesWithinTheWindowAreRapid) {
    // Each step appends its miss times (the game logic may append several between updates),
    // then updates the manager once.
    struct Step {
        std::vector<float> times;
        bool rapid;
    };
    struct Case {
        const char* name;
        std::vector<Step> steps;
    };
    // A spread equal to the window still counts, so 0.0 to 1.2 is rapid and 0.0 to 1.3 is not. In
    // the long case the miss at 2.3 is judged with 0.3 and fails, while 2.4 is judged with 2.0 to
    // 2.3 and passes. The first overfull queue is judged on 1.5 to 2.6, a spread of 1.1, and not
    // on all eight misses.
    const Case cases[] = {
        {"four in half a second", {{{0.0f}, false}, {{0.1f}, false}, {{0.3f}, false}, {{0.5f}, false}}},
        {"a fifth at 0.6 s", {{{0.0f, 0.1f, 0.3f, 0.5f}, false}, {{0.6f}, true}}},
        {"a fifth at 1.1 s", {{{0.0f, 0.1f, 0.3f, 0.5f}, false}, {{1.1f}, true}}},
        {"a fifth at 1.3 s", {{{0.0f, 0.1f, 0.3f, 0.5f}, false}, {{1.3f}, false}}},
        {"spread of exactly 1.2 s", {{{0.0f, 0.3f, 0.6f, 0.9f}, false}, {{1.2f}, true}}},
        {"each further miss is judged with the four before it",
         {{{0.0f, 0.1f, 0.2f, 0.3f}, false},
          {{2.0f}, false},
          {{2.1f}, false},
          {{2.2f}, false},
          {{2.3f}, false},
          {{2.4f}, true},
          {{2.5f}, true}}},
        {"an overfull queue keeps its five newest", {{{0.0f, 0.5f, 1.0f, 1.5f, 2.0f, 2.2f, 2.4f, 2.6f}, true}}},
        {"an overfull queue recovers",
         {{{0.0f, 5.0f, 10.0f, 15.0f, 20.0f, 21.0f, 21.5f}, false},
          {{21.6f}, false},
          {{21.7f}, false},
          {{21.8f}, true},
          {{30.0f}, false}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        manager_.reset();
        RapidClickManager& manager = Manager();
        for (size_t i = 0; i < c.steps.size(); ++i) {
            for (const float time : c.steps[i].times) manager.clickTimes.push_back(time);
            manager.Update(false);
            EXPECT_EQ(manager.IsRapid(), c.steps[i].rapid) << "step " << i;
            // An update leaves at most four misses, so the next one completes a new group of five.
            EXPECT_LT(manager.clickTimes.size(), 5u) << "step " << i;
        }
    }
}

TEST_F(RapidClickManagerTest, WhilePausedNothingIsRapidAndTheClockStands) {
    RapidClickManager& manager = Manager();
    clock_.Advance(100);
    const float before = manager.GetClockTime();
    EXPECT_FLOAT_EQ(before, 0.1f);
    for (const float time : {0.0f, 0.1f, 0.2f, 0.3f, 0.4f}) manager.clickTimes.push_back(time);

    for (int frame = 0; frame < 5; ++frame) {
        manager.Update(true);
        EXPECT_FALSE(manager.IsRapid());
        clock_.Advance(100);
    }
    EXPECT_EQ(manager.GetClockTime(), before);
    // A paused update must not drop misses either; all five wait for the first update after the
    // pause.
    EXPECT_EQ(manager.clickTimes.size(), 5u);

    manager.Update(false);
    EXPECT_TRUE(manager.IsRapid());
    clock_.Advance(100);
    // The pause lasted 500 ms on the outer clock, yet the manager's time goes on from 0.1 to 0.2.
    EXPECT_FLOAT_EQ(manager.GetClockTime(), 0.2f);
    manager.Update(false);
    // The update before kept four of the five misses and no new one came, so the state falls back
    // by itself.
    EXPECT_FALSE(manager.IsRapid());
}

TEST_F(RapidClickManagerTest, TheDifficultyValuesSetWindowAndCount) {
    RapidClickManager manager(false, 0.5f, 3);
    EXPECT_FALSE(manager.IsPenaltyOn());
    // With a count of 3 and a window of 0.5, these misses just fit. Adding 0.51 leaves 0.2, 0.5
    // and 0.51, which fit too; adding 1.1 leaves a spread of 0.6, which does not.
    for (const float time : {0.0f, 0.2f, 0.5f}) manager.clickTimes.push_back(time);
    manager.Update(false);
    EXPECT_TRUE(manager.IsRapid());
    manager.clickTimes.push_back(0.51f);
    manager.Update(false);
    EXPECT_TRUE(manager.IsRapid());
    manager.clickTimes.push_back(1.1f);
    manager.Update(false);
    EXPECT_FALSE(manager.IsRapid());

    // A count of 0 turns detection off; a recorded miss must not make it rapid.
    RapidClickManager none(true, 1.2f, 0);
    none.clickTimes.push_back(0.0f);
    none.Update(false);
    EXPECT_FALSE(none.IsRapid());
}

}  // namespace
