// The video sub-animation: play, pause and stop of the layer's video player, counted
// loops, pausing with the scene, and the player's record in the saved block. The clip
// (five frames at 10 per second) is made at build time.
#include "engine/core/Timer.h"
#include "scene/subanimations/SceneVideoSubAnimation.h"
#include "scene/subanimations/SceneVideoSubAnimationState.h"
#include "tests/scene/SceneTestWorld.h"
#include "tests/scene/subanimations/SceneSubAnimationRun.h"
#include "tools/VideoPlayer.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>

namespace {

using GameTools::VideoPlayer;
using SceneTest::LeF32;
using SceneTest::LeU32;
using SceneTest::Scene;
using SceneTest::TestScene;
using SceneTools::kVideoKind;

// The low 32 bits go first and the high 32 bits second, so two LeU32 texts joined give the eight
// bytes of the double in the order the saved block is compared in. memcpy takes the bit pattern as
// it is, with no numeric conversion.
std::string LeF64(double value) {
    uint64_t bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    return LeU32(static_cast<uint32_t>(bits)) + LeU32(static_cast<uint32_t>(bits >> 32));
}

// Gives each test an install folder holding both forms of the clip. The base SetUp runs before
// world_ is used. copy_file is called without an overwrite option, so it throws if a clip of that
// name is already in the folder.
class SceneVideoSubAnimationTest : public SceneTest::SubAnimationRun {
protected:
    void SetUp() override {
        SubAnimationRun::SetUp();
        const std::filesystem::path folder = world_.Install() / "video";
        std::filesystem::create_directories(folder);
        for (const char* name : {"clip.ogv", "clip.vkf"}) {
            std::filesystem::copy_file(std::filesystem::path(SCENE_FIXTURES) / name, folder / name);
        }
    }
    // Dereferences the layer's player unchecked, so it is for layers that have one, such as
    // "screen"; the test of the layer without a player does not call it.
    static VideoPlayer& Player(const TestScene& scene) { return *Sprite(scene, "screen").GetVideoPlayer(); }
};

// "zero" names no video_state, so playing it leaves a running player running and touches only the
// loop settings. "thrice" and "looping" both ask for a loop, but only "thrice" has a count.
const char* const kAnimations = R"(
    <play><video video_state="play"/></play>
    <pause><video video_state="pause"/></pause>
    <stop><video video_state="stop"/></stop>
    <thrice><video video_state="play" loop="1" count="3"/></thrice>
    <zero><video loop="1" count="0"/></zero>
    <looping><video video_state="play" loop="1" speed_multiplier="2"/></looping>)";

const char* const kScreen = R"(<screen video_file="video\clip.ogv" position="0 0" size="64 32"/>)";

TEST_F(SceneVideoSubAnimationTest, PlayPauseAndStopDriveThePlayer) {
    TestScene scene(world_, Scene(kAnimations, kScreen));
    Play(scene, "screen", "play");
    EXPECT_TRUE(Playing(scene, "screen", kVideoKind));
    EXPECT_EQ(Player(scene).GetState(), VideoPlayer::kPlaying);
    // The clip lasts 0.5 s, so 0.25 s leaves it half played and the pause below meets a player
    // that is still running.
    Run(scene, 0.25f);
    Play(scene, "screen", "pause");
    EXPECT_EQ(Player(scene).GetState(), VideoPlayer::kPaused);
    EXPECT_FALSE(Playing(scene, "screen", kVideoKind));
    Frames(scene, 1, 125);
    // A change that leaves it not playing gives no pulse.
    EXPECT_FALSE(Complete(scene, "screen", kVideoKind));
    Play(scene, "screen", "play");
    EXPECT_TRUE(Playing(scene, "screen", kVideoKind));
    Play(scene, "screen", "stop");
    EXPECT_EQ(Player(scene).GetState(), VideoPlayer::kStopped);
    EXPECT_FALSE(Playing(scene, "screen", kVideoKind));

    // Played to its end the clip stops, and complete pulses in the frame after.
    Play(scene, "screen", "play");
    // Steps of 125 ms cover the 0.5 s clip in four, and the bounds below leave two more for the
    // end to be noticed. The cap of 40 steps makes a clip that never stops fail the test instead
    // of hanging it.
    int frames = 0;
    while (Playing(scene, "screen", kVideoKind) && frames < 40) {
        Frames(scene, 1, 125);
        ++frames;
    }
    EXPECT_GE(frames, 4);
    EXPECT_LE(frames, 6);
    Frames(scene, 1, 125);
    EXPECT_TRUE(Complete(scene, "screen", kVideoKind));
}

