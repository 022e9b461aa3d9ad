/*
 * Checks how an animation's time becomes two frame numbers and a blend between them. Tests either
 * set the time directly through At, or move a FrameClock and let Update advance the time by speed
 * times the seconds passed. Time counts from the start of the current range, whichever way the
 * range runs, and is stopped or wrapped at the range's length. The last tests cover the saved form
 * and copies, where it matters which fields travel and which stay with the object.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <limits>
#include <memory>
#include <vector>

#include "engine/core/FileBinary.h"
#include "engine/core/Random.h"
#include "engine/graphics/AnimationControl.h"
#include "tests/engine/graphics/FrameClock.h"
#include "tests/engine/graphics/PictureTestSupport.h"
#include "tests/support/TempDir.h"

namespace {

using CorvaneEngine::AnimationControl;

// The result of an update: the picture lies between frames a and b, with blend as the share of b.
struct Outputs {
    uint32_t a;
    uint32_t b;
    float blend;
};

// Frame numbers must match exactly; the blend gets a small tolerance because it comes from float
// arithmetic.
void ExpectOutputs(const AnimationControl& control, Outputs expected, const char* what) {
    EXPECT_EQ(control.frameA, expected.a) << what;
    EXPECT_EQ(control.frameB, expected.b) << what;
    EXPECT_NEAR(control.blend, expected.blend, 1e-5f) << what;
}

// The outputs at a given time, without the clock: time only moves while playing.
Outputs At(AnimationControl& control, float time) {
    control.time = time;
    control.Update();
    return {control.frameA, control.frameB, control.blend};
}

// With a single frame there is nothing to move between, so Update returns without touching time or
// outputs. Frame 7 does not exist in this control, which proves that the value is neither
// recomputed nor corrected.
TEST(AnimationControl, OneFrameNeverChangesItsOutputs) {
    GraphicsTest::FrameClock clock;
    AnimationControl control(1, AnimationControl::kPlain);
    control.speed = 100.0f;
    control.playing = true;
    control.loop = true;
    control.frameA = 7;
    control.blend = 0.25f;
    clock.Step(100);
    control.Update();
    EXPECT_EQ(control.time, 0.0f);
    ExpectOutputs(control, {7, 0, 0.25f}, "untouched");
}

TEST(AnimationControl, ANonLoopingRangeStopsAtItsLastFrame) {
    AnimationControl control(10, AnimationControl::kPlain);
    control.speed = 10.0f;
    ExpectOutputs(control, At(control, 8.5f), "8.5");
    // Time 8.5 splits into frame 8 and a remainder of 0.5 towards frame 9.
    ExpectOutputs(control, {8, 9, 0.5f}, "8.5");
    control.playing = true;
    // Ten frames run from 0 to 9, so 9.25 lies past the end. Time is pulled back to 9, both
    // outputs name the last frame, and the control stops and reports itself complete.
    At(control, 9.25f);
    EXPECT_EQ(control.time, 9.0f);
    ExpectOutputs(control, {9, 9, 0.0f}, "end");
    EXPECT_FALSE(control.playing);
    EXPECT_TRUE(control.complete);
}

TEST(AnimationControl, ABackwardRangeIsMirrored) {
    AnimationControl control(10, AnimationControl::kPlain);
    // Animation 3 runs from frame 5 down to frame 2. At time 0.3 the position is 5 - 0.3 = 4.7,
    // which gives frames 4 and 5 with a blend of 0.7. Turning interpolation off drops the blend to
    // 0 but keeps the same pair of frames.
    control.SetAnimation(3, 5, 2);
    control.currentAnimation = 3;
    At(control, 0.3f);
    ExpectOutputs(control, {4, 5, 0.7f}, "backward at 0.3");
    control.interpolate = false;
    At(control, 0.3f);
    ExpectOutputs(control, {4, 5, 0.0f}, "without interpolation");
}

TEST(AnimationControl, AMissingAnimationIdPlaysFrameZero) {
    AnimationControl control(10, AnimationControl::kPlain);
    control.currentAnimation = 42;
    At(control, 0.5f);
    ExpectOutputs(control, {0, 0, 0.0f}, "missing id");
    // Updating with an unknown id leaves an entry for it in the map, so the number of animations
    // can grow through a mere update.
    EXPECT_EQ(control.animations.count(42), 1u);
}

TEST(AnimationControl, CyclicModeShowsEveryFrameForTheSameTime) {
    GraphicsTest::FrameClock clock;
    AnimationControl cyclic(4, AnimationControl::kCyclic);
    AnimationControl plain(4, AnimationControl::kPlain);
    for (AnimationControl* control : {&cyclic, &plain}) {
        control->speed = 2.0f;
        control->loop = true;
        control->playing = true;
    }
    std::vector<uint32_t> cyclicFrames;
    std::vector<uint32_t> plainFrames;
    // Frames of 125 ms move time by a quarter frame; it is sampled every half frame.
    for (int sample = 0; sample < 10; ++sample) {
        for (int frame = 0; frame < 2; ++frame) {
            clock.Step(125);
            cyclic.Update();
            plain.Update();
        }
        cyclicFrames.push_back(cyclic.frameA);
        plainFrames.push_back(plain.frameA);
        if (cyclic.frameA == 3) {
            EXPECT_EQ(cyclic.frameB, 0u);
        }
    }
    EXPECT_EQ(cyclicFrames, (std::vector<uint32_t>{0, 1, 1, 2, 2, 3, 3, 0, 0, 1}));
    EXPECT_EQ(plainFrames, (std::vector<uint32_t>{0, 1, 1, 2, 2, 0, 0, 1, 1, 2}));
}

// 50 ms at 100 frames a second is an advance of 5. With oneFrameStep set it is cut to 1; without
// it the next update adds the full 5, giving 6.
TEST(AnimationControl, OneFrameStepLimitsTheAdvance) {
    GraphicsTest::FrameClock clock;
    AnimationControl control(100, AnimationControl::kPlain);
    control.speed = 100.0f;
    control.playing = true;
    control.oneFrameStep = true;
    clock.Step(50);  // five frames' worth
    control.Update();
    EXPECT_FLOAT_EQ(control.time, 1.0f);
    control.oneFrameStep = false;
    clock.Step(50);
    control.Update();
    EXPECT_FLOAT_EQ(control.time, 6.0f);
}

TEST(AnimationControl, PausedOrSlowControlsDoNotAdvance) {
    GraphicsTest::FrameClock clock;
    AnimationControl control(10, AnimationControl::kPlain);
    control.playing = true;
    control.paused = true;
    control.speed = 10.0f;
    clock.Step(100);
    control.Update();
    EXPECT_EQ(control.time, 0.0f);
    control.paused = false;
    // At this speed 100 ms would add 0.000005, which a float can hold. The exact comparison with 0
    // therefore shows that very low speeds are skipped, not merely rounded away.
    control.speed = 0.00005f;
    clock.Step(100);
    control.Update();
    EXPECT_EQ(control.time, 0.0f);
}

// The range from 5 to 2 is three frames long, so random times lie between 0 and 3 although the
// range runs backward. The fixed seed makes each run draw the same times.
TEST(AnimationControl, RandomTimeLiesInTheRange) {
    CorvaneEngine::SetRandomSeed(CorvaneEngine::kEngineRandomSeed);
    AnimationControl control(10, AnimationControl::kPlain);
    control.SetAnimation(1, 5, 2);
    control.currentAnimation = 1;
    bool sawInside = false;
    for (int i = 0; i < 50; ++i) {
        control.SetRandomTime();
        EXPECT_GE(control.time, 0.0f);
        EXPECT_LE(control.time, 3.0f);
        // Without this, a method that returned nothing but 0 or 3 would pass the two checks above.
        sawInside |= control.time > 0.0f && control.time < 3.0f;
    }
    EXPECT_TRUE(sawInside);
}

TEST(AnimationControl, DamagedTimesStayInTheRange) {
    AnimationControl control(10, AnimationControl::kPlain);
    control.loop = true;
    // A negative time, a NaN and an infinity cannot be wrapped to a useful place, so a looping
    // control starts again from 0.
    for (float time : {-3.5f, std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity()}) {
        At(control, time);
        EXPECT_EQ(control.time, 0.0f) << time;
        ExpectOutputs(control, {0, 1, 0.0f}, "reset");
    }
    At(control, 3.0e9f);  // wraps without counting down nine-frame steps one by one
    EXPECT_GE(control.time, 0.0f);
    EXPECT_LT(control.time, 9.0f);
}

// The 28 bytes are two floats, four flags of one byte each and four more values of four bytes: 8 +
// 4 + 16. The size and the positions are fixed by this test, so a change to either breaks states
// that are already saved.
TEST(AnimationControl, SavedStateIs28BytesAndLoadsBack) {
    TestSupport::TempDir folder;
    const std::u16string path = PictureTest::EnginePath(folder.Path() / "state.bin");
    AnimationControl saved(12, AnimationControl::kCyclic);
    saved.speed = 7.5f;
    saved.time = 3.25f;
    saved.loop = true;
    saved.interpolate = false;
    saved.playing = true;
    saved.complete = true;
    saved.currentAnimation = 4;
    saved.frameA = 3;
    saved.frameB = 4;
    saved.blend = 0.25f;
    {
        // The inner block destroys the writer before the file is read back, so its bytes are
        // written out by then.
        CorvaneEngine::FileBinary file(std::u16string_view(path), true, 0);
        saved.Save(file);
    }
    std::string bytes = TestSupport::ReadFileBytes(folder.Path() / "state.bin");
    ASSERT_EQ(bytes.size(), AnimationControl::kSavedSize);
    // The length is given because the text holds a zero byte, which would otherwise end it. That
    // zero is interpolate, the one flag saved as false.
    EXPECT_EQ(bytes.substr(8, 4), std::string("\x01\x00\x01\x01", 4));
    float speed = 0;
    std::memcpy(&speed, bytes.data(), 4);
    EXPECT_EQ(speed, 7.5f);

    bytes[8] = 2;  // any nonzero byte is true
    folder.Write("state.bin", bytes);
    // Built with another frame count and mode, and paused, to show that loading leaves these three
    // as they were: they are not part of the saved state.
    AnimationControl loaded(3, AnimationControl::kPlain);
    loaded.paused = true;
    CorvaneEngine::FileBinary file(std::u16string_view(path), false, 1024);
    loaded.Load(file);
    EXPECT_EQ(loaded.speed, 7.5f);
    EXPECT_EQ(loaded.time, 3.25f);
    EXPECT_TRUE(loaded.loop);
    EXPECT_FALSE(loaded.interpolate);
    EXPECT_TRUE(loaded.playing);
    EXPECT_TRUE(loaded.complete);
    EXPECT_EQ(loaded.currentAnimation, 4);
    EXPECT_EQ(loaded.frameA, 3u);
    EXPECT_EQ(loaded.frameB, 4u);
    EXPECT_EQ(loaded.blend, 0.25f);
    EXPECT_TRUE(loaded.paused);
    EXPECT_EQ(loaded.frameCount, 3u);
    EXPECT_EQ(loaded.mode, AnimationControl::kPlain);
}

TEST(AnimationControl, ACopyKeepsTheRanges) {
    AnimationControl source(10, AnimationControl::kPlain);
    source.SetAnimation(2, 1, 4);
    AnimationControl copy(source);
    // Setting an id again replaces its range. The copy must still end at 4, so it owns its ranges
    // and does not share the source's.
    source.SetAnimation(2, 0, 0);
    EXPECT_EQ(copy.animations.at(2).last, 4u);
    EXPECT_EQ(copy.animations.at(AnimationControl::kWholeRange).last, 9u);
}

}  // namespace
