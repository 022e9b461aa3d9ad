/*
 * Plays the rapid-click penalty on two small generated clips and checks its window, video player,
 * clock and sound requests. The fixture writes both clips before a test builds a penalty, because
 * the penalty opens them in its constructor. Start(true) begins or restarts it, Update() carries
 * it on once a frame, and Start(false) ends it.
 */
#include <algorithm>
#include <cstdint>
#include <string>

#include "engine/core/MessageManager.h"
#include "engine/core/Timer.h"
#include "engine/gui/GUIManager.h"
#include "engine/gui/GUIWindow.h"
#include "game/play/hud/RapidClickPenalty.h"
#include "tests/game/play/GreyClip.h"
#include "tests/game/play/hud/HudPartsWorld.h"
#include "tools/SoundLibrary.h"
#include "tools/VideoPlayer.h"

#include <gtest/gtest.h>

namespace {

using GameTools::VideoPlayer;
using TheGame::RapidClickPenalty;

// Milliseconds per frame, so the one-second clip lasts about 20 frames.
constexpr uint32_t kFrame = 50;

// A 16 × 16 clip of ten frames at 10 frames a second, and its seek file.
void WriteClip(HudTest::HudPartsWorld& hud, const std::string& enginePath, uint8_t luma) {
    const PlayTest::GreyClip clip = PlayTest::MakeGreyClip(10, luma, 5);
    hud.Write(enginePath, clip.video);
    hud.Write(PlayTest::SeekFilePath(enginePath), clip.seekFile);
}

class RapidClickPenaltyTest : public ::testing::Test {
protected:
    RapidClickPenaltyTest() : penaltyWindow_(hud_.world.GUI().CreateWindow(hud_.world.GUI().GetMiddleLayerWindow())) {
        WriteClip(hud_, RapidClickPenalty::kVideo, 60);
        WriteClip(hud_, RapidClickPenalty::kAlphaVideo, 200);
    }

    // How often the sound was asked for since the log was last emptied: the library holds
    // no sounds, so each request is logged by name.
    static size_t SoundRequests() {
        // The count covers the whole log, so a test empties the message list before the Start() it
        // wants to measure.
        size_t count = 0;
        for (const std::u16string& line : SceneTest::SceneWorld::Log()) {
            count += line.find(u"'sounds/rapid_click_penalty'") != std::u16string::npos ? 1 : 0;
        }
        return count;
    }

    // Declared before penaltyWindow_, whose initializer already uses this world's GUI.
    HudTest::HudPartsWorld hud_;
    CorvaneEngine::GUIWindow* penaltyWindow_;
    GameTools::SoundLibrary sounds_{1.0f, 1.0f, 1.0f, 1.0f};
};

TEST_F(RapidClickPenaltyTest, TheVideosOpenAtOnceAndTheWindowHidesWithinAFrameOfTheEnd) {
    RapidClickPenalty penalty(penaltyWindow_, &sounds_);
    VideoPlayer& player = *penalty.GetPlayer();
    EXPECT_TRUE(player.IsReady()) << "opened when built";
    EXPECT_EQ(penalty.GetWindow()->GetLayer(), 150);
    EXPECT_EQ(player.GetWindow()->GetParent(), penalty.GetWindow());
    EXPECT_FALSE(penalty.IsActive());

    penalty.Start(true);
    EXPECT_TRUE(penalty.IsActive());
    EXPECT_TRUE(player.GetWindow()->visible);
    EXPECT_EQ(player.GetState(), VideoPlayer::kPlaying);
    int frames = 0;
    // The bound of 40 frames, two seconds at 50 ms, keeps a clip that never ends from hanging the
    // test.
    while (player.GetState() == VideoPlayer::kPlaying && frames < 40) {
        hud_.Frame(kFrame, [&] { penalty.Update(); });
        ++frames;
    }
    ASSERT_LT(frames, 40) << "the clip ends";
    EXPECT_GE(frames, 18) << "a one-second clip plays to its last frame";
    // The player may stop on the last pass of the loop, so the penalty gets one more Update() in
    // which to hide its window.
    hud_.Frame(kFrame, [&] { penalty.Update(); });
    EXPECT_FALSE(penalty.IsActive());
    EXPECT_FALSE(player.GetWindow()->visible);
}

TEST_F(RapidClickPenaltyTest, ARestartReplaysTheVideoFromItsStartWithTheSound) {
    RapidClickPenalty penalty(penaltyWindow_, &sounds_);
    VideoPlayer& player = *penalty.GetPlayer();
    CorvaneEngine::MessageManager::Instance()->ClearMessageList();
    penalty.Start(true);
    EXPECT_EQ(SoundRequests(), 1u);
    // 0.2 s is about four frames. The clock starts at the first frame's end, 0.1 s, so it should
    // now stand near 0.3, past the 0.2 checked below.
    hud_.Run(0.2f, kFrame, [&] { penalty.Update(); });
    ASSERT_TRUE(penalty.IsActive());
    EXPECT_GT(player.GetClock()->GetTime(), 0.2f);

    CorvaneEngine::MessageManager::Instance()->ClearMessageList();
    penalty.Start(true);
    EXPECT_EQ(SoundRequests(), 1u) << "the sound again";
    // Back at the first frame: the clock at that frame's end.
    EXPECT_NEAR(player.GetClock()->GetTime(), 0.1f, 1e-6f);
    EXPECT_EQ(penalty.GetTime(), 0.0f);
    EXPECT_EQ(player.GetState(), VideoPlayer::kPlaying);

    // No Update() runs between this call and the checks, so the stop has to take effect inside
    // Start(false).
    penalty.Start(false);
    EXPECT_FALSE(penalty.IsActive());
    EXPECT_EQ(player.GetState(), VideoPlayer::kStopped);
    EXPECT_FALSE(player.GetWindow()->visible);
}

}  // namespace