TEST_F(SceneVideoSubAnimationTest, ACountedLoopPlaysTheClipItsCountAndAZeroCountKeepsTheLoop) {
    TestScene scene(world_, Scene(kAnimations, kScreen));
    Play(scene, "screen", "thrice");
    // Although the animation says loop="1", a count above zero leaves the player's own loop flag
    // off: the repeats are counted outside it, since an endlessly looping player would never stop.
    EXPECT_FALSE(Player(scene).loop);
    // Three passes of 0.5 s take 1.5 s. At 1.25 s the third pass is still running, and at 2.25 s
    // all three are over, with room for the restarts between passes.
    Run(scene, 1.25f);
    EXPECT_TRUE(Playing(scene, "screen", kVideoKind));
    Run(scene, 1.0f);
    EXPECT_FALSE(Playing(scene, "screen", kVideoKind));
    EXPECT_EQ(Player(scene).GetState(), VideoPlayer::kStopped);

    Play(scene, "screen", "looping");
    EXPECT_TRUE(Player(scene).loop);
    EXPECT_FLOAT_EQ(Player(scene).speed, 2.0f);
    // Played over the endless loop, a count of 0 must not turn the flag off. The 2 s that follow
    // are several times the clip's length at either speed, so a lost loop would show as a stopped
    // clip.
    Play(scene, "screen", "zero");
    EXPECT_TRUE(Player(scene).loop);
    Run(scene, 2.0f);
    EXPECT_TRUE(Playing(scene, "screen", kVideoKind));
}

TEST_F(SceneVideoSubAnimationTest, PausingTheSceneSuspendsThePlayerAndItsClock) {
    TestScene scene(world_, Scene(kAnimations, kScreen));
    Play(scene, "screen", "play");
    Run(scene, 0.25f);
    scene.layers->SetAnimationsPaused(true);
    EXPECT_TRUE(Player(scene).suspended);
    EXPECT_TRUE(Player(scene).GetClock()->paused);
    // Read after the pause, so the later comparison shows that the clock stood still through a
    // full second, twice the clip's length. The sub-animation still counts as playing meanwhile:
    // suspension is kept apart from the paused state.
    const float time = Player(scene).GetClock()->time;
    Run(scene, 1.0f);
    EXPECT_FLOAT_EQ(Player(scene).GetClock()->time, time);
    EXPECT_TRUE(Playing(scene, "screen", kVideoKind));
    scene.layers->SetAnimationsPaused(false);
    EXPECT_FALSE(Player(scene).suspended);
    // Only 0.25 s of the clip was left when the scene paused, so one more second is enough to
    // reach its end.
    Run(scene, 1.0f);
    EXPECT_FALSE(Playing(scene, "screen", kVideoKind));
}

TEST_F(SceneVideoSubAnimationTest, ALayerWithoutAPlayerEndsTheProgram) {
    TestScene scene(world_, Scene(kAnimations, R"(<lamp shader="scene/white" size="10 10"/>)"));
    EXPECT_EQ(SceneTest::FatalText([&] { Play(scene, "lamp", "play"); }),
              u"SceneVideoSubAnimation::Change: Layer is not a video layer.");
    // Built directly on the layer, because LoadState and SaveState each make their own check and
    // must be reached without Change ending the program first.
    SceneTools::SceneVideoSubAnimation video(&scene.Layer("lamp"), &world_.Resources(), nullptr);
    auto state = video.CreateState(kVideoKind);
    // The cast to a reference throws when the state has another type, so this line checks the type
    // CreateState returns as well as the null player.
    EXPECT_EQ(dynamic_cast<SceneTools::SceneVideoSubAnimationState&>(*state).player, nullptr);
    state->inactive = false;
    EXPECT_EQ(SceneTest::FatalText([&] { video.LoadState(*state); }),
              u"SceneVideoSubAnimation::LoadState: Layer is not a video layer.");
    EXPECT_EQ(SceneTest::FatalText([&] { video.SaveState(*state); }),
              u"SceneVideoSubAnimation::SaveState: Layer is not a video layer.");
}

TEST_F(SceneVideoSubAnimationTest, AVideoSavedMidRunWritesThePlayerRecordAndRestoresToTheSameEnd) {
    const std::string xml = Scene(kAnimations, kScreen);
    TestScene written(world_, xml);
    Play(written, "screen", "play");
    // At 0.1 s a frame, 0.25 s falls in the third frame, index 2, which spans 0.2 s to 0.3 s.
    Run(written, 0.25f);
    // The clip's position is where its decoded frame ends: frame 2, three frames of 0.1 s.
    const std::string record = std::string("\x00\x00", 2) + LeU32(0) + LeU32(0) + LeF32(1.0f) + LeF64(3 * 0.1) +
                               LeF64(0.0) + std::string("\x01\x00", 2) + LeU32(VideoPlayer::kPlaying);
    // The comparison is byte for byte. The position is therefore spelled 3 * 0.1, whose double
    // differs in its last bits from the literal 0.3, and the two-byte texts carry an explicit
    // length because a zero byte would otherwise end them early.
    EXPECT_EQ(SavedBlock(written, "screen", kVideoKind), SceneTest::RunningBlock(kVideoKind) + record);

    TestScene read(world_, xml);
    SaveAndRestore(written, read);
    EXPECT_EQ(Player(read).GetState(), VideoPlayer::kPlaying);
    int frames = 0;
    // Both scenes advance in the same steps, so the restored one must stop in the very step in
    // which the saved one does. Should the cap end the loop instead, the check for a stopped
    // player after it fails.
    while (Playing(written, "screen", kVideoKind) && frames < 40) {
        Frames(written, 1, 125);
        Frames(read, 1, 125);
        EXPECT_EQ(Playing(read, "screen", kVideoKind), Playing(written, "screen", kVideoKind)) << frames;
        ++frames;
    }
    EXPECT_FALSE(Playing(read, "screen", kVideoKind));
    EXPECT_EQ(Player(read).GetState(), VideoPlayer::kStopped);
}

}  // namespace
