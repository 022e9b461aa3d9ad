// The logos screen on 125 ms frames: fades of half a second, five seconds per picture,
// clicks, missing logos, video logos of their own length, the skip switch and the single
// hand-over to the main menu.
#include "game/shell/GameHandlerLogos.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "framework/Logo.h"
#include "game/shell/GameMainMenu.h"
#include "tests/game/shell/ScreensWorld.h"
#include "tools/VideoPlayer.h"

namespace {

using TheGame::GameHandlerLogos;

// Logo files have to be written before Make, because the handler collects them while it is
// constructed. Time then passes through Frames alone, so the tests can count states in whole
// frames of 125 ms.
class GameHandlerLogosTest : public ::testing::Test {
protected:
    // The menu comes first, as the handler is given a raw pointer to it and must be destroyed
    // before it.
    void Make() {
        menu_ = world_.MakeMenu();
        logos_ = std::make_unique<GameHandlerLogos>(menu_.get(), nullptr);
    }
    void Frames(int count) {
        world_.Frames(count, [&] { logos_->Update(); });
    }
    // Frames until the state changes (at most `limit`); the number of frames it took.
    int FramesUntilStateLeaves(int state, int limit = 200) {
        int frames = 0;
        while (logos_->GetState() == state && frames < limit) {
            Frames(1);
            ++frames;
        }
        return frames;
    }
    std::string Activation() const { return world_.store.GetVariable("_activate_main_menu"); }

