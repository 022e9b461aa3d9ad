/*
 * Draws one small scene mixing Gouraud shading, a filtered and blended texture and additive
 * sprites, then compares its pixels with a stored picture and with those of the reference raster
 * path. The drawing function takes the device as a parameter and builds its textures from fixed
 * formulas, so both paths receive the same calls and data. A change to the scene therefore needs a
 * new stored picture as well.
 */
#include "platform/render/RenderDevice.h"
#include "tests/platform/render/RenderTestScene.h"
#include "tests/support/GoldenImage.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>

namespace {

using namespace Platform;
using RenderTest::Vertex;

// A checkerboard whose alpha falls from opaque at the top row to clear at the bottom.
std::vector<uint32_t> Checker(uint32_t size) {
    std::vector<uint32_t> texels(size * size);
    for (uint32_t y = 0; y < size; ++y) {
        for (uint32_t x = 0; x < size; ++x) {
            // The size must be at least 2, or this divides by zero. For 16 rows, row 0 gives 255,
            // row 7 gives 255 - 119 = 136 and row 15 gives 0.
            uint32_t alpha = 255 - y * 255 / (size - 1);
            uint32_t rgb = ((x / 4 + y / 4) % 2) ? 0xF0E040 : 0x3060D0;
            texels[y * size + x] = (alpha << 24) | rgb;
        }
    }
    return texels;
}

// A soft white disc for additive sparks.
std::vector<uint32_t> Disc(uint32_t size) {
    std::vector<uint32_t> texels(size * size);
    const float r = size / 2.0f;
    for (uint32_t y = 0; y < size; ++y) {
        for (uint32_t x = 0; x < size; ++x) {
            // Distance from the texel's centre to the disc's, in radii. With size 8, texel (3,3)
            // lies 0.177 out and gets alpha 209, while corner (0,0) lies 1.24 out and gets 0.
            // Without the test for d >= 1 a negative float would be converted to unsigned, which
            // is undefined.
            float d = std::hypot(x + 0.5f - r, y + 0.5f - r) / r;
            uint32_t alpha = d >= 1 ? 0 : static_cast<uint32_t>((1 - d) * 255);
            texels[y * size + x] = (alpha << 24) | 0xFFFFFF;
        }
    }
    return texels;
}

// The layers go down back to front, because the blended ones combine with what the target already
// holds.
void DrawDemo(RenderDevice& device) {
    RenderTest::ApplyGameStates(device);
    device.Clear(kClearTarget | kClearZBuffer, 0xFF101820, 1.0f, 0);
    device.BeginScene();
    // Background: a Gouraud-shaded pair of triangles, no texture.
    RenderTest::DrawTriangles(device, {{0, 0, 0.9f, 0, 0, 1, 0xFF203060, 0, 0},
                                       {96, 0, 0.9f, 0, 0, 1, 0xFF602040, 0, 0},
                                       {0, 64, 0.9f, 0, 0, 1, 0xFF104020, 0, 0},
                                       {96, 0, 0.9f, 0, 0, 1, 0xFF602040, 0, 0},
                                       {96, 64, 0.9f, 0, 0, 1, 0xFF000000, 0, 0},
                                       {0, 64, 0.9f, 0, 0, 1, 0xFF104020, 0, 0}});
    // A rotated, alpha-blended, bilinear-filtered checkerboard, tinted by its vertex colours.
    device.SetTexture(0, RenderTest::MakeTexture(device, 16, 16, Checker(16)));
    // Blending stays on from here to the end of the scene; the sparks change only the destination
    // factor.
    device.SetRenderState(RenderState::AlphaBlendEnable, 1u);
    device.SetRenderState(RenderState::SourceBlend, BlendFactor::SourceAlpha);
    device.SetRenderState(RenderState::DestinationBlend, BlendFactor::InverseSourceAlpha);
    const float c = std::cos(0.4f), s = std::sin(0.4f);
    // Turns an offset from the quad's centre by 0.4 radians, then moves it to (48, 30): the corner
    // (-24, -20) lands near (33.7, 2.2).
    auto corner = [&](float x, float y, uint32_t color, float u, float v) {
        return Vertex{48 + x * c - y * s, 30 + x * s + y * c, 0.5f, 0, 0, 1, color, u, v};
    };
    RenderTest::DrawTriangles(device, {corner(-24, -20, 0xFFFFFFFF, 0, 0), corner(24, -20, 0xFFFF8080, 1, 0),
                                       corner(-24, 20, 0xFF80FF80, 0, 1), corner(24, -20, 0xFFFF8080, 1, 0),
                                       corner(24, 20, 0x808080FF, 1, 1), corner(-24, 20, 0xFF80FF80, 0, 1)});
    // Additive sparks: source alpha, one.
    device.SetTexture(0, RenderTest::MakeTexture(device, 8, 8, Disc(8)));
    device.SetRenderState(RenderState::DestinationBlend, BlendFactor::One);
    for (int i = 0; i < 5; ++i) {
        // The sparks run from (12, 50) to (82, 37), so with their 12 pixel sides they stay inside
        // the 96 x 64 target.
        float x = 12.0f + i * 17.5f, y = 50.0f - i * 3.25f;
        RenderTest::DrawQuad(device, x, y, x + 12, y + 12, 0xFFFFC060);
    }
    device.EndScene();
}

TEST(DemoScene, MatchesTheReviewedPicture) {
    auto device = RenderTest::MakeDevice(96, 64, RasterPath::Fast);
    DrawDemo(*device);
    ASSERT_EQ(device->Present(), RenderResult::Ok);
    TestSupport::Picture picture{96, 64, {device->BackBufferPixels(), device->BackBufferPixels() + 96 * 64}};
    const auto golden = std::filesystem::path(CORVANE_SOURCE_DIR) / "tests/platform/render/golden/demo_scene.png";
    EXPECT_EQ(TestSupport::CompareWithGolden(golden, picture, 0), "");

    // The reference path draws the very same picture.
    auto reference = RenderTest::MakeDevice(96, 64, RasterPath::Reference);
    DrawDemo(*reference);
    // The comparison runs over the picture's 96 x 64 pixels, so the reference device must be at
    // least that large.
    EXPECT_TRUE(std::equal(picture.pixels.begin(), picture.pixels.end(), reference->BackBufferPixels()));
}

}  // namespace
