// A texture of one-texel strokes drawn smaller than it is, on both raster paths and with
// either filter: every stroke keeps a clear share of its brightness in the picture.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <new>
#include <tuple>
#include <vector>

#include "platform/render/RenderDevice.h"
#include "tests/platform/render/RenderTestScene.h"

namespace {

using namespace Platform;
using RenderTest::DrawQuad;
using RenderTest::PixelAt;

constexpr uint32_t kTextureWidth = 64, kTextureHeight = 8, kStrokeSpacing = 4;

class MinifiedStrokes : public ::testing::TestWithParam<std::tuple<RasterPath, TextureFilter, float>> {};

TEST_P(MinifiedStrokes, EveryThinStrokeStaysVisible) {
    const auto [path, filter, scale] = GetParam();
    auto device = RenderTest::MakeDevice(80, 16, path);
    RenderTest::ApplyGameStates(*device);
    for (TextureStageState state : {TextureStageState::MagnificationFilter, TextureStageState::MinificationFilter}) {
        device->SetTextureStageState(0, state, filter);
    }
    std::vector<uint32_t> texels(kTextureWidth * kTextureHeight, 0xFF000000u);
    for (uint32_t y = 0; y < kTextureHeight; ++y) {
        for (uint32_t x = 1; x < kTextureWidth; x += kStrokeSpacing) texels[y * kTextureWidth + x] = 0xFFFFFFFFu;
    }
    device->SetTexture(0, RenderTest::MakeTexture(*device, kTextureWidth, kTextureHeight, texels));
    device->SetTransform(TextureTransformOf(0),
                         RenderTest::TextureTransform(1, 1, 0.5f / kTextureWidth, 0.5f / kTextureHeight));
    device->Clear(kClearTarget, 0xFF000000u, 1.0f, 0);
    device->BeginScene();
    const float left = 3.3f, top = 2.0f;
    ASSERT_EQ(DrawQuad(*device, left, top, left + kTextureWidth * scale, top + kTextureHeight * scale, 0xFFFFFFFF),
              RenderResult::Ok);
    device->EndScene();
    const uint32_t row = static_cast<uint32_t>(top + kTextureHeight * scale / 2);
    for (uint32_t stroke = 1; stroke < kTextureWidth; stroke += kStrokeSpacing) {
        const float centre = left + (stroke + 0.5f) * scale;
        uint32_t brightest = 0;
        for (auto x = static_cast<uint32_t>(std::floor(centre - 1)); x <= static_cast<uint32_t>(centre + 1); ++x) {
            brightest = std::max(brightest, PixelAt(*device, x, row) & 0xFFu);
        }
        // An area average keeps at least about a third of a stroke that one pixel edge splits.
        EXPECT_GE(brightest, 80u) << "stroke at texel " << stroke;
    }
}

INSTANTIATE_TEST_SUITE_P(Paths, MinifiedStrokes,
                         ::testing::Combine(::testing::Values(RasterPath::Reference, RasterPath::Fast),
                                            ::testing::Values(TextureFilter::Point, TextureFilter::Linear),
                                            ::testing::Values(0.676f, 0.908f)));

// Two devices given the same draws make the same frames, wherever their textures lie. Each
// scene draws a new texture of strokes smaller than it is: the first device's textures are
// all made in one storage, each where the one before was freed; the second device keeps every
// texture, so none lies where another did.
TEST(MinifiedStrokes, FramesDoNotDependOnWhereTexturesLie) {
    constexpr uint32_t kWidth = 48, kHeight = 12;
    auto reusing = RenderTest::MakeDevice(kWidth, kHeight), keeping = RenderTest::MakeDevice(kWidth, kHeight);
    alignas(DeviceTexture) unsigned char storage[sizeof(DeviceTexture)];
    std::vector<std::shared_ptr<DeviceTexture>> kept;
    auto strokes = [](DeviceTexture& texture, uint32_t phase) {
        LockedRect locked;
        ASSERT_EQ(texture.LockRect(0, locked), RenderResult::Ok);
        auto* texels = static_cast<uint32_t*>(locked.bits);
        for (uint32_t i = 0; i < kTextureWidth * kTextureHeight; ++i) {
            texels[i] = (i % kTextureWidth) % kStrokeSpacing == phase ? 0xFFFFFFFFu : 0xFF000000u;
        }
        texture.UnlockRect(0);
    };
    for (uint32_t scene = 0; scene < 4; ++scene) {
        auto* inStorage = new (storage) DeviceTexture(kTextureWidth, kTextureHeight, 1, TextureFormat::A8R8G8B8);
        kept.push_back(std::make_shared<DeviceTexture>(kTextureWidth, kTextureHeight, 1, TextureFormat::A8R8G8B8));
        strokes(*inStorage, scene % kStrokeSpacing);
        strokes(*kept.back(), scene % kStrokeSpacing);
        const std::shared_ptr<DeviceTexture> textures[] = {
            std::shared_ptr<DeviceTexture>(inStorage, [](DeviceTexture* texture) { texture->~DeviceTexture(); }),
            kept.back()};
        RenderDevice* devices[] = {reusing.get(), keeping.get()};
        for (int d = 0; d < 2; ++d) {
            RenderDevice& device = *devices[d];
            RenderTest::ApplyGameStates(device);
            device.SetTexture(0, textures[d]);
            device.SetTransform(TextureTransformOf(0),
                                RenderTest::TextureTransform(1, 1, 0.5f / kTextureWidth, 0.5f / kTextureHeight));
            device.Clear(kClearTarget, 0xFF000000u, 1.0f, 0);
            device.BeginScene();
            ASSERT_EQ(DrawQuad(device, 1.3f, 1, 1.3f + kTextureWidth * 0.7f, 1 + kTextureHeight * 0.7f, 0xFFFFFFFF),
                      RenderResult::Ok);
            device.EndScene();
            device.SetTexture(0, nullptr);
        }
        const std::vector<uint32_t> first(reusing->BackBufferPixels(), reusing->BackBufferPixels() + kWidth * kHeight);
        const std::vector<uint32_t> second(keeping->BackBufferPixels(), keeping->BackBufferPixels() + kWidth * kHeight);
        EXPECT_EQ(first, second) << "scene " << scene;
    }
}

}  // namespace
