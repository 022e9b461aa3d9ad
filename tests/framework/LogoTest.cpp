// Logos on a 1366 x 768 GUI: a picture logo showing the top-left of its 2048 x 1024 picture,
// and a video logo that plays from the start each time it is shown.
#include "framework/Logo.h"

#include "authoring/VideoDescription.h"
#include "engine/graphics/Model.h"
#include "engine/graphics/RenderSystem_D3D8.h"
#include "engine/graphics/Shader.h"
#include "engine/graphics/ShaderTextures.h"
#include "engine/graphics/SoftwareGraphicsDevice.h"
#include "engine/graphics/Texture2D.h"
#include "engine/gui/GUIWindow.h"
#include "tests/engine/gui/GUITestSupport.h"
#include "tests/support/GoldenImage.h"
#include "tests/support/HalfSizeScreen.h"
#include "tools/VideoPlayer.h"

#include <pugixml.hpp>

#include <filesystem>
#include <fstream>

namespace {

namespace fs = std::filesystem;
using GameFramework::Logo;

const fs::path kGolden = fs::path(CORVANE_SOURCE_DIR) / "tests/framework/data/picture_logo_320x180.png";

// Four colours in the quarters of the top-left 1366 x 768 and magenta beyond it.
constexpr uint32_t kQuarters[4] = {0xFFD03020u, 0xFF20A040u, 0xFF2040C0u, 0xFFE0C020u};
constexpr uint32_t kOutside = 0xFFFF00FFu;

TestSupport::Picture LogoPicture() {
    TestSupport::Picture picture{2048, 1024, {}};
    picture.pixels.reserve(2048u * 1024u);
    for (uint32_t y = 0; y < 1024; ++y) {
        for (uint32_t x = 0; x < 2048; ++x) {
            const bool inside = x < 1366 && y < 768;
            picture.pixels.push_back(inside ? kQuarters[(y / 384) * 2 + x / 683] : kOutside);
        }
    }
    return picture;
}

Platform::RenderDevice& Device() {
    auto* renderSystem = static_cast<CorvaneEngine::RenderSystem_D3D8*>(CorvaneEngine::RenderSystem::Instance());
    return dynamic_cast<CorvaneEngine::SoftwareGraphicsDevice*>(renderSystem->GetDevice())->Device();
}

// The screen at half its size.
TestSupport::Picture HalfScreen() {
    CorvaneEngine::Image screen;
    static_cast<CorvaneEngine::RenderSystem_D3D8*>(CorvaneEngine::RenderSystem::Instance())->ReadScreen(screen);
    return TestSupport::HalfSizeScreen(screen);
}

class LogoTest : public GUITest::GUIFixture {
protected:
    // The test display is smaller than the game: the 1366 x 768 GUI is drawn on 640 x 360.
    LogoTest() : GUIFixture("640x360x32") {}

    void SetUp() override {
        fs::create_directories(world_.InstallFolder() / "logos");
        ASSERT_TRUE(TestSupport::SavePng(world_.InstallFolder() / "logos" / "0_logo_big.png", LogoPicture()));
        WriteVideo();
        GUIFixture::SetUp();
        gui_->SetVirtualResolution(Logo::kWidth, Logo::kHeight);
    }

    // Twenty frames at ten a second, each frame's number in cells along the top.
    void WriteVideo() const {
        pugi::xml_document description;
        description.load_string(
            "<video width=\"256\" height=\"144\" fps=\"10\" frames=\"20\" key_interval=\"8\" quality=\"40\">"
            "<fill color=\"0.2 0.4 0.6 1\"/><frame_number x=\"0\" y=\"0\" cell=\"16\"/></video>");
        const auto encoded = Authoring::VideoDescription::EncodeElement(description.child("video"));
        std::ofstream(world_.InstallFolder() / "logos" / "intro.ogv", std::ios::binary) << encoded.video;
        std::ofstream(world_.InstallFolder() / "logos" / "intro.vkf", std::ios::binary) << encoded.seekTable;
    }

