#include "engine/graphics/Camera.h"
#include "engine/graphics/CameraManager.h"
#include "engine/graphics/IndexBuffer.h"
#include "engine/graphics/SoftwareGraphicsDevice.h"
#include "engine/graphics/SoftwareGraphicsInterface.h"
#include "engine/graphics/VertexBuffer.h"
#include "tests/engine/graphics/TextureTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <vector>

namespace {

using namespace GraphicsTest;
using CorvaneEngine::Camera;
using CorvaneEngine::Image;
using CorvaneEngine::Texture2D;

constexpr uint32_t kWidth = 160;
constexpr uint32_t kHeight = 120;

// One picture file and where its lower left corner goes on screen.
struct Placed {
    std::string file;
    uint32_t width, height, bits;
    int32_t x, y;
};

// Pictures loaded by name through the texture manager and drawn one texel to one pixel on
// the software device, through a GUI camera (one unit a pixel, y up), with the texture
// transform a material gives: the picture's share of its power-of-two texture, moved by half
// a texel. The screen is read back through the render system.
class PictureOnScreenBase : public TextureTestBase {
protected:
    explicit PictureOnScreenBase(const WindowSetup& setup) : TextureTestBase(setup) {}

    // A camera over the whole back buffer, of the mode's size.
    void Start(uint32_t screenWidth, uint32_t screenHeight) {
        renderSystem_ = &environment_.StartWith(std::make_unique<CorvaneEngine::SoftwareGraphicsInterface>());
        StartTextures();
        cameras_ = CorvaneEngine::CameraManager::Instance(new CorvaneEngine::CameraManager);
        camera_ = cameras_->CreateCamera(Camera::kOrthographic);
        camera_->viewWidth = static_cast<float>(screenWidth);
        camera_->viewHeight = static_cast<float>(screenHeight);
        camera_->nearDistance = 500;
        camera_->farDistance = -500;
        cameras_->UpdateScreenSize();
        MakeUnitQuad(*renderSystem_, quadVertices_, quadIndices_);
        quadVertices_->SetDiffuse({1, 1, 1, 1});
    }

    // Writes the picture file and loads it by name.
    Texture2D* Load(const Placed& placed, const Image& picture) {
        WritePicture(picture, placed.file);
        return textures_->LoadTexture("pictures\\" + placed.file.substr(0, placed.file.find('.')), false, false, false,
                                      -1);
    }

    void DrawFrame(const std::vector<Placed>& placements, const std::vector<Texture2D*>& textures, int32_t filter) {
        renderSystem_->CheckDeviceState();
        renderSystem_->BeginScene();
        camera_->Apply();
        for (size_t i = 0; i < textures.size(); ++i) Draw(placements[i], textures[i], filter);
        renderSystem_->EndScene();
        renderSystem_->SwapBuffers();
    }

    void Draw(const Placed& placed, Texture2D* texture, int32_t filter) {
        const float textureWidth = static_cast<float>(texture->GetWidth());
        const float textureHeight = static_cast<float>(texture->GetHeight());
        renderSystem_->SetTexture(0, texture);
        renderSystem_->SetTextureFilter(0, filter);
        renderSystem_->SetTextureAddressU(0, 0);
        renderSystem_->SetTextureAddressV(0, 0);
        renderSystem_->SetTextureTransform(0, placed.width / textureWidth, placed.height / textureHeight,
                                           0.5f / textureWidth, -0.5f / textureHeight);
        renderSystem_->SetWorldMatrix(Placement(static_cast<float>(placed.x), static_cast<float>(placed.y),
                                                static_cast<float>(placed.width), static_cast<float>(placed.height)));
        renderSystem_->DrawIndexedPrimitive(true, quadIndices_.get(), quadVertices_.get(), 2);
    }

    // A black opaque screen picture as ReadScreen gives it.
    static std::unique_ptr<Image> BlackScreen(uint32_t width, uint32_t height) {
        auto screen = std::make_unique<Image>();
        screen->Create(width, height, 32);
        for (int32_t i = 0; i < screen->GetByteSize(); ++i) screen->GetPixels()[i] = i % 4 == 3 ? 255 : 0;
        return screen;
    }

    // The picture's red, green and blue where it should appear, at (x, y) of a screen picture
    // (both bottom row first).
    static void Expect(Image& screen, uint32_t x, uint32_t y, const Image& picture) {
        for (uint32_t row = 0; row < picture.GetHeight(); ++row) {
            for (uint32_t column = 0; column < picture.GetWidth(); ++column) {
                std::memcpy(screen.Row(y + row) + (x + column) * 4,
                            picture.Row(row) + column * picture.GetBytesPerPixel(), 3);
            }
        }
    }

