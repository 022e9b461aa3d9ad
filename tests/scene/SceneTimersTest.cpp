/*
 * Runs the scene's named timers on a manual clock and checks how long they last, when they run
 * out, what they count as held and how they are saved. Updating only moves a timer on: one that
 * has run out stays findable until RemoveExpired takes it away, so the tests call the two
 * separately. For saving, SaveState copies a manager into a state object, Save and Load carry that
 * through a file, and LoadState puts it into a manager. The engine's random seed is global, so the
 * fixture sets it before each test.
 */
#include "scene/SceneTimerManager.h"
#include "scene/SceneTimerManagerState.h"

#include "engine/core/FileBinary.h"
#include "engine/core/FileError.h"
#include "engine/core/NativePath.h"
#include "engine/core/Random.h"
#include "engine/core/StringUtils.h"
#include "tests/scene/SceneTestBytes.h"
#include "tests/scene/SceneTestWorld.h"
#include "tests/support/TempDir.h"
#include "tests/tools/KeptCeiling.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using SceneTools::SceneTimerManager;
using SceneTools::SceneTimerManagerState;

using SceneTest::LeF32;
using SceneTest::LeU32;

class SceneTimersTest : public ::testing::Test {
protected:
    SceneTimersTest() { CorvaneEngine::SetRandomSeed(CorvaneEngine::kEngineRandomSeed); }

    // Frames of 125 ms, a step that float seconds hold exactly.
    void Frames(SceneTimerManager& timers, int count) {
        // The clock moves before the timers update, so they see the time of the current frame.
        // Eight rounds make exactly 1 s.
        for (int i = 0; i < count; ++i) {
            world_.Frame(125);
            timers.Update();
        }
    }

    std::u16string Path(const std::string& name) const {
        return CorvaneEngine::FromNativePath((dir_.Path() / name).string());
    }

    // Holds the global log, timer manager and clock. The timers under test are locals of the test
    // bodies, so they are gone before these are reset.
    SceneTest::LogAndClock world_;
    TestSupport::TempDir dir_;
};

TEST_F(SceneTimersTest, DurationsFromMinimumAndMaximum) {
    // A maximum below the minimum (2 and 0) or barely above it (1 and 1.00005) gives the minimum
    // itself; only the real range from 1 to 3 draws a random duration.
    const struct {
        float minimum, maximum;
        bool draws;
    } cases[] = {{2.0f, 0.0f, false}, {1.0f, 1.00005f, false}, {1.0f, 3.0f, true}};
    for (const auto& c : cases) {
        CorvaneEngine::SetRandomSeed(CorvaneEngine::kEngineRandomSeed);
        SceneTimerManager timers;
        timers.AddTimer("t", c.minimum, c.maximum);
        const float duration = timers.FindTimer("t")->GetDuration();
        if (c.draws) {
            // Going back to the same seed repeats the draw AddTimer made, so the expected duration
            // can be compared exactly.
            CorvaneEngine::SetRandomSeed(CorvaneEngine::kEngineRandomSeed);
            const float expected = CorvaneEngine::RandomRange(1.0f, 3.0f);
            EXPECT_EQ(duration, expected);
            EXPECT_NE(duration, 1.0f);
        } else {
            EXPECT_EQ(duration, c.minimum);
            // An unchanged seed shows that no random number was used up, which would shift later
            // draws.
            EXPECT_EQ(CorvaneEngine::GetRandomSeed(), CorvaneEngine::kEngineRandomSeed) << c.maximum;
        }
    }
}

TEST_F(SceneTimersTest, ATimerRunsOutWhenItsElapsedTimeReachesItsDuration) {
    SceneTimerManager timers;
    timers.AddTimer("two", 2.0f, 0.0f);
    // 15 frames make 1.875 s, so the excess, elapsed time minus duration, is -0.125. The sixteenth
    // frame brings it to exactly 0, which already counts as run out.
    Frames(timers, 15);
    timers.RemoveExpired();
    ASSERT_NE(timers.FindTimer("two"), nullptr);
    EXPECT_FALSE(timers.FindTimer("two")->HasRunOut());
    EXPECT_EQ(timers.FindTimer("two")->GetExcess(), -0.125f);
    Frames(timers, 1);
    EXPECT_TRUE(timers.FindTimer("two")->HasRunOut());
    EXPECT_EQ(timers.FindTimer("two")->GetExcess(), 0.0f);
    timers.RemoveExpired();
    EXPECT_EQ(timers.FindTimer("two"), nullptr);

    // A timer of no time runs out at the end of the step that made it.
    timers.AddTimer("now", 0.0f, 0.0f);
    // No frame passes between adding and removing, so a duration of 0 has to count as run out at
    // an elapsed time of 0.
    timers.RemoveExpired();
    EXPECT_EQ(timers.FindTimer("now"), nullptr);
}

TEST_F(SceneTimersTest, AReusedNameRestartsItsTimer) {
    SceneTimerManager timers;
    timers.AddTimer("t", 1.0f, 0.0f);
    Frames(timers, 4);
    // The first timer has 0.5 s behind it here. Adding the name again drops that time and takes
    // the new duration, leaving one timer and not two.
    timers.AddTimer("t", 0.75f, 0.0f);
    EXPECT_EQ(timers.FindTimer("t")->GetElapsed(), 0.0f);
    EXPECT_EQ(timers.FindTimer("t")->GetDuration(), 0.75f);
    EXPECT_EQ(timers.GetTimers().size(), 1u);
}

