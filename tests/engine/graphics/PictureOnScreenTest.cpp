#include "engine/graphics/Camera.h"
#include "engine/graphics/CameraManager.h"
#include "engine/graphics/IndexBuffer.h"
#include "engine/graphics/SoftwareGraphicsDevice.h"
#include "engine/graphics/SoftwareGraphicsInterface.h"
#include "engine/graphics/VertexBuffer.h"
#include "tests/engine/graphics/TextureTestSupport.h"

#include <gtest/gtest.h>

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
    uint32_t x, y;
};

// Pictures loaded by name through the texture manager and drawn one texel to one pixel on
// the software device, through a GUI camera (one unit a pixel, y up), with the texture
// transform a material gives: the picture's share of its power-of-two texture, moved by half
// a texel.
class PictureOnScreenTest : public TextureTestBase, public ::testing::WithParamInterface<int32_t> {
protected:
    PictureOnScreenTest() : TextureTestBase({kWidth, kHeight, 1920, 1080, false}) {}

    void SetUp() override {
        renderSystem_ = &environment_.StartWith(std::make_unique<CorvaneEngine::SoftwareGraphicsInterface>());
        StartTextures();
        cameras_ = CorvaneEngine::CameraManager::Instance(new CorvaneEngine::CameraManager);
        camera_ = cameras_->CreateCamera(Camera::kOrthographic);
        camera_->viewWidth = kWidth;
        camera_->viewHeight = kHeight;
        camera_->nearDistance = 500;
        camera_->farDistance = -500;
        cameras_->UpdateScreenSize();
        MakeUnitQuad(*renderSystem_, quadVertices_, quadIndices_);
        quadVertices_->SetDiffuse({1, 1, 1, 1});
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

    std::vector<uint32_t> BackBuffer() {
        auto* device = dynamic_cast<CorvaneEngine::SoftwareGraphicsDevice*>(renderSystem_->GetDevice());
        EXPECT_EQ(device->Device().BackBufferWidth(), kWidth);
        EXPECT_EQ(device->Device().BackBufferHeight(), kHeight);
        const uint32_t* pixels = device->Device().BackBufferPixels();
        std::vector<uint32_t> frame(pixels, pixels + kWidth * kHeight);
        for (uint32_t& pixel : frame) pixel &= 0xFFFFFF;
        return frame;
    }

    // The picture's pixels where they should appear (rows bottom first, the screen's top first).
    static void Expect(std::vector<uint32_t>& frame, const Placed& placed, const Image& picture) {
        for (uint32_t row = 0; row < placed.height; ++row) {
            const uint8_t* p = picture.Row(row);
            for (uint32_t column = 0; column < placed.width; ++column, p += picture.GetBytesPerPixel()) {
                frame[(kHeight - 1 - placed.y - row) * kWidth + placed.x + column] = p[0] << 16 | p[1] << 8 | p[2];
            }
        }
    }

    CorvaneEngine::RenderSystem_D3D8* renderSystem_ = nullptr;
    CorvaneEngine::CameraManager* cameras_ = nullptr;
    Camera* camera_ = nullptr;
    std::unique_ptr<CorvaneEngine::VertexBuffer> quadVertices_;
    std::unique_ptr<CorvaneEngine::IndexBuffer> quadIndices_;
};

TEST_P(PictureOnScreenTest, APictureLoadedByNameIsDrawnPixelForPixel) {
    const Placed placements[] = {
        {"hall.png", 100, 60, 24, 5, 50},  // padded to 128 x 64
        {"key.tga", 32, 16, 32, 120, 7},   // opaque alpha, drawn without blending
        {"note.bmp", 45, 30, 24, 110, 80},
    };
    std::vector<uint32_t> expected(kWidth * kHeight, 0);
    std::vector<Texture2D*> textures;
    for (const Placed& placed : placements) {
        auto picture = Counting(placed.width, placed.height, placed.bits, static_cast<uint8_t>(placed.x));
        if (placed.bits == 32) {
            for (uint32_t i = 0; i < placed.width * placed.height; ++i) picture->GetPixels()[i * 4 + 3] = 255;
        }
        WritePicture(*picture, placed.file);
        Expect(expected, placed, *picture);
        const std::string name = "pictures\\" + placed.file.substr(0, placed.file.find('.'));
        textures.push_back(textures_->LoadTexture(name, false, false, false, -1));
    }

    renderSystem_->CheckDeviceState();
    renderSystem_->BeginScene();
    camera_->Apply();
    for (size_t i = 0; i < textures.size(); ++i) Draw(placements[i], textures[i], GetParam());
    renderSystem_->EndScene();
    renderSystem_->SwapBuffers();

    const std::vector<uint32_t> frame = BackBuffer();
    size_t wrong = 0;
    for (size_t i = 0; i < frame.size(); ++i) {
        if (frame[i] != expected[i] && wrong++ < 5) {
            ADD_FAILURE() << "pixel (" << i % kWidth << ", " << i / kWidth << ") is " << std::hex << frame[i]
                          << ", expected " << expected[i];
        }
    }
    EXPECT_EQ(wrong, 0u);
    for (Texture2D* texture : textures) textures_->ReleaseTexture(texture);
}

INSTANTIATE_TEST_SUITE_P(PointAndBilinear, PictureOnScreenTest, ::testing::Values(0, 1),
                         [](const ::testing::TestParamInfo<int32_t>& info) {
                             return info.param == 0 ? std::string("Point") : std::string("Bilinear");
                         });

}  // namespace