    static void ExpectSamePictures(const Image& actual, const Image& expected) {
        ASSERT_EQ(actual.GetWidth(), expected.GetWidth());
        ASSERT_EQ(actual.GetHeight(), expected.GetHeight());
        ASSERT_EQ(actual.GetBits(), 32u);
        size_t wrong = 0;
        for (uint32_t y = 0; y < expected.GetHeight(); ++y) {
            for (uint32_t x = 0; x < expected.GetWidth(); ++x) {
                const auto got = PictureTest::PixelOf(actual, x, y);
                const auto want = PictureTest::PixelOf(expected, x, y);
                if (got != want && wrong++ < 5) {
                    ADD_FAILURE() << "pixel (" << x << ", " << y << " from the bottom) is " << int(got[0]) << ","
                                  << int(got[1]) << "," << int(got[2]) << "," << int(got[3]) << ", expected "
                                  << int(want[0]) << "," << int(want[1]) << "," << int(want[2]) << "," << int(want[3]);
                }
            }
        }
        EXPECT_EQ(wrong, 0u);
    }

    CorvaneEngine::RenderSystem_D3D8* renderSystem_ = nullptr;
    CorvaneEngine::CameraManager* cameras_ = nullptr;
    Camera* camera_ = nullptr;
    std::unique_ptr<CorvaneEngine::VertexBuffer> quadVertices_;
    std::unique_ptr<CorvaneEngine::IndexBuffer> quadIndices_;
};

class PictureOnScreenTest : public PictureOnScreenBase, public ::testing::WithParamInterface<int32_t> {
protected:
    PictureOnScreenTest() : PictureOnScreenBase({kWidth, kHeight, 1920, 1080, false}) {}
    void SetUp() override { Start(kWidth, kHeight); }
};

TEST_P(PictureOnScreenTest, APictureLoadedByNameIsDrawnPixelForPixel) {
    const std::vector<Placed> placements = {
        {"hall.png", 100, 60, 24, 5, 50},  // padded to 128 x 64
        {"key.tga", 32, 16, 32, 120, 7},   // opaque alpha, drawn without blending
        {"note.bmp", 45, 30, 24, 110, 80},
    };
    auto expected = BlackScreen(kWidth, kHeight);
    std::vector<Texture2D*> textures;
    for (const Placed& placed : placements) {
        auto picture = Counting(placed.width, placed.height, placed.bits, static_cast<uint8_t>(placed.x));
        if (placed.bits == 32) {
            for (uint32_t i = 0; i < placed.width * placed.height; ++i) picture->GetPixels()[i * 4 + 3] = 255;
        }
        Expect(*expected, placed.x, placed.y, *picture);
        textures.push_back(Load(placed, *picture));
    }

    DrawFrame(placements, textures, GetParam());

    Image screen;
    renderSystem_->ReadScreen(screen);
    ExpectSamePictures(screen, *expected);
    for (Texture2D* texture : textures) textures_->ReleaseTexture(texture);
}

INSTANTIATE_TEST_SUITE_P(PointAndBilinear, PictureOnScreenTest, ::testing::Values(0, 1),
                         [](const ::testing::TestParamInfo<int32_t>& info) {
                             return info.param == 0 ? std::string("Point") : std::string("Bilinear");
                         });

}  // namespace

namespace {

// Full screen on a desktop twice as wide as the game: the GUI camera shows the game's width
// in the middle with bars on both sides, and the screen picture is that middle part.
class FullScreenPictureTest : public PictureOnScreenBase {
protected:
    static constexpr uint32_t kGameWidth = 1024;
    static constexpr uint32_t kGameHeight = 256;
    FullScreenPictureTest() : PictureOnScreenBase({kGameWidth, kGameHeight, 2 * kGameWidth, kGameHeight, true}) {}
    void SetUp() override { Start(kGameWidth, kGameHeight); }
};

TEST_F(FullScreenPictureTest, TheScreenIsReadInTheGamesShape) {
    ASSERT_TRUE(renderSystem_->IsFullScreenDevice());
    // One picture in the left bar, two in the game's part, one in the right bar.
    const std::vector<Placed> placements = {{"bar.png", 50, 40, 24, -60, 0},
                                            {"door.png", 20, 30, 24, 0, 60},
                                            {"lamp.png", 16, 16, 24, 1000, 200},
                                            {"rug.png", 16, 16, 24, 1030, 200}};
    auto expected = BlackScreen(kGameWidth, kGameHeight);
    std::vector<Texture2D*> textures;
    for (const Placed& placed : placements) {
        auto picture = Counting(placed.width, placed.height, placed.bits, static_cast<uint8_t>(placed.x + 100));
        textures.push_back(Load(placed, *picture));
        if (placed.x >= 0 && placed.x < static_cast<int32_t>(kGameWidth))
            Expect(*expected, placed.x, placed.y, *picture);
    }

    DrawFrame(placements, textures, 0);

    Image screen;
    renderSystem_->ReadScreen(screen);
    ExpectSamePictures(screen, *expected);
    for (Texture2D* texture : textures) textures_->ReleaseTexture(texture);
}

}  // namespace
