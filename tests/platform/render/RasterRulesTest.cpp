/*
 * Draws small shapes into an off-screen back buffer and compares single pixels with values worked
 * out by hand, to pin down coverage, clipping, culling, depth, blending, lighting and
 * interpolation. The tests run on the reference and the fast raster path with the same expected
 * numbers, so a change to one path that shifts a pixel checked here fails for that path. The
 * fixture hands each rule a cleared device with its scene already open; the texel test has its own
 * parameters and sets up its device itself. The expected values rest on pixel centres lying at
 * whole coordinates, so pixel (0, 0) samples exactly the point (0, 0).
 */
#include "platform/render/RenderDevice.h"
#include "tests/platform/render/RenderTestScene.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>

namespace {

using namespace Platform;
using RenderTest::DrawQuad;
using RenderTest::DrawTriangles;
using RenderTest::MakeDevice;
using RenderTest::PixelAt;
using RenderTest::Vertex;

// Each rule holds on both paths.
class RasterRules : public ::testing::TestWithParam<RasterPath> {
protected:
    // The scene is left open on return, so a test can draw at once; render states a test needs
    // beyond the common ones are set afterwards. Colour 0 reads back as 0xFF000000, which is why
    // the tests expect that value where nothing was drawn.
    std::unique_ptr<RenderDevice> Device(uint32_t width, uint32_t height) {
        auto device = MakeDevice(width, height, GetParam());
        RenderTest::ApplyGameStates(*device);
        device->Clear(kClearTarget | kClearZBuffer, 0, 1.0f, 0);
        device->BeginScene();
        return device;
    }
};

// Depth comes last although the vertex stores it third, so a test that gives a depth must also
// give colour, u and v.
Vertex At(float x, float y, uint32_t color = 0xFFFFFFFF, float u = 0, float v = 0, float z = 0.5f) {
    return {x, y, z, 0, 0, 1, color, u, v};
}

// Additive blending counts the draws: a pixel hit once reads 0x10 in each channel, a gap between
// two triangles leaves 0x00 and an overlap gives 0x20.
TEST_P(RasterRules, SharedEdgesCoverEveryPixelExactlyOnce) {
    auto device = Device(16, 16);
    device->SetRenderState(RenderState::AlphaBlendEnable, 1u);
    device->SetRenderState(RenderState::SourceBlend, BlendFactor::One);
    device->SetRenderState(RenderState::DestinationBlend, BlendFactor::One);
    // A fan around an off-centre point with sub-pixel positions on the border of the target.
    const float cx = 7.3f, cy = 8.6f;
    const float ring[][2] = {{0, 0},     {5.5f, 0}, {11.25f, 0}, {16, 0}, {16, 6.125f}, {16, 16},
                             {9.5f, 16}, {3, 16},   {0, 16},     {0, 9},  {0, 4.75f}};
    const int n = sizeof ring / sizeof ring[0];
    std::vector<Vertex> triangles;
    for (int i = 0; i < n; ++i) {
        const float* a = ring[i];
        // The remainder joins the last ring point to the first, closing the fan; without it the
        // wedge between (0, 4.75) and (0, 0) would stay empty.
        const float* b = ring[(i + 1) % n];
        triangles.push_back(At(cx, cy, 0xFF101010));
        triangles.push_back(At(a[0], a[1], 0xFF101010));
        triangles.push_back(At(b[0], b[1], 0xFF101010));
    }
    ASSERT_EQ(DrawTriangles(*device, triangles), RenderResult::Ok);
    for (uint32_t y = 0; y < 16; ++y) {
        for (uint32_t x = 0; x < 16; ++x) ASSERT_EQ(PixelAt(*device, x, y), 0xFF101010u) << x << "," << y;
    }
}

// The quad's edges run exactly through pixel centres, which is where the rule decides: column 2
// and row 3 lie on the left and top edges and are drawn, column 6 and row 8 lie on the right and
// bottom edges and are not.
TEST_P(RasterRules, QuadCoversPixelCentresInsideWithTopLeftRule) {
    auto device = Device(10, 10);
    ASSERT_EQ(DrawQuad(*device, 2, 3, 6, 8, 0xFFFFFFFF), RenderResult::Ok);
    for (uint32_t y = 0; y < 10; ++y) {
        for (uint32_t x = 0; x < 10; ++x) {
            bool inside = x >= 2 && x < 6 && y >= 3 && y < 8;
            EXPECT_EQ(PixelAt(*device, x, y), inside ? 0xFFFFFFFFu : 0xFF000000u) << x << "," << y;
        }
    }
}

struct HalfTexelCase {
    TextureFilter filter;
    bool flipped;  // bottom-up picture, sampled with v running backwards as the game's GUI does
};

class HalfTexelQuad : public ::testing::TestWithParam<std::tuple<RasterPath, HalfTexelCase>> {};

// The half-texel shift in the texture transform puts each pixel on the centre of one texel, where
// linear filtering has nothing to mix in and must give the same result as point filtering.
TEST_P(HalfTexelQuad, ReproducesItsTexelsExactly) {
    auto [path, c] = GetParam();
    // An odd-sized target, so the projection's scale is not exact in binary.
    auto device = MakeDevice(45, 27, path);
    RenderTest::ApplyGameStates(*device);
    device->Clear(kClearTarget, 0, 1.0f, 0);
    for (TextureStageState state : {TextureStageState::MagnificationFilter, TextureStageState::MinificationFilter}) {
        device->SetTextureStageState(0, state, c.filter);
    }
    // A 20 x 10 picture in a 32 x 16 texture, as the game pads to powers of two.
    const uint32_t texW = 32, texH = 16, picW = 20, picH = 10;
    // A fixed seed gives the same picture in each run. Noise also fills the padding, so a sample
    // that slips by one texel, or past the picture, is very likely to show as a different colour.
    std::mt19937 random(7);
    std::vector<uint32_t> texels(texW * texH);
    for (uint32_t& t : texels) t = random() | 0xFF000000u;
    device->SetTexture(0, RenderTest::MakeTexture(*device, texW, texH, texels));
    const float su = float(picW) / texW, sv = float(picH) / texH;
    // Pixel 13 + x gets u = x / 20 * 20 / 32 + 0.5 / 32 = (x + 0.5) / 32, the centre of texel x.
    // Flipped, row y gets v = (10 - y - 0.5) / 16, the centre of texel row 9 - y.
    Matrix4 transform = c.flipped ? RenderTest::TextureTransform(su, -sv, 0.5f / texW, sv - 0.5f / texH)
                                  : RenderTest::TextureTransform(su, sv, 0.5f / texW, 0.5f / texH);
    device->SetTransform(TextureTransformOf(0), transform);
    device->BeginScene();
    ASSERT_EQ(DrawQuad(*device, 13, 9, 13 + picW, 9 + picH, 0xFFFFFFFF), RenderResult::Ok);
    device->EndScene();
    for (uint32_t y = 0; y < picH; ++y) {
        for (uint32_t x = 0; x < picW; ++x) {
            uint32_t row = c.flipped ? picH - 1 - y : y;
            ASSERT_EQ(PixelAt(*device, 13 + x, 9 + y), texels[row * texW + x]) << x << "," << y;
        }
    }
    // The pixels just left and right of the quad stay background: the left edge starts at 13 and
    // the right edge at 33 is excluded.
    EXPECT_EQ(PixelAt(*device, 12, 9), 0xFF000000u);
    EXPECT_EQ(PixelAt(*device, 13 + picW, 9), 0xFF000000u);
}

// Two paths times four combinations of filter and direction make eight runs.
INSTANTIATE_TEST_SUITE_P(Paths, HalfTexelQuad,
                         ::testing::Combine(::testing::Values(RasterPath::Reference, RasterPath::Fast),
                                            ::testing::Values(HalfTexelCase{TextureFilter::Point, false},
                                                              HalfTexelCase{TextureFilter::Linear, false},
                                                              HalfTexelCase{TextureFilter::Point, true},
                                                              HalfTexelCase{TextureFilter::Linear, true})));

// With w equal to z, the front corners project to x = -0.25 and -0.125. The edges to the third
// corner meet the near plane at x = 0.875 and 1.1875, so the clipped shape runs from pixel 24 to
// the right border. Dividing the third corner by its w of -4 would put it at x = -1, the left
// border.
TEST_P(RasterRules, TriangleCrossingTheNearPlaneIsClippedNotWrapped) {
    auto device = Device(64, 64);
    // Perspective with near 1 and far 100, 90 degrees: the eye looks down +z.
    const float n = 1, f = 100;
    device->SetTransform(TransformKind::Projection,
                         Matrix4{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, f / (f - n), 1, 0, 0, -n * f / (f - n), 0});
    // Two corners in front of the eye on the left, one behind it on the right.
    std::vector<Vertex> triangle = {At(-1, -0.2f, 0xFFFFFFFF, 0, 0, 4), At(-0.5f, 0.2f, 0xFFFFFFFF, 0, 0, 4),
                                    At(4, 0, 0xFFFFFFFF, 0, 0, -4)};
    ASSERT_EQ(DrawTriangles(*device, triangle), RenderResult::Ok);
    // The visible part reaches the right of the screen (clip-space x 0.7)...
    EXPECT_EQ(PixelAt(*device, 54, 32), 0xFFFFFFFFu);
    // ...and nothing lands where the corner behind the eye would project if it were divided by its w.
    EXPECT_EQ(PixelAt(*device, 3, 32), 0xFF000000u);
}

TEST_P(RasterRules, GuiCameraDepthRangeClipsOutsideNearAndFar) {
    auto device = Device(8, 8);
    // Orthographic, near 500 and far -500: z from -500 to 500 maps to 1 .. 0.
    const float n = 500, f = -500;
    // Only the two depth entries are replaced, so x and y stay in pixels.
    Matrix4 projection = RenderTest::PixelProjection(8, 8);
    projection[10] = 1 / (n - f);
    // Depth becomes z / 1000 + 0.5: 400 and -400 give 0.9 and 0.1 and are drawn, while 600 and
    // -600 give 1.1 and -0.1, outside 0 to 1, and are clipped.
    projection[14] = n / (n - f);
    device->SetTransform(TransformKind::Projection, projection);
    DrawQuad(*device, 0, 0, 2, 2, 0xFFFFFFFF, 400);
    DrawQuad(*device, 2, 0, 4, 2, 0xFFFFFFFF, -400);
    DrawQuad(*device, 4, 0, 6, 2, 0xFFFFFFFF, 600);
    DrawQuad(*device, 6, 0, 8, 2, 0xFFFFFFFF, -600);
    EXPECT_EQ(PixelAt(*device, 0, 0), 0xFFFFFFFFu);
    EXPECT_EQ(PixelAt(*device, 2, 0), 0xFFFFFFFFu);
    EXPECT_EQ(PixelAt(*device, 4, 0), 0xFF000000u);
    EXPECT_EQ(PixelAt(*device, 6, 0), 0xFF000000u);
}

// No texture is set, and the vertex colour must come through unchanged in every channel.
TEST_P(RasterRules, UnboundStagesAreWhiteSoVertexColourShows) {
    auto device = Device(4, 4);
    ASSERT_EQ(DrawQuad(*device, 0, 0, 4, 4, 0xFF804020), RenderResult::Ok);
    EXPECT_EQ(PixelAt(*device, 1, 1), 0xFF804020u);
}

// The target is cleared with alpha 0 on purpose: if that alpha were used, the first quad would
// leave 0x336699 in place. Read as one, it gives the source full weight and the destination none,
// whatever the source's own alpha of 0x40.
TEST_P(RasterRules, DestinationAlphaReadsOne) {
    auto device = Device(4, 4);
    device->Clear(kClearTarget, 0x00336699, 1.0f, 0);
    device->SetRenderState(RenderState::AlphaBlendEnable, 1u);
    device->SetRenderState(RenderState::SourceBlend, BlendFactor::DestinationAlpha);
    device->SetRenderState(RenderState::DestinationBlend, BlendFactor::InverseDestinationAlpha);
    DrawQuad(*device, 0, 0, 2, 4, 0x40C08040);
    EXPECT_EQ(PixelAt(*device, 0, 0), 0xFFC08040u);
    // The saturated factor is the smaller of source alpha and one minus destination alpha, here 0,
    // so the quad adds nothing and the cleared colour stays.
    device->SetRenderState(RenderState::SourceBlend, BlendFactor::SourceAlphaSaturated);
    device->SetRenderState(RenderState::DestinationBlend, BlendFactor::One);
    DrawQuad(*device, 2, 0, 4, 4, 0xFFC08040);
    EXPECT_EQ(PixelAt(*device, 2, 0), 0xFF336699u);
}

// The ambient scales the vertex colour channel by channel: 0xFF * 0x80 / 0xFF = 0x80 for red, and
// 0x80 * 0x80 / 0xFF = 64.25, stored as 0x40, for green.
TEST_P(RasterRules, LightingUsesOnlyTheAmbientSoNoAmbientIsBlack) {
    auto device = Device(4, 4);
    device->SetRenderState(RenderState::Lighting, 1u);
    DrawQuad(*device, 0, 0, 2, 4, 0xFFFFFFFF);
    EXPECT_EQ(PixelAt(*device, 0, 0), 0xFF000000u);
    device->SetRenderState(RenderState::Ambient, 0xFF808080u);
    DrawQuad(*device, 2, 0, 4, 4, 0xFFFF8000);
    EXPECT_EQ(PixelAt(*device, 2, 0), 0xFF804000u);
}

// The mode names the winding that is dropped, so each setting must hide one triangle and keep the
// other.
TEST_P(RasterRules, CullingJudgesScreenWinding) {
    auto device = Device(8, 4);
    // Clockwise on screen (y down): top-left, top-right, bottom-left.
    std::vector<Vertex> clockwise = {At(0, 0), At(4, 0), At(0, 4)};
    std::vector<Vertex> counter = {At(4, 0), At(4, 4), At(8, 0)};
    device->SetRenderState(RenderState::CullMode, CullMode::Clockwise);
    DrawTriangles(*device, clockwise);
    DrawTriangles(*device, counter);
    EXPECT_EQ(PixelAt(*device, 0, 0), 0xFF000000u);
    EXPECT_EQ(PixelAt(*device, 4, 0), 0xFFFFFFFFu);
    // Without this clear, the triangle kept by the first mode would still be visible at (4, 0) and
    // fail the second half.
    device->Clear(kClearTarget, 0, 1, 0);
    device->SetRenderState(RenderState::CullMode, CullMode::CounterClockwise);
    DrawTriangles(*device, clockwise);
    DrawTriangles(*device, counter);
    EXPECT_EQ(PixelAt(*device, 0, 0), 0xFFFFFFFFu);
    EXPECT_EQ(PixelAt(*device, 4, 0), 0xFF000000u);
}

TEST_P(RasterRules, DepthTestIsLessEqualAndWriteCanBeOff) {
    auto device = Device(4, 4);
    device->SetRenderState(RenderState::ZEnable, 1u);
    DrawQuad(*device, 0, 0, 4, 4, 0xFF00FF00, 0.25f);
    DrawQuad(*device, 0, 0, 2, 4, 0xFFFF0000, 0.75f);  // behind: hidden
    DrawQuad(*device, 2, 0, 4, 4, 0xFF0000FF, 0.25f);  // equal: drawn
    EXPECT_EQ(PixelAt(*device, 0, 0), 0xFF00FF00u);
    EXPECT_EQ(PixelAt(*device, 2, 0), 0xFF0000FFu);
    // The quad at 0.1 is drawn but must not be stored. If it were, the next one at 0.2 would fail
    // the test against it and the pixel would stay white.
    device->SetRenderState(RenderState::ZWriteEnable, 0u);
    DrawQuad(*device, 0, 0, 4, 4, 0xFFFFFFFF, 0.1f);
    DrawQuad(*device, 0, 0, 4, 4, 0xFF101010, 0.2f);  // still in front of the stored 0.25
    EXPECT_EQ(PixelAt(*device, 1, 1), 0xFF101010u);
}

TEST_P(RasterRules, TextureCoordinatesArePerspectiveCorrect) {
    auto device = Device(64, 8);
    // This projection sets w to z and depth to half of w, so each vertex lands at depth 0.5 and
    // only the perspective divide varies across the quad.
    device->SetTransform(TransformKind::Projection, Matrix4{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0.5f, 1, 0, 0, 0, 0});
    for (TextureStageState state : {TextureStageState::MagnificationFilter, TextureStageState::MinificationFilter}) {
        device->SetTextureStageState(0, state, TextureFilter::Point);
    }
    // Texel i holds i * 16 in blue, so a pixel's colour tells which texel was sampled.
    std::vector<uint32_t> texels(16);
    for (uint32_t i = 0; i < 16; ++i) texels[i] = 0xFF000000u | (i * 16);
    device->SetTexture(0, RenderTest::MakeTexture(*device, 16, 1, texels));
    // Left edge at depth 1, right edge at depth 3, filling the target.
    std::vector<Vertex> quad = {At(-1, 1, 0xFFFFFFFF, 0, 0, 1),  At(3, 3, 0xFFFFFFFF, 1, 0, 3),
                                At(-1, -1, 0xFFFFFFFF, 0, 1, 1), At(3, 3, 0xFFFFFFFF, 1, 0, 3),
                                At(3, -3, 0xFFFFFFFF, 1, 1, 3),  At(-1, -1, 0xFFFFFFFF, 0, 1, 1)};
    ASSERT_EQ(DrawTriangles(*device, quad), RenderResult::Ok);
    // u = t / (3 - 2t) with t = x / 64: texel 2 at x = 20, texel 6 at x = 44 (affine would give 5 and 11).
    EXPECT_EQ(PixelAt(*device, 20, 4), 0xFF000020u);
    EXPECT_EQ(PixelAt(*device, 44, 4), 0xFF000060u);
}

// Pixel (0, 0) lies on the red corner and takes its colour whole. At (10, 10) each corner weighs
// one third, 255 / 3 = 0x55; at (15, 0) red and green weigh one half each, and 127.5 rounds up to
// 0x80.
TEST_P(RasterRules, ColoursAreInterpolatedAcrossTheTriangle) {
    auto device = Device(30, 30);
    std::vector<Vertex> triangle = {At(0, 0, 0xFFFF0000), At(30, 0, 0xFF00FF00), At(0, 30, 0xFF0000FF)};
    DrawTriangles(*device, triangle);
    EXPECT_EQ(PixelAt(*device, 0, 0), 0xFFFF0000u);
    EXPECT_EQ(PixelAt(*device, 10, 10), 0xFF555555u);
    EXPECT_EQ(PixelAt(*device, 15, 0), 0xFF808000u);
}

// A rule added to this fixture with TEST_P runs on both paths without further registration.
INSTANTIATE_TEST_SUITE_P(Paths, RasterRules, ::testing::Values(RasterPath::Reference, RasterPath::Fast));

}  // namespace
