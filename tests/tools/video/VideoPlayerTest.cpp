// The video player on the engine's GUI: frame images and texture coordinates, the alpha
// kinds (packed, alpha video, mask, still picture), looping, hiding, saved states, and
// the warnings for pictures and alpha videos that do not fit.
#include "engine/core/FileBinary.h"
#include "engine/core/StringUtils.h"
#include "engine/core/Timer.h"
#include "engine/graphics/Image.h"
#include "engine/graphics/Model.h"
#include "engine/graphics/ShaderManager.h"
#include "engine/graphics/Texture2D.h"
#include "engine/graphics/TextureManager.h"
#include "engine/graphics/Vertex.h"
#include "engine/graphics/VertexBuffer.h"
#include "tests/support/GoldenImage.h"
#include "tests/tools/video/VideoTestSupport.h"
#include "tools/VideoPlayer.h"
#include "tools/VideoPlayerState.h"

#include <memory>

namespace {

namespace fs = std::filesystem;
using CorvaneEngine::Vector2;
using GameTools::VideoFile;
using GameTools::VideoPlayer;
using VideoTest::FrameNumber;

constexpr int32_t kWarning = CorvaneEngine::MessageManager::kWarning;

class VideoPlayerTest : public VideoTest::VideoFixture {
protected:
    std::unique_ptr<VideoPlayer> MakePlayer(const std::string& diffuse, const std::string& alpha = "",
                                            const std::string& mask = "", Vector2 size = {0, 0}) {
        return std::make_unique<VideoPlayer>(nullptr, "", diffuse, alpha, mask, Vector2{10, 20}, size, nullptr);
    }

    // One frame of the player's owner: the clock moves on by the milliseconds first.
    void Step(VideoPlayer& player, uint32_t milliseconds = 100) {
        world_.Clock().Advance(milliseconds);
        player.Update();
    }

    static uint32_t Pixel(VideoPlayer& player, uint32_t x, uint32_t bottomRow) {
        return reinterpret_cast<const uint32_t*>(player.GetFrameImage()->Row(bottomRow))[x];
    }