    static uint32_t Pixel(uint32_t x, uint32_t y) {
        return Device().BackBufferPixels()[y * Device().BackBufferWidth() + x] | 0xFF000000u;
    }
};

TEST_F(LogoTest, APictureLogoIsHiddenAtFirstAndShowsTheTopLeftOfItsPicture) {
    auto logo = std::make_unique<Logo>("logos\\0_logo_big", false, gui_->GetMiddleLayerWindow(), nullptr, "");
    CorvaneEngine::GUIWindow* window = logo->GetPictureWindow();
    ASSERT_NE(window, nullptr);
    EXPECT_FALSE(window->visible);
    EXPECT_FALSE(logo->IsVisible());
    EXPECT_EQ(logo->GetVideoPlayer(), nullptr);
    // The picture is decoded when the logo first draws, not when it is made.
    CorvaneEngine::Texture2D* picture =
        window->GetModel()->GetMaterial()->GetStageStates().at(0).textures->GetFrameTexture(0);
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(picture->GetMemorySize(), 0u);

    logo->SetVisible(true);
    RunFrame();
    RunFrame();
    EXPECT_GT(picture->GetMemorySize(), 0u);
    ASSERT_EQ(Device().BackBufferWidth(), 640u);
    ASSERT_EQ(Device().BackBufferHeight(), 360u);
    // Each quarter well inside its edges has its own colour; nothing of the rest shows.
    const struct {
        uint32_t x, y, colour;
    } samples[] = {{2, 2, kQuarters[0]},     {637, 2, kQuarters[1]},   {2, 357, kQuarters[2]},
                   {637, 357, kQuarters[3]}, {300, 160, kQuarters[0]}, {340, 200, kQuarters[3]}};
    for (const auto& sample : samples) {
        EXPECT_EQ(Pixel(sample.x, sample.y), sample.colour) << sample.x << "," << sample.y;
    }
    const std::string mismatch = TestSupport::CompareWithGolden(kGolden, HalfScreen(), 2);
    EXPECT_TRUE(mismatch.empty()) << mismatch;

    // Gone from the GUI manager's lists with the logo.
    gui_->AddTopWindow(window);
    const size_t windows = gui_->GetWindows().Size();
    logo.reset();
    EXPECT_EQ(gui_->GetWindows().Size(), windows - 1);
    EXPECT_FALSE(gui_->RemoveTopWindow(window));
}

TEST_F(LogoTest, AVideoLogoPlaysFromTheStartEachTimeItIsShown) {
    Logo logo("logos\\intro", true, gui_->GetMiddleLayerWindow(), nullptr, "");
    GameTools::VideoPlayer* player = logo.GetVideoPlayer();
    ASSERT_NE(player, nullptr);
    EXPECT_EQ(logo.GetPictureWindow(), nullptr);
    EXPECT_FALSE(player->visible);
    EXPECT_FALSE(player->GetWindow()->visible);

    logo.SetVisible(true);
    EXPECT_TRUE(player->GetWindow()->visible);
    EXPECT_EQ(player->GetState(), GameTools::VideoPlayer::kPlaying);
    ASSERT_NE(player->GetDiffuseVideo(), nullptr);
    for (int frame = 0; frame < 5; ++frame) {
        world_.Clock().Advance(100);
        CorvaneEngine::TimerManager::Instance()->Update();
        player->Update();
    }
    EXPECT_GT(player->GetClock()->GetTime(), 0.4f);

    logo.SetVisible(false);
    EXPECT_EQ(player->GetState(), GameTools::VideoPlayer::kStopped);
    EXPECT_FALSE(player->GetWindow()->visible);
    EXPECT_EQ(player->GetClock()->GetTime(), 0.0f);

    logo.SetVisible(true);
    EXPECT_EQ(player->GetState(), GameTools::VideoPlayer::kPlaying);
    // Back at the first frame, which ends at 0.1 s.
    EXPECT_LE(player->GetClock()->GetTime(), 0.1f);
}

}  // namespace
