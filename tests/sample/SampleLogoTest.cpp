// The sample's logos as the logo screen shows them: the splash picture and the splash video
// from the built install folder.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include "engine/Engine.h"
#include "engine/core/MessageManager.h"
#include "engine/gui/GUIManager.h"
#include "engine/gui/GUIWindow.h"
#include "framework/Logo.h"
#include "platform/system/Utf8.h"
#include "tests/engine/EngineTestSupport.h"
#include "tools/VideoFile.h"
#include "tools/VideoPlayer.h"

namespace {

namespace fs = std::filesystem;

// Starts a real engine on the built install folder, shows a picture logo and a video logo under
// the middle layer window, and steps a few frames by hand. The log is checked once after loading
// and again within each frame, and the video must have the expected size and still be playing at
// the end.
const fs::path kInstall = fs::path(CORVANE_BINARY_DIR) / "install";

// The messages of this frame so far (the engine empties the list at each frame's start).
void ExpectNoErrorsLogged() {
    for (const auto& message : CorvaneEngine::MessageManager::Instance()->GetMessages()) {
        EXPECT_LT(message.kind, CorvaneEngine::MessageManager::kError) << Platform::ToUtf8(message.text);
    }
}

TEST(SampleLogoTest, TheSplashPictureAndVideoLoadWithoutErrors) {
    ASSERT_TRUE(fs::exists(kInstall / "logos" / "1_logo_big.vkf")) << "the sample logos are not built";
    TestSupport::EngineEnvironment world;
    CorvaneEngine::EngineSettings settings = world.Settings();
    // Set before the engine is created, so that the relative logo names below resolve inside the
    // install folder.
    settings.baseFolder = TestSupport::EnginePath(kInstall);
    auto engine = std::make_unique<CorvaneEngine::Engine>(settings);
    CorvaneEngine::GUIWindow* parent = CorvaneEngine::GUIManager::Instance()->GetMiddleLayerWindow();
    {
        // The inner scope destroys both logos before engine.reset(), while their parent window
        // still exists.
        GameFramework::Logo picture("logos\\0_logo_big", false, parent, nullptr, "");
        GameFramework::Logo video("logos\\1_logo_big", true, parent, nullptr, "");
        picture.SetVisible(true);
        video.SetVisible(true);
        // Loading errors have to be read here, because the first BeginFrame empties the list.
        ExpectNoErrorsLogged();
        ASSERT_NE(video.GetVideoPlayer()->GetDiffuseVideo(), nullptr);
        EXPECT_EQ(video.GetVideoPlayer()->GetVideoWidth(), 1024u);
        EXPECT_EQ(video.GetVideoPlayer()->GetVideoHeight(), 576u);
        for (int frame = 0; frame < 3; ++frame) {
            // Three steps of 100 move the clock by 300 in all, and the video must not have
            // finished by then.
            world.Clock().Advance(100);
            engine->BeginFrame();
            video.GetVideoPlayer()->Update();
            ExpectNoErrorsLogged();
            engine->UpdateSystems();
            engine->Render();
            engine->EndFrame();
        }
        EXPECT_EQ(video.GetVideoPlayer()->GetState(), GameTools::VideoPlayer::kPlaying);
    }
    engine.reset();
}

}  // namespace
