// The sample's logos on the logos screen: its picture logo for five seconds, then its
// three-second video logo to its end, then the hand-over to the menu.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include "framework/Logo.h"
#include "game/shell/GameHandlerLogos.h"
#include "tests/game/shell/ScreensWorld.h"
#include "tools/VideoPlayer.h"

namespace {

namespace fs = std::filesystem;
using TheGame::GameHandlerLogos;

const fs::path kSampleLogos = fs::path(CORVANE_BINARY_DIR) / "install" / "logos";

TEST(SampleLogosTest, ThePictureThenTheVideoAreShownAndTheMenuIsActivated) {
    ShellTest::ScreensWorld world;
    fs::copy(kSampleLogos, world.world.Install() / "logos", fs::copy_options::recursive);
    auto menu = world.MakeMenu();
    auto logos = std::make_unique<GameHandlerLogos>(menu.get(), nullptr);
    ASSERT_EQ(logos->GetLogos().size(), 2u);
    EXPECT_EQ(logos->GetLogos()[0]->GetVideoPlayer(), nullptr);
    ASSERT_NE(logos->GetLogos()[1]->GetVideoPlayer(), nullptr);

    auto framesWhile = [&](auto condition) {
        int frames = 0;
        while (condition() && frames < 400) {
            world.Frames(1, [&] { logos->Update(); });
            ++frames;
        }
        return frames;
    };
    EXPECT_EQ(framesWhile([&] { return logos->GetLogoIndex() == 0; }), 4 + 37 + 4);
    const int videoFrames = framesWhile([&] { return logos->GetState() != GameHandlerLogos::kFadeOut; });
    EXPECT_GE(videoFrames, 23);  // three seconds at 125 ms a frame
    EXPECT_LE(videoFrames, 26);
    framesWhile([&] { return logos->GetState() != GameHandlerLogos::kFinished; });
    EXPECT_EQ(world.store.GetVariable("_activate_main_menu"), "1");
    logos.reset();
}

}  // namespace