    // Members are destroyed in reverse order: handler, then menu, then world.
    ShellTest::ScreensWorld world_;
    std::unique_ptr<TheGame::GameMainMenu> menu_;
    std::unique_ptr<GameHandlerLogos> logos_;
};

TEST_F(GameHandlerLogosTest, ASingleLogoFadesInStaysFadesOutAndHandsOverOnce) {
    world_.WriteLogoPicture(0);
    Make();
    ASSERT_EQ(logos_->GetLogos().size(), 1u);
    ASSERT_EQ(logos_->GetCurrentLogo(), logos_->GetLogos()[0].get());
    EXPECT_TRUE(logos_->GetCurrentLogo()->IsVisible());
    // The overlay starts opaque and hides the visible logo; the fade-in takes its alpha down to 0.
    EXPECT_EQ(logos_->GetOverlay()->GetAlpha(), 1.0f);

    EXPECT_EQ(FramesUntilStateLeaves(GameHandlerLogos::kFadeIn), 4);  // 0.5 s
    EXPECT_EQ(logos_->GetOverlay()->GetAlpha(), 0.0f);
    // The picture's five seconds count from its first frame on.
    EXPECT_EQ(FramesUntilStateLeaves(GameHandlerLogos::kShow), 37);
    EXPECT_EQ(FramesUntilStateLeaves(GameHandlerLogos::kFadeOut), 4);  // 0.5 s
    EXPECT_EQ(logos_->GetState(), GameHandlerLogos::kHandOver);
    EXPECT_EQ(Activation(), "1");
    EXPECT_FALSE(logos_->GetLogos()[0]->IsVisible());

    // Clearing the variable makes a second activation visible. It must stay empty through the rest
    // of the hand-over and the 20 frames after it.
    world_.store.SetVariable("_activate_main_menu", "");
    EXPECT_EQ(FramesUntilStateLeaves(GameHandlerLogos::kHandOver), 8);  // 1 s
    EXPECT_EQ(logos_->GetState(), GameHandlerLogos::kFinished);
    EXPECT_EQ(logos_->GetLogoWindow(), nullptr);
    EXPECT_TRUE(logos_->GetLogos().empty());
    Frames(20);
    EXPECT_EQ(Activation(), "");
}

TEST_F(GameHandlerLogosTest, AClickSkipsOnlyAShownLogo) {
    world_.WriteLogoPicture(0);
    Make();
    // A click during the fade-in is dropped, not saved up: the fade still takes its four frames,
    // and the logo is still shown two frames later.
    world_.Click();
    Frames(1);
    EXPECT_EQ(logos_->GetState(), GameHandlerLogos::kFadeIn);
    Frames(3);
    ASSERT_EQ(logos_->GetState(), GameHandlerLogos::kShow);
    Frames(2);
    EXPECT_EQ(logos_->GetState(), GameHandlerLogos::kShow);
    world_.Click();
    Frames(1);
    EXPECT_EQ(logos_->GetState(), GameHandlerLogos::kFadeOut);
}

TEST_F(GameHandlerLogosTest, MissingLogosAreSkipped) {
    world_.WriteLogoPicture(0);
    world_.WriteLogoPicture(2);
    Make();
    // The list is closed up over the missing logo 1, so the picture written as 2 is found at index
    // 1.
    ASSERT_EQ(logos_->GetLogos().size(), 2u);
    // One full turn of a logo is 45 frames. After it the next logo starts with its own fade-in and
    // the menu is not yet activated.
    Frames(4 + 37 + 4);
    EXPECT_EQ(logos_->GetState(), GameHandlerLogos::kFadeIn);
    EXPECT_EQ(logos_->GetLogoIndex(), 1u);
    EXPECT_FALSE(logos_->GetLogos()[0]->IsVisible());
    EXPECT_TRUE(logos_->GetLogos()[1]->IsVisible());
    EXPECT_EQ(Activation(), "");
    Frames(4 + 37 + 4);
    EXPECT_EQ(logos_->GetState(), GameHandlerLogos::kHandOver);
    EXPECT_EQ(Activation(), "1");
}

TEST_F(GameHandlerLogosTest, VideoLogosAreShownToTheirEnd) {
    // The limits cover fade-in and show together. A video of 20 frames lasts 2 s, or 16 frames of
    // 125 ms; one of 70 lasts 7 s, or 56.
    struct Case {
        int videoFrames;  // at ten a second
        int minimumFrames;
        int maximumFrames;
    };
    // 2 s: the fade-out starts when it ends, long before five seconds; 7 s: after them.
    for (const Case& c : {Case{20, 14, 20}, Case{70, 54, 60}}) {
        SCOPED_TRACE(c.videoFrames);
        // The old handler goes before the menu it points to, and both go before the video file is
        // written anew.
        logos_.reset();
        menu_.reset();
        world_.WriteLogoVideo(0, c.videoFrames);
        Make();
        ASSERT_EQ(logos_->GetLogos().size(), 1u);
        GameTools::VideoPlayer* player = logos_->GetCurrentLogo()->GetVideoPlayer();
        ASSERT_NE(player, nullptr);
        EXPECT_EQ(player->GetState(), GameTools::VideoPlayer::kPlaying);
        const int shownFrames =
            FramesUntilStateLeaves(GameHandlerLogos::kFadeIn) + FramesUntilStateLeaves(GameHandlerLogos::kShow);
        EXPECT_GE(shownFrames, c.minimumFrames);
        EXPECT_LE(shownFrames, c.maximumFrames);
        EXPECT_EQ(logos_->GetState(), GameHandlerLogos::kFadeOut);
    }
}

// With nothing to show, the middle state lasts a single frame between the two fades of four.
TEST_F(GameHandlerLogosTest, WithoutLogosTheScreenOnlyFadesAndHandsOver) {
    Make();
    EXPECT_TRUE(logos_->GetLogos().empty());
    EXPECT_EQ(FramesUntilStateLeaves(GameHandlerLogos::kFadeIn) + FramesUntilStateLeaves(GameHandlerLogos::kShow) +
                  FramesUntilStateLeaves(GameHandlerLogos::kFadeOut),
              4 + 1 + 4);
    EXPECT_EQ(Activation(), "1");
}

TEST_F(GameHandlerLogosTest, TheSkipSwitchActivatesTheMenuAtOnce) {
    world_.WriteLogoPicture(0);
    // The file is empty, so its presence alone is the switch. The constructor does the whole job:
    // the menu is activated before the first frame, and the logo on disk is left out.
    world_.Write("data\\ui\\skip_menus.txt", "");
    Make();
    EXPECT_EQ(Activation(), "1");
    EXPECT_EQ(logos_->GetState(), GameHandlerLogos::kFinished);
    EXPECT_EQ(logos_->GetLogoWindow(), nullptr);
    EXPECT_EQ(logos_->GetOverlay(), nullptr);
    EXPECT_TRUE(logos_->GetLogos().empty());
    world_.store.SetVariable("_activate_main_menu", "");
    Frames(10);
    EXPECT_EQ(Activation(), "");
}

}  // namespace