// What the timers hold counts each name and a cost per timer.
TEST_F(SceneTimersTest, TheHeldBytesFollowTimersAddedReplacedRunOutAndLoaded) {
    constexpr size_t kCost = SceneTimerManager::kTimerCost;
    SceneTimerManager timers;
    timers.AddTimer("ab", 1.0f, 0.0f);
    timers.AddTimer("ab", 2.0f, 0.0f);
    // The second "ab" replaces the first, so one cost and two letters are counted. Adding "cde"
    // would make two costs and 2 + 3 letters.
    EXPECT_EQ(timers.GetHeldBytes(), kCost + 2);
    EXPECT_EQ(timers.GetHeldBytesAfterAdding("ab"), kCost + 2);
    EXPECT_EQ(timers.GetHeldBytesAfterAdding("cde"), 2 * kCost + 5);
    timers.AddTimer("now", 0.0f, 0.0f);
    EXPECT_EQ(timers.GetHeldBytes(), 2 * kCost + 5);
    timers.RemoveExpired();
    EXPECT_EQ(timers.GetHeldBytes(), kCost + 2);

    SceneTimerManagerState state;
    state.timers.push_back(std::make_unique<SceneTools::SceneTimerState>("x", 1.0f, 0.0f));
    state.timers.push_back(std::make_unique<SceneTools::SceneTimerState>("yz", 1.0f, 0.0f));
    timers.LoadState(state);
    // Loading replaces what was held: "ab" no longer counts, leaving two costs and the 1 + 2
    // letters of "x" and "yz".
    EXPECT_EQ(timers.GetHeldBytes(), 2 * kCost + 3);
    Frames(timers, 8);
    timers.RemoveExpired();
    EXPECT_EQ(timers.GetHeldBytes(), 0u);
}

TEST_F(SceneTimersTest, StateKeepsElapsedAndDurationAndWritesElapsedFirst) {
    SceneTimerManager timers;
    timers.AddTimer("b", 3.0f, 0.0f);
    timers.AddTimer("a", 0.5f, 0.0f);
    Frames(timers, 2);
    SceneTimerManagerState state;
    timers.SaveState(state);

    const std::u16string path = Path("timers.bin");
    // The timers come out in name order, "a" before "b", although "b" was added first. Two frames
    // give both an elapsed time of 0.25.
    EXPECT_EQ(SceneTest::WrittenBytes(dir_.Path() / "timers.bin", [&](auto& file) { state.Save(file); }),
              LeU32(2) + SceneTest::ShortText("a") + LeF32(0.25f) + LeF32(0.5f) + SceneTest::ShortText("b") +
                  LeF32(0.25f) + LeF32(3.0f));

    SceneTimerManagerState loaded;
    CorvaneEngine::FileBinary file(path, false, 0);
    loaded.Load(file);
    SceneTimerManager restored;
    // A timer the saved state doesn't know, to show that LoadState replaces the manager's timers
    // and doesn't merge into them.
    restored.AddTimer("dropped", 1.0f, 0.0f);
    restored.LoadState(loaded);
    EXPECT_EQ(restored.FindTimer("dropped"), nullptr);
    ASSERT_NE(restored.FindTimer("b"), nullptr);
    EXPECT_EQ(restored.FindTimer("b")->GetElapsed(), 0.25f);
    EXPECT_EQ(restored.FindTimer("b")->GetDuration(), 3.0f);
    EXPECT_EQ(restored.FindTimer("b")->GetExcess(), -2.75f);
}

TEST_F(SceneTimersTest, BlocksOfNoTimersAndDamagedBlocks) {
    EXPECT_EQ(
        SceneTest::WrittenBytes(dir_.Path() / "none.bin", [](auto& file) { SceneTimerManagerState().Save(file); }),
        LeU32(0));

    // The first block promises 0xFFFFFFFF timers and holds none; the second promises two and ends
    // after one. Both must end in a file error.
    for (const std::string& block : {LeU32(0xFFFFFFFF), LeU32(2) + SceneTest::ShortText("a") + LeF32(0) + LeF32(0)}) {
        dir_.Write("bad.bin", block);
        CorvaneEngine::FileBinary file(Path("bad.bin"), false, 0);
        SceneTimerManagerState state;
        EXPECT_THROW(state.Load(file), CorvaneEngine::FileError);
    }
}

// As with a script storage, a block holding more than scripts may keep is refused as damaged.
TEST_F(SceneTimersTest, ABlockOfTimersPastTheBoundOnWhatScriptsKeepIsRefused) {
    // Both names have 100 characters and differ only in the last, so they are two timers of equal
    // cost.
    const std::string first = std::string(99, 'n') + "1";
    const std::string second = std::string(99, 'n') + "2";
    dir_.Write("timers.bin", LeU32(2) + SceneTest::ShortText(first) + LeF32(0) + LeF32(1) +
                                 SceneTest::ShortText(second) + LeF32(0) + LeF32(1));
    // Opens the file anew on each call, so both loads read from the start. An empty result means
    // the block was accepted.
    const auto loadError = [&] {
        CorvaneEngine::FileBinary file(Path("timers.bin"), false, 0);
        SceneTimerManagerState state;
        try {
            state.Load(file);
        } catch (const CorvaneEngine::FileError& error) {
            return error.GetMessage();
        }
        return std::u16string();
    };
    const size_t twoTimers = 2 * (SceneTimerManager::kTimerCost + 100);
    {
        // A total equal to the bound is still accepted. The inner scope ends this ceiling before
        // the next one is set.
        const LuaTest::KeptCeiling ceiling(twoTimers);
        EXPECT_EQ(loadError(), u"");
    }
    // One byte less than the two timers need is enough for a refusal, and the message names the
    // bound.
    const LuaTest::KeptCeiling ceiling(twoTimers - 1);
    EXPECT_EQ(loadError(), u"'" + Path("timers.bin") + u"' holds timers past their bound of " +
                               CorvaneEngine::ToWideString(std::to_string(twoTimers - 1)) + u" bytes");
}

}  // namespace