    // Writes a picture of packed 0xAARRGGBB pixels, rows top-down, into "video\".
    void WritePicture(const std::string& name, uint32_t width, uint32_t height, uint32_t (*pixel)(uint32_t, uint32_t)) {
        TestSupport::Picture picture{width, height, {}};
        for (uint32_t y = 0; y < height; ++y) {
            for (uint32_t x = 0; x < width; ++x) picture.pixels.push_back(pixel(x, y));
        }
        ASSERT_TRUE(TestSupport::SavePng(Folder() / name, picture));
    }
};

TEST_F(VideoPlayerTest, FrameImageIsThePowerOfTwoAroundTheVideo) {
    struct Case {
        uint32_t width, height;
        float u, v;
    };
    for (const Case& c : {Case{640, 360, 0.625f, 0.703125f}, Case{640, 368, 0.625f, 0.71875f}, Case{64, 64, 1, 1},
                          Case{17, 1, 17.0f / 32, 1}}) {
        const Vector2 extent = VideoPlayer::TextureExtent(c.width, c.height);
        EXPECT_FLOAT_EQ(extent.x, c.u) << c.width;
        EXPECT_FLOAT_EQ(extent.y, c.v) << c.height;
    }
    EXPECT_EQ(VideoPlayer::FormatSize(640, 480), "640 480");
}

TEST_F(VideoPlayerTest, PlainVideoOnItsWindow) {
    auto player = MakePlayer("video\\numbers.ogv");
    EXPECT_EQ(player->GetState(), VideoPlayer::kNew);
    EXPECT_FALSE(player->IsReady());
    EXPECT_FALSE(player->GetWindow()->visible);
    player->Play();
    ASSERT_TRUE(player->IsReady());
    EXPECT_EQ(player->GetState(), VideoPlayer::kPlaying);
    CorvaneEngine::Image* frame = player->GetFrameImage();
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(frame->GetWidth(), 1024u);
    EXPECT_EQ(frame->GetHeight(), 512u);
    EXPECT_EQ(frame, player->GetFrameTexture()->GetImage().GetColourImage());
    EXPECT_EQ(player->GetWindow()->GetSize().x, 640.0f);
    EXPECT_EQ(player->GetWindow()->GetSize().y, 368.0f);
    // The quad's far corner shows the video's far corner.
    CorvaneEngine::VertexBuffer* vertices = player->GetWindow()->GetModel()->GetUnclippedVertexBuffer();
    const auto* quad = reinterpret_cast<const CorvaneEngine::ColoredVertex*>(vertices->Lock(0, 4));
    float maxU = 0, maxV = 0;
    for (int i = 0; i < 4; ++i) {
        EXPECT_FLOAT_EQ(quad[i].u, quad[i].x * 0.625f);
        maxU = std::max(maxU, quad[i].u);
        maxV = std::max(maxV, quad[i].v);
    }
    vertices->Unlock();
    EXPECT_FLOAT_EQ(maxU, 0.625f);
    EXPECT_FLOAT_EQ(maxV, 0.71875f);
    // The first frame is converted: opaque, the blue field at the bottom left, and the
    // area beyond the video untouched.
    EXPECT_EQ(player->GetDiffuseVideo()->GetCurrentTime(), 0.1);
    EXPECT_EQ(Pixel(*player, 600, 5) >> 24, 255u);
    EXPECT_GT(Pixel(*player, 600, 5) & 0xFF, 0x80u);
    EXPECT_EQ(Pixel(*player, 700, 5), 0u);
    // The clock drives the decoding.
    Step(*player, 150);
    EXPECT_NEAR(player->GetClock()->time, 0.15f, 1e-4);
    EXPECT_EQ(FrameNumber(*player->GetDiffuseVideo(), 32), 1u);
}

TEST_F(VideoPlayerTest, RequestedSizeSizesTheWindow) {
    auto player = MakePlayer("video\\small.ogv", "", "", {300, 150});
    player->Play();
    EXPECT_EQ(player->GetWindow()->GetSize().x, 300.0f);
    EXPECT_EQ(player->GetWindow()->GetSize().y, 150.0f);
}

// Alpha named like the diffuse video: one file, colour from the left half with the right
// half's alpha, the window as wide as the whole frame.
TEST_F(VideoPlayerTest, PackedVideoTakesAlphaFromItsRightHalf) {
    auto player = MakePlayer("video\\packed.ogv", "video\\packed.ogv", "", {100, 100});
    player->Play();
    EXPECT_TRUE(player->IsPacked());
    EXPECT_EQ(player->GetAlphaVideo(), nullptr);
    ASSERT_NE(player->GetDiffuseVideo(), nullptr);
    EXPECT_EQ(player->GetVideoWidth(), 800u);
    EXPECT_EQ(player->GetVideoHeight(), 304u);
    EXPECT_EQ(player->GetWindow()->GetSize().x, 800.0f);
    const uint32_t centre = Pixel(*player, 200, 152);
    EXPECT_GE(centre >> 24, 250u);
    EXPECT_GE((centre >> 16) & 0xFF, 200u);  // the disc's red
    EXPECT_EQ(Pixel(*player, 10, 10), 0u);
    EXPECT_EQ(Pixel(*player, 600, 152), 0u);
    EXPECT_EQ(Pixel(*player, 399, 152) >> 24, 0u);
}

TEST_F(VideoPlayerTest, AlphaVideoGivesTheColourVideoItsAlpha) {
    auto player = MakePlayer("video\\colour.ogv", "video\\alpha.ogv");
    player->Play();
    ASSERT_NE(player->GetAlphaVideo(), nullptr);
    const uint32_t centre = Pixel(*player, 64, 64);
    EXPECT_GE(centre >> 24, 250u);
    EXPECT_GE((centre >> 8) & 0xFF, 150u);  // the disc's green
    EXPECT_EQ(Pixel(*player, 5, 5), 0u);
    EXPECT_EQ(CountLogged(kWarning,
                          u"VideoPlayer: Alpha video 'video\\alpha.ogv' size (128 128) is not equal to "
                          u"video size (128 128)'!"),
              0);
}

// An alpha video smaller than the colour video is read only inside its own picture.
TEST_F(VideoPlayerTest, SmallerAlphaVideoIsWarnedAndReadInsideOnly) {
    auto player = MakePlayer("video\\colour.ogv", "video\\alpha_small.ogv");
    player->Play();
    EXPECT_EQ(CountLogged(kWarning,
                          u"VideoPlayer: Alpha video 'video\\alpha_small.ogv' size (64 64) is not equal "
                          u"to video size (128 128)'!"),
              1);
    EXPECT_GE(Pixel(*player, 10, 10) >> 24, 250u);
    EXPECT_EQ(Pixel(*player, 10, 100), 0u);
    EXPECT_EQ(Pixel(*player, 100, 10), 0u);
    Step(*player);
    Step(*player);
    EXPECT_EQ(Pixel(*player, 100, 100), 0u);
}

// A 32-bit mask is read by each pixel's first byte (red here), in the first picture and in
// every converted frame; a mask of another size is warned about and stretched.
TEST_F(VideoPlayerTest, MaskGivesAlphaFromEachPixelsFirstByte) {
    WritePicture("mask.png", 128, 64, [](uint32_t x, uint32_t) { return x < 64 ? 0xFFFF0000u : 0xFF00FFFFu; });
    WritePicture("mask_small.png", 64, 32, [](uint32_t x, uint32_t) { return x < 32 ? 0xFFFF0000u : 0xFF00FFFFu; });
    for (const char* mask : {"video\\mask.png", "video\\mask_small.png"}) {
        auto player = MakePlayer("video\\small.ogv", "", mask);
        player->Play();
        EXPECT_EQ(Pixel(*player, 10, 40) >> 24, 254u) << mask;
        EXPECT_EQ(Pixel(*player, 120, 40), 0u) << mask;
        Step(*player);
        EXPECT_EQ(Pixel(*player, 10, 40) >> 24, 254u) << mask;
        EXPECT_EQ(Pixel(*player, 120, 40), 0u) << mask;
    }
    EXPECT_EQ(CountLogged(kWarning,
                          u"VideoPlayer: Mask image 'video\\mask_small.png' size (64 32) is not equal to "
                          u"video size (128 64)'!"),
              1);
}

TEST_F(VideoPlayerTest, StillPictureTakesTheAlphaVideosAlpha) {
    WritePicture("still.png", 128, 128, [](uint32_t, uint32_t) { return 0xFF3366CCu; });
    auto player = MakePlayer("video\\still.png", "video\\alpha.ogv");
    player->Play();
    EXPECT_TRUE(player->IsStillPicture());
    EXPECT_EQ(player->GetDiffuseVideo(), nullptr);
    EXPECT_EQ(player->GetVideoWidth(), 128u);
    const uint32_t centre = Pixel(*player, 64, 64);
    EXPECT_GE(centre >> 24, 250u);
    EXPECT_EQ(centre & 0xFFFFFF, 0x3366CCu);
    EXPECT_EQ(Pixel(*player, 5, 5), 0u);
    Step(*player);
    EXPECT_EQ(Pixel(*player, 64, 64) & 0xFFFFFF, 0x3366CCu);
}

// Without an alpha video a still picture never opens: the warning at every shown update.
// A name without a dot is a still picture too.
TEST_F(VideoPlayerTest, StillPictureWithoutAlphaVideoIsWarnedAtEveryUpdate) {
    for (const std::string name : {"video\\still.png", "video\\stillnodot"}) {
        auto player = MakePlayer(name);
        const std::u16string warning =
            u"VideoPlayer: video_alpha_file is not set for diffuse_file '" + CorvaneEngine::ToWideString(name) + u")'!";
        Step(*player);
        Step(*player);
        EXPECT_EQ(CountLogged(kWarning, warning), 2) << name;
        EXPECT_TRUE(player->IsStillPicture());
        EXPECT_FALSE(player->IsReady());
        player->GetWindow()->SetAlpha(0);
        Step(*player);
        EXPECT_EQ(CountLogged(kWarning, warning), 2) << name;
    }
}

TEST_F(VideoPlayerTest, LoopingRestartsInTheSameUpdateWithASeekTable) {
    auto player = MakePlayer("video\\small.ogv");
    player->loop = true;
    player->Play();
    VideoFile& video = *player->GetDiffuseVideo();
    uint32_t last = 0;
    for (int i = 0; i < 30; ++i) {
        last = FrameNumber(video, 16);
        Step(*player);
        if (FrameNumber(video, 16) < last) break;
    }
    // Just past the end the video is back at its first frame, the clock at 0.
    EXPECT_EQ(last, 19u);
    EXPECT_EQ(FrameNumber(video, 16), 0u);
    EXPECT_NEAR(video.GetCurrentTime(), 0.1, 1e-6);
    EXPECT_EQ(player->GetClock()->time, 0.0f);
    EXPECT_EQ(player->GetState(), VideoPlayer::kPlaying);
    Step(*player, 150);
    EXPECT_EQ(FrameNumber(video, 16), 1u);
}

TEST_F(VideoPlayerTest, WithoutASeekTableTheLastFrameStays) {
    fs::copy_file(Folder() / "small.ogv", Folder() / "nokey.ogv");
    auto player = MakePlayer("video\\nokey.ogv");
    player->loop = true;
    player->Play();
    for (int i = 0; i < 30; ++i) Step(*player);
    EXPECT_EQ(FrameNumber(*player->GetDiffuseVideo(), 16), 19u);
    EXPECT_EQ(player->GetState(), VideoPlayer::kPlaying);
    EXPECT_EQ(player->GetDiffuseVideo()->GetState(), VideoFile::kFinished);
}

TEST_F(VideoPlayerTest, WithoutLoopTheEndStops) {
    auto player = MakePlayer("video\\small.ogv");
    player->Play();
    for (int i = 0; i < 30; ++i) Step(*player);
    EXPECT_EQ(player->GetState(), VideoPlayer::kStopped);
    EXPECT_EQ(player->GetClock()->time, 0.0f);
    EXPECT_TRUE(player->GetClock()->paused);
    // Stop went back to the first frame; Play runs it from there, the clock at its end.
    player->Play();
    EXPECT_EQ(player->GetState(), VideoPlayer::kPlaying);
    EXPECT_NEAR(player->GetClock()->time, 0.1f, 1e-6);
    Step(*player, 50);
    EXPECT_EQ(FrameNumber(*player->GetDiffuseVideo(), 16), 1u);
}

TEST_F(VideoPlayerTest, PauseKeepsThePositionAndPlayGoesOn) {
    auto player = MakePlayer("video\\small.ogv");
    player->Play();
    for (int i = 0; i < 5; ++i) Step(*player);
    player->Pause();
    EXPECT_EQ(player->GetState(), VideoPlayer::kPaused);
    const uint32_t frame = FrameNumber(*player->GetDiffuseVideo(), 16);
    for (int i = 0; i < 5; ++i) Step(*player);
    EXPECT_EQ(FrameNumber(*player->GetDiffuseVideo(), 16), frame);
    // Play goes on from the end of the frame shown.
    player->Play();
    EXPECT_NEAR(player->GetClock()->time, player->GetDiffuseVideo()->GetCurrentTime(), 1e-6);
    Step(*player, 50);
    EXPECT_EQ(FrameNumber(*player->GetDiffuseVideo(), 16), frame + 1);
    // Suspended: the clock and the video stand still.
    player->suspended = true;
    Step(*player);
    EXPECT_EQ(FrameNumber(*player->GetDiffuseVideo(), 16), frame + 1);
}

TEST_F(VideoPlayerTest, TextureIsReleasedWhileHidden) {
    auto player = MakePlayer("video\\small.ogv");
    player->Play();
    const std::string name = player->GetTextureName();
    CorvaneEngine::TextureManager* textures = CorvaneEngine::ShaderManager::Instance()->GetTextureManager();
    auto held = [&] {
        std::vector<CorvaneEngine::Texture2D*> list;
        textures->GetTextureList(list);
        return std::any_of(list.begin(), list.end(), [&](auto* texture) { return texture->GetName() == name; });
    };
    EXPECT_TRUE(held());
    player->GetWindow()->SetAlpha(0);
    Step(*player);
    EXPECT_EQ(player->GetFrameTexture(), nullptr);
    EXPECT_FALSE(held());
    EXPECT_FALSE(player->GetWindow()->visible);
    player->GetWindow()->SetAlpha(1);
    player->visible = true;
    Step(*player);
    ASSERT_NE(player->GetFrameImage(), nullptr);
    EXPECT_TRUE(held());
    EXPECT_TRUE(player->GetWindow()->visible);
    EXPECT_EQ(Pixel(*player, 10, 10) >> 24, 255u);
}

// Two players of one video each convert into a texture of their own.
TEST_F(VideoPlayerTest, PlayersOfOneVideoHaveTexturesOfTheirOwn) {
    auto first = MakePlayer("video\\small.ogv");
    auto second = MakePlayer("video\\small.ogv");
    first->Play();
    second->Play();
    EXPECT_NE(first->GetTextureName(), second->GetTextureName());
    EXPECT_EQ(first->GetTextureName().rfind("video\\small.ogv#", 0), 0u);
    ASSERT_NE(first->GetFrameTexture(), second->GetFrameTexture());
    for (int i = 0; i < 5; ++i) Step(*first);
    // Frame 5's cells 0 and 2 are white; the second player still shows frame 0.
    const uint32_t cellRow = 64 - 8;
    EXPECT_GT(Pixel(*first, 8, cellRow) & 0xFF, 0xC0u);
    EXPECT_LT(Pixel(*second, 8, cellRow) & 0xFF, 0x40u);
    second.reset();
    Step(*first);
    EXPECT_NE(first->GetFrameImage(), nullptr);
}

TEST_F(VideoPlayerTest, StateRecordIsThirtySixBytesInOrder) {
    GameTools::VideoPlayerState record;
    record.loop = true;
    record.speed = 2.0f;
    record.diffuseTime = 1.5;
    record.alphaTime = -0.25;
    record.hasDiffuse = true;
    record.hasAlpha = false;
    record.state = 4;
    const fs::path path = world_.Root() / "state.bin";
    {
        CorvaneEngine::FileBinary file(TestSupport::EnginePath(path), true, 0);
        record.Write(file);
    }
    const std::string expected(
        "\x01\x00"
        "\x00\x00\x00\x00"
        "\x00\x00\x00\x00"
        "\x00\x00\x00\x40"
        "\x00\x00\x00\x00\x00\x00\xf8\x3f"
        "\x00\x00\x00\x00\x00\x00\xd0\xbf"
        "\x01\x00"
        "\x04\x00\x00\x00",
        36);
    EXPECT_EQ(VideoTest::ReadBytes(path), expected);
    CorvaneEngine::FileBinary file(TestSupport::EnginePath(path), false, 0);
    GameTools::VideoPlayerState read;
    read.Read(file);
    EXPECT_TRUE(read.loop);
    EXPECT_EQ(read.speed, 2.0f);
    EXPECT_EQ(read.diffuseTime, 1.5);
    EXPECT_EQ(read.alphaTime, -0.25);
    EXPECT_TRUE(read.hasDiffuse);
    EXPECT_FALSE(read.hasAlpha);
    EXPECT_EQ(read.state, 4u);
}

TEST_F(VideoPlayerTest, SavedStateRestoresPositionAndMode) {
    auto player = MakePlayer("video\\small.ogv");
    player->loop = true;
    player->speed = 1.0f;
    player->Play();
    for (int i = 0; i < 7; ++i) Step(*player);
    GameTools::VideoPlayerState record;
    player->SaveState(record);
    EXPECT_TRUE(record.hasDiffuse);
    EXPECT_FALSE(record.hasAlpha);
    EXPECT_EQ(record.state, 3u);
    EXPECT_NEAR(record.diffuseTime, player->GetDiffuseVideo()->GetCurrentTime(), 1e-9);

    auto restored = MakePlayer("video\\small.ogv");
    restored->Update();  // shown: the files open
    restored->LoadState(record);
    EXPECT_EQ(restored->GetState(), VideoPlayer::kPlaying);
    EXPECT_TRUE(restored->loop);
    EXPECT_EQ(FrameNumber(*restored->GetDiffuseVideo(), 16), FrameNumber(*player->GetDiffuseVideo(), 16));

    // A paused record on a new player: Pause acts only on a playing player.
    record.state = 4;
    auto fresh = MakePlayer("video\\small.ogv");
    fresh->LoadState(record);
    EXPECT_EQ(fresh->GetState(), VideoPlayer::kNew);
}

}  // namespace
