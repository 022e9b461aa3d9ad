// Video sprites: built from a description whatever its type, advanced by the sprite
// manager, torn down with their player, and drawn with the alpha of their alpha video.
#include "engine/graphics/RenderSystem_D3D8.h"
#include "engine/graphics/ShaderDescriptor.h"
#include "engine/graphics/SoftwareGraphicsDevice.h"
#include "tests/support/GoldenImage.h"
#include "tests/tools/video/VideoTestSupport.h"
#include "tools/DataKeeper.h"
#include "tools/Sprite2D.h"
#include "tools/SpriteManager.h"
#include "tools/VideoPlayer.h"
#include "tools/XMLParser.h"

#include <memory>
#include <string_view>

namespace {

namespace fs = std::filesystem;
using GameTools::Sprite2D;
using GameTools::SpriteDescription;
using GameTools::VideoPlayer;

const fs::path kGolden = fs::path(CORVANE_SOURCE_DIR) / "tests/tools/video/data/alpha_video_sprite.png";

class VideoSpriteTest : public VideoTest::VideoFixture {
protected:
    void SetUp() override {
        VideoFixture::SetUp();
        GameTools::SpriteManager::Instance(new GameTools::SpriteManager());
        keeper_ = std::make_unique<GameTools::DataKeeper>();
    }
    void TearDown() override {
        GameTools::SpriteManager::Reset();
        keeper_.reset();
        VideoFixture::TearDown();
    }

    std::unique_ptr<Sprite2D> Make(std::string_view xml) {
        GameTools::XMLParser parser;
        auto node = parser.ParseMemory(xml.data(), xml.size(), u"sprite.xml");
        return std::make_unique<Sprite2D>(*node, *keeper_);
    }

    // A square of the back buffer (800 × 600 on the test display), from its top left.
    static TestSupport::Picture BackBuffer(uint32_t left, uint32_t top, uint32_t size) {
        auto* renderSystem = static_cast<CorvaneEngine::RenderSystem_D3D8*>(CorvaneEngine::RenderSystem::Instance());
        auto* device = dynamic_cast<CorvaneEngine::SoftwareGraphicsDevice*>(renderSystem->GetDevice());
        const uint32_t width = device->Device().BackBufferWidth();
        const uint32_t* pixels = device->Device().BackBufferPixels();
        TestSupport::Picture picture{size, size, {}};
        for (uint32_t y = top; y < top + size; ++y) {
            for (uint32_t x = left; x < left + size; ++x) picture.pixels.push_back(pixels[y * width + x] | 0xFF000000u);
        }
        return picture;
    }

    std::unique_ptr<GameTools::DataKeeper> keeper_;
};

// The description's type does not matter: the control is the player's plain window, and
// the sprite is a window sprite that deletes its player with the window.
TEST_F(VideoSpriteTest, VideoSpriteIsAWindowSpriteThatDeletesItsPlayer) {
    for (const char* type : {"window", "button", "slider", "text_label"}) {
        const size_t windows = gui_->GetWindows().Size();
        const size_t buttons = gui_->GetButtons().Size();
        auto sprite = Make(std::string("<lamp type=\"") + type +
                           "\" video_file=\"video\\colour.ogv\" video_alpha_file=\"video\\alpha.ogv\" "
                           "position=\"100 50\" size=\"128 128\"/>");
        EXPECT_EQ(sprite->GetType(), SpriteDescription::kWindow) << type;
        VideoPlayer* player = sprite->GetVideoPlayer();
        ASSERT_NE(player, nullptr) << type;
        EXPECT_EQ(sprite->GetControl(), player->GetWindow());
        EXPECT_TRUE(player->visible);
        EXPECT_TRUE(sprite->GetControl()->visible);
        EXPECT_EQ(gui_->GetWindows().Size(), windows + 1) << type;
        EXPECT_EQ(gui_->GetButtons().Size(), buttons) << type;
        sprite.reset();
        EXPECT_EQ(gui_->GetWindows().Size(), windows) << type;
    }
}

TEST_F(VideoSpriteTest, SpriteManagerAdvancesTheVideoWhileTheSpriteIsNotTransparent) {
    auto sprite = Make("<clock video_file=\"video\\small.ogv\" position=\"0 0\"/>");
    VideoPlayer& player = *sprite->GetVideoPlayer();
    player.Play();
    EXPECT_EQ(VideoTest::FrameNumber(*player.GetDiffuseVideo(), 16), 0u);
    world_.Clock().Advance(150);
    GameTools::SpriteManager::Instance()->Update();
    EXPECT_EQ(VideoTest::FrameNumber(*player.GetDiffuseVideo(), 16), 1u);
    sprite->SetAlpha(0);
    world_.Clock().Advance(100);
    GameTools::SpriteManager::Instance()->Update();
    EXPECT_EQ(VideoTest::FrameNumber(*player.GetDiffuseVideo(), 16), 1u);
    // The sprite manager deletes a sprite still listed, and the sprite its player.
    sprite.release();
}

// A frame drawn by the engine: the alpha video sprite half a second in, over a backdrop.
TEST_F(VideoSpriteTest, AlphaVideoSpriteOnTheSoftwareDevice) {
    CorvaneEngine::ShaderDescriptor plain;
    CorvaneEngine::GUIWindow* backdrop =
        gui_->CreateImageWindow({0, 0}, {800, 600}, nullptr, &plain, gui_->GetBackLayerWindow());
    backdrop->SetColor({0.2f, 0.25f, 0.6f, 1.0f});
    auto sprite = Make(
        "<lamp video_file=\"video\\colour.ogv\" video_alpha_file=\"video\\alpha.ogv\" "
        "position=\"100 50\" size=\"128 128\"/>");
    VideoPlayer& player = *sprite->GetVideoPlayer();
    player.loop = true;
    player.Play();
    for (int frame = 0; frame < 5; ++frame) {
        world_.Clock().Advance(100);
        GameTools::SpriteManager::Instance()->Update();
        RunFrame();
    }
    // GUI (100, 50) to (228, 178) is the back buffer's columns 100 to 227, rows 422 to 549.
    const std::string mismatch = TestSupport::CompareWithGolden(kGolden, BackBuffer(84, 406, 160), 2);
    EXPECT_TRUE(mismatch.empty()) << mismatch;
}

}  // namespace
