#include "platform/render/RenderDevice.h"
#include "tests/platform/render/RenderTestScene.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <random>
#include <string>
#include <vector>

namespace {

using namespace Platform;
using RenderTest::Vertex;

struct BlendCase {
    const char* name;
    bool enabled;
    BlendFactor source, destination;
    bool fast;  // one of the blend modes the fast loops cover
};

const BlendCase kBlends[] = {
    {"off", false, BlendFactor::One, BlendFactor::Zero, true},
    {"alpha", true, BlendFactor::SourceAlpha, BlendFactor::InverseSourceAlpha, true},
    {"alpha-add", true, BlendFactor::SourceAlpha, BlendFactor::One, true},
    {"add", true, BlendFactor::One, BlendFactor::One, true},
    {"premultiplied", true, BlendFactor::One, BlendFactor::InverseSourceAlpha, true},
    {"multiply", true, BlendFactor::DestinationColor, BlendFactor::Zero, true},
    {"one-zero", true, BlendFactor::One, BlendFactor::Zero, true},
    {"colour", true, BlendFactor::SourceColor, BlendFactor::InverseSourceColor, false},
};

enum class Colors { White, Constant, Gouraud };
// HalfCleared: the depth buffer cleared to 0.5 and tested without writing, so whole triangles
// pass, fail or straddle the cleared value.
enum class Depth { Off, Test, TestAndWrite, HalfCleared };

struct Case {
    BlendCase blend;
    TextureFilter filter;
    bool wrap;
    Colors colors;
    Depth depth;
    bool textured;
};

std::string Describe(const Case& c) {
    return std::string(c.blend.name) + (c.filter == TextureFilter::Point ? " point" : " bilinear") +
           (c.wrap ? " wrap" : " clamp") + " colours " + std::to_string(int(c.colors)) + " depth " +
           std::to_string(int(c.depth)) + (c.textured ? " textured" : " untextured");
}

// Draws the same scene of quads and triangles of every kind the game draws: 1:1 quads on
// whole and sub-pixel positions, scaled and rotated quads, quads running off the target,
// triangles crossing the far plane and triangles the cull mode removes.
class Scene {
public:
    explicit Scene(const Case& c) : case_(c), random_(1234) {}

    void Draw(RenderDevice& device) {
        std::mt19937 random(99);
        RenderTest::ApplyGameStates(device);
        device.SetRenderState(RenderState::CullMode, CullMode::CounterClockwise);
        device.Clear(kClearTarget | kClearZBuffer, 0, case_.depth == Depth::HalfCleared ? 0.5f : 1.0f, 0);
        device.BeginScene();
        // A noisy opaque background to blend onto.
        std::vector<uint32_t> noise(64 * 32);
        for (uint32_t& t : noise) t = random();
        device.SetTexture(0, RenderTest::MakeTexture(device, 64, 32, noise));
        device.SetTextureStageState(0, TextureStageState::MagnificationFilter, TextureFilter::Point);
        device.SetTransform(TextureTransformOf(0), RenderTest::TextureTransform(1, 1, 0, 0));
        RenderTest::DrawQuad(device, 0, 0, 64, 32, 0xFFFFFFFF, 0.9f);

        std::vector<uint32_t> texels(32 * 16);
        for (uint32_t& t : texels) t = random();
        device.SetTexture(0, case_.textured ? RenderTest::MakeTexture(device, 32, 16, texels) : nullptr);
        for (TextureStageState s : {TextureStageState::MagnificationFilter, TextureStageState::MinificationFilter}) {
            device.SetTextureStageState(0, s, case_.filter);
        }
        for (TextureStageState s : {TextureStageState::AddressU, TextureStageState::AddressV}) {
            device.SetTextureStageState(0, s, case_.wrap ? TextureAddress::Wrap : TextureAddress::Clamp);
        }
        device.SetRenderState(RenderState::AlphaBlendEnable, case_.blend.enabled ? 1u : 0u);
        device.SetRenderState(RenderState::SourceBlend, case_.blend.source);
        device.SetRenderState(RenderState::DestinationBlend, case_.blend.destination);
        device.SetRenderState(RenderState::ZEnable, case_.depth != Depth::Off ? 1u : 0u);
        device.SetRenderState(RenderState::ZWriteEnable, case_.depth == Depth::TestAndWrite ? 1u : 0u);

        // 1:1 with the half-texel offset, whole and sub-pixel positions, partly off the target.
        const Matrix4 halfTexel = RenderTest::TextureTransform(20.0f / 32, 10.0f / 16, 0.5f / 32, 0.5f / 16);
        device.SetTransform(TextureTransformOf(0), halfTexel);
        Quad(device, 3, 2, 20, 10, 0);
        Quad(device, 30.3f, 4.6f, 20, 10, 0);
        Quad(device, 52, 24, 20, 10, 0);
        Quad(device, -7.5f, 20, 20, 10, 0);
        // 1:1 between texel centres across the whole texture, so both sides need addressing.
        device.SetTransform(TextureTransformOf(0), RenderTest::TextureTransform(1, 1, 0, 0));
        Quad(device, 5.5f, 18.25f, 32, 16, 0);
        // Scaled by 0.9 and by 1.7, and rotated, with texture coordinates running past the edges.
        device.SetTransform(TextureTransformOf(0), RenderTest::TextureTransform(1.3f, 1.1f, -0.1f, -0.05f));
        Quad(device, 10.25f, 14.5f, 18, 9, 0);
        Quad(device, 33, 12.75f, 34, 17, 0);
        Quad(device, 20, 8, 16, 12, 0.5f);
        // Triangles in both windings (the clockwise ones are culled) and across the far plane.
        std::vector<Vertex> triangles;
        for (int i = 0; i < 12; ++i) {
            float x = Uniform(-10, 70), y = Uniform(-10, 40), z = Depth();
            for (int k = 0; k < 3; ++k) {
                triangles.push_back({x + Uniform(-15, 15), y + Uniform(-15, 15), i == 11 ? Uniform(-0.5f, 1.5f) : z, 0,
                                     0, 1, Color(), Uniform(-0.5f, 1.5f), Uniform(-0.5f, 1.5f)});
            }
        }
        RenderTest::DrawTriangles(device, triangles);
        device.EndScene();
    }

private:
    float Uniform(float low, float high) { return std::uniform_real_distribution<float>(low, high)(random_); }
    float Depth() { return case_.depth == Depth::Off ? 0.5f : Uniform(0.1f, 0.95f); }

    uint32_t Color() {
        switch (case_.colors) {
            case Colors::White:
                return 0xFFFFFFFF;
            case Colors::Constant:
                return 0xC0A08060;
            default:
                return static_cast<uint32_t>(random_());
        }
    }

    void Quad(RenderDevice& device, float x, float y, float w, float h, float angle) {
        const float c = std::cos(angle), s = std::sin(angle), z = Depth();
        auto corner = [&](float cx, float cy, float u, float v) {
            return Vertex{x + cx * c - cy * s, y + cx * s + cy * c, z, 0, 0, 1, Color(), u, v};
        };
        const Vertex vertices[4] = {corner(0, 0, 0, 0), corner(w, 0, 1, 0), corner(0, h, 0, 1), corner(w, h, 1, 1)};
        const uint16_t indices[4] = {0, 1, 2, 3};
        device.DrawIndexedPrimitiveUP(PrimitiveType::TriangleStrip, 0, 4, 2, indices, IndexFormat::Index16, vertices,
                                      sizeof(Vertex));
    }

    Case case_;
    std::mt19937 random_;
};

std::vector<Case> AllCases() {
    std::vector<Case> cases;
    for (const BlendCase& blend : kBlends) {
        for (TextureFilter filter : {TextureFilter::Point, TextureFilter::Linear}) {
            for (bool wrap : {false, true}) {
                for (Colors colors : {Colors::White, Colors::Constant, Colors::Gouraud}) {
                    for (Depth depth : {Depth::Off, Depth::Test, Depth::TestAndWrite, Depth::HalfCleared}) {
                        cases.push_back({blend, filter, wrap, colors, depth, true});
                    }
                }
            }
        }
        for (Colors colors : {Colors::White, Colors::Constant, Colors::Gouraud}) {
            cases.push_back({blend, TextureFilter::Point, false, colors, Depth::Test, false});
        }
    }
    return cases;
}

std::string SimdName(SimdLevel level) {
    switch (level) {
        case SimdLevel::Sse2:
            return "Sse2";
        case SimdLevel::Avx2:
            return "Avx2";
        case SimdLevel::Avx512:
            return "Avx512";
    }
    return "?";
}

// The first pixel where the two devices' frames differ, if any.
::testing::AssertionResult SameFrames(const RenderDevice& fast, const RenderDevice& reference, uint32_t width,
                                      uint32_t height) {
    for (uint32_t y = 0; y < height; ++y) {
        for (uint32_t x = 0; x < width; ++x) {
            const uint32_t actual = RenderTest::PixelAt(fast, x, y), expected = RenderTest::PixelAt(reference, x, y);
            if (actual != expected) {
                return ::testing::AssertionFailure()
                       << "at " << x << "," << y << ": " << std::hex << actual << " instead of " << expected;
            }
        }
    }
    return ::testing::AssertionSuccess();
}

class FastPaths : public ::testing::TestWithParam<SimdLevel> {};

TEST_P(FastPaths, MatchTheReferencePixelForPixel) {
    auto reference = RenderTest::MakeDevice(64, 32, RasterPath::Reference);
    auto fast = RenderTest::MakeDevice(64, 32, RasterPath::Fast, GetParam());
    if (fast->ActiveSimd() != GetParam()) GTEST_SKIP() << "this machine lacks " << SimdName(GetParam());
    for (const Case& c : AllCases()) {
        Scene(c).Draw(*reference);
        uint64_t before = fast->DrawStatistics().fastTriangles;
        Scene(c).Draw(*fast);
        const uint32_t* expected = reference->BackBufferPixels();
        const uint32_t* actual = fast->BackBufferPixels();
        for (uint32_t i = 0; i < 64 * 32; ++i) {
            ASSERT_EQ(actual[i], expected[i]) << Describe(c) << " at " << i % 64 << "," << i / 64;
        }
        if (c.blend.fast) {
            EXPECT_GT(fast->DrawStatistics().fastTriangles, before + 10) << Describe(c);
        } else {
            EXPECT_EQ(fast->DrawStatistics().fastTriangles, before + 2) << Describe(c);  // only the background
        }
    }
}

// Axis-aligned quads as two triangles, which the fast path draws as whole rectangles: the same
// pixels as the reference whatever the diagonal, winding, sub-pixel position, depth slope,
// texture addressing near the sides, or part of the quad off the target.
void DrawRectangles(RenderDevice& device) {
    std::mt19937 random(7);
    auto texture = [&](uint32_t width, uint32_t height) {
        std::vector<uint32_t> texels(width * height);
        for (uint32_t& t : texels) t = random();
        return RenderTest::MakeTexture(device, width, height, texels);
    };
    const auto small = texture(16, 8), large = texture(256, 128);
    RenderTest::ApplyGameStates(device);
    device.Clear(kClearTarget | kClearZBuffer, 0xFF203040u, 1.0f, 0);
    device.BeginScene();
    device.SetRenderState(RenderState::ZEnable, 1u);
    device.SetRenderState(RenderState::ZWriteEnable, 1u);
    device.SetRenderState(RenderState::AlphaBlendEnable, 1u);
    device.SetRenderState(RenderState::SourceBlend, BlendFactor::SourceAlpha);
    const float kFractions[] = {0, 0.5f, 0.25f, 1.0f / 16, 15.0f / 16};
    const float kSizes[][2] = {{1, 1}, {7.5f, 5}, {16, 8}, {20, 12}, {33, 3}};
    const uint16_t kIndices[4][6] = {{0, 1, 2, 2, 1, 3}, {0, 1, 3, 0, 3, 2}, {0, 2, 1, 2, 3, 1}, {0, 3, 1, 0, 2, 3}};
    int n = 0;
    for (const auto& picture : {std::shared_ptr<DeviceTexture>(), small, large}) {
        device.SetTexture(0, picture);
        const float textureWidth = picture ? static_cast<float>(picture->Width()) : 1;
        const float textureHeight = picture ? static_cast<float>(picture->Height()) : 1;
        for (float fraction : kFractions) {
            for (const auto& size : kSizes) {
                for (const auto& indices : kIndices) {
                    const float x = static_cast<float>(n * 13 % 80) - 10 + fraction;
                    const float y = static_cast<float>(n * 7 % 60) - 8 + fraction;
                    const float top = 0.2f + 0.01f * static_cast<float>(n % 50), bottom = 0.9f - top / 2;
                    const uint32_t color = n % 3 == 0 ? 0xFFFFFFFFu : (0x60000000u | (random() & 0xFFFFFF));
                    device.SetRenderState(RenderState::DestinationBlend,
                                          n % 2 ? BlendFactor::One : BlendFactor::InverseSourceAlpha);
                    device.SetTransform(TextureTransformOf(0),
                                        RenderTest::TextureTransform(size[0] / textureWidth, size[1] / textureHeight,
                                                                     0.5f / textureWidth, 0.5f / textureHeight));
                    const Vertex corners[4] = {{x, y, top, 0, 0, 1, color, 0, 0},
                                               {x + size[0], y, top, 0, 0, 1, color, 1, 0},
                                               {x, y + size[1], bottom, 0, 0, 1, color, 0, 1},
                                               {x + size[0], y + size[1], bottom, 0, 0, 1, color, 1, 1}};
                    device.DrawIndexedPrimitiveUP(PrimitiveType::TriangleList, 0, 4, 2, indices, IndexFormat::Index16,
                                                  corners, sizeof(Vertex));
                    ++n;
                }
            }
        }
    }
    device.EndScene();
}

TEST_P(FastPaths, RectanglesMatchTheReference) {
    auto reference = RenderTest::MakeDevice(64, 64, RasterPath::Reference);
    auto fast = RenderTest::MakeDevice(64, 64, RasterPath::Fast, GetParam());
    if (fast->ActiveSimd() != GetParam()) GTEST_SKIP() << "this machine lacks " << SimdName(GetParam());
    DrawRectangles(*reference);
    DrawRectangles(*fast);
    EXPECT_EQ(fast->DrawStatistics().referenceTriangles, 0u);
    for (uint32_t y = 0; y < 48; ++y) {
        for (uint32_t x = 0; x < 64; ++x) {
            ASSERT_EQ(RenderTest::PixelAt(*fast, x, y), RenderTest::PixelAt(*reference, x, y))
                << "at " << x << "," << y;
        }
    }
}

// Source and destination factors of the particle blends the fast loops draw.
const std::pair<BlendFactor, BlendFactor> kParticleBlends[] = {
    {BlendFactor::SourceAlpha, BlendFactor::One},
    {BlendFactor::SourceAlpha, BlendFactor::InverseSourceAlpha},
    {BlendFactor::One, BlendFactor::One},
    {BlendFactor::One, BlendFactor::InverseSourceAlpha}};

// Soft particles as the effects draw them: many 1:1 quads in one draw at sub-pixel positions,
// over a texture whose corners and rim are fully transparent, some partly off the target and
// some wider than the span loops keep rows for; with and without depth writes (a transparent
// pixel still writes its depth).
void DrawSoftParticles(RenderDevice& device, BlendFactor source, BlendFactor destination, bool depthWrite,
                       uint32_t color) {
    std::mt19937 random(21);
    std::vector<uint32_t> disc(32 * 32), strip(80 * 12);
    for (int y = 0; y < 32; ++y) {
        for (int x = 0; x < 32; ++x) {
            const int d = (x - 16) * (x - 16) + (y - 16) * (y - 16);
            disc[y * 32 + x] = (d >= 200 ? 0u : static_cast<uint32_t>(255 - d) << 24) | (random() & 0xFFFFFF);
        }
    }
    for (size_t i = 0; i < strip.size(); ++i) strip[i] = ((i % 80) / 9 % 2 ? 0u : random()) | (random() & 0xFFFFFF);
    std::vector<uint32_t> noise(96 * 64);
    for (uint32_t& t : noise) t = random();
    RenderTest::ApplyGameStates(device);
    device.Clear(kClearTarget | kClearZBuffer, 0xFF000000u, 1.0f, 0);
    device.BeginScene();
    device.SetTexture(0, RenderTest::MakeTexture(device, 96, 64, noise));
    device.SetTransform(TextureTransformOf(0), RenderTest::TextureTransform(1, 1, 0.5f / 96, 0.5f / 64));
    RenderTest::DrawQuad(device, 0, 0, 96, 64, 0xFFFFFFFF, 0.9f);
    device.SetRenderState(RenderState::AlphaBlendEnable, 1u);
    device.SetRenderState(RenderState::SourceBlend, source);
    device.SetRenderState(RenderState::DestinationBlend, destination);
    device.SetRenderState(RenderState::ZEnable, 1u);
    device.SetRenderState(RenderState::ZWriteEnable, depthWrite ? 1u : 0u);
    device.SetTransform(TextureTransformOf(0), IdentityMatrix4());
    auto particles = [&](const std::shared_ptr<DeviceTexture>& texture, float w, float h, int count) {
        std::vector<Vertex> vertices;
        std::vector<uint16_t> indices;
        for (int i = 0; i < count; ++i) {
            const float x = static_cast<float>(random() % 120) - 20 + static_cast<float>(random() % 256) / 256;
            const float y = static_cast<float>(random() % 90) - 16 + static_cast<float>(random() % 256) / 256;
            const float z = 0.2f + 0.6f * static_cast<float>(random() % 256) / 256;
            const auto base = static_cast<uint16_t>(vertices.size());
            for (const auto& [cx, cy] : {std::pair{0, 0}, std::pair{1, 0}, std::pair{0, 1}, std::pair{1, 1}}) {
                vertices.push_back(
                    {x + w * cx, y + h * cy, z, 0, 0, 1, color, static_cast<float>(cx), static_cast<float>(cy)});
            }
            for (int k : {0, 1, 2, 2, 1, 3}) indices.push_back(static_cast<uint16_t>(base + k));
        }
        device.SetTexture(0, texture);
        device.DrawIndexedPrimitiveUP(PrimitiveType::TriangleList, 0, static_cast<uint32_t>(vertices.size()),
                                      static_cast<uint32_t>(count * 2), indices.data(), IndexFormat::Index16,
                                      vertices.data(), sizeof(Vertex));
    };
    particles(RenderTest::MakeTexture(device, 32, 32, disc), 32, 32, 40);
    particles(RenderTest::MakeTexture(device, 80, 12, strip), 80, 12, 12);
    device.EndScene();
}

TEST_P(FastPaths, SoftParticlesMatchTheReference) {
    auto reference = RenderTest::MakeDevice(96, 64, RasterPath::Reference);
    auto fast = RenderTest::MakeDevice(96, 64, RasterPath::Fast, GetParam());
    if (fast->ActiveSimd() != GetParam()) GTEST_SKIP() << "this machine lacks " << SimdName(GetParam());
    for (const auto& [source, destination] : kParticleBlends) {
        for (bool depthWrite : {false, true}) {
            // The last colour's channels are values whose products need their own multiplier.
            for (uint32_t color : {0xFFFFFFFFu, 0x80FFC080u, 0x3B0B98FFu}) {
                DrawSoftParticles(*reference, source, destination, depthWrite, color);
                DrawSoftParticles(*fast, source, destination, depthWrite, color);
                const std::string what = "blend " + std::to_string(int(source)) + "/" +
                                         std::to_string(int(destination)) + (depthWrite ? " depth write" : "") +
                                         " colour " + std::to_string(color);
                ASSERT_TRUE(SameFrames(*fast, *reference, 96, 64)) << what;
            }
        }
    }
    EXPECT_EQ(fast->DrawStatistics().referenceTriangles, 0u);
}

// One triangle list of a draw's vertices and 16-bit indices.
void DrawTriangleList(RenderDevice& device, const std::vector<Vertex>& vertices, const std::vector<uint16_t>& indices) {
    device.DrawIndexedPrimitiveUP(PrimitiveType::TriangleList, 0, static_cast<uint32_t>(vertices.size()),
                                  static_cast<uint32_t>(indices.size() / 3), indices.data(), IndexFormat::Index16,
                                  vertices.data(), sizeof(Vertex));
}

// Draws the list and ends the frame; returns by how much the draw raised one of the device's counts.
uint64_t DrawFrameCounting(RenderDevice& device, const std::vector<Vertex>& vertices,
                           const std::vector<uint16_t>& indices, uint64_t RenderDevice::Statistics::*count) {
    const uint64_t before = device.DrawStatistics().*count;
    DrawTriangleList(device, vertices, indices);
    device.EndScene();
    return device.DrawStatistics().*count - before;
}

// Starts a frame with a picture of noise at half alpha over the whole target, then blends what
// follows by its alpha onto `destination`.
void BeginOverNoise(RenderDevice& device, std::mt19937& random, uint32_t width, uint32_t height,
                    BlendFactor destination) {
    std::vector<uint32_t> noise(width * height);
    for (uint32_t& t : noise) t = random();
    RenderTest::ApplyGameStates(device);
    device.Clear(kClearTarget, 0xFF000000u, 1.0f, 0);
    device.BeginScene();
    device.SetTexture(0, RenderTest::MakeTexture(device, width, height, noise));
    device.SetTransform(TextureTransformOf(0), RenderTest::TextureTransform(1, 1, 0.5f / static_cast<float>(width),
                                                                            0.5f / static_cast<float>(height)));
    RenderTest::DrawQuad(device, 0, 0, static_cast<float>(width), static_cast<float>(height), 0xFFFFFFFF, 0.5f);
    device.SetRenderState(RenderState::AlphaBlendEnable, 1u);
    device.SetRenderState(RenderState::SourceBlend, BlendFactor::SourceAlpha);
    device.SetRenderState(RenderState::DestinationBlend, destination);
}

// Particles one texel a pixel at sub-pixel positions, as effects draw them a few thousand a
// frame: upright quads in one draw, with edges on, just before and just after pixel centres,
// some running off each side of the target, in every layout of two triangles that share a
// diagonal, from a picture the size of the quad or from a smaller one repeated or clamped.
struct UprightRun {
    TextureFilter filter;
    bool wrap;
    int textureSide;  // texels; the quads are 16 pixels square
    uint32_t color;
    Depth depth;
    CullMode cull;
};

std::string Describe(const UprightRun& run) {
    return std::string(run.filter == TextureFilter::Point ? "point" : "bilinear") + (run.wrap ? " wrap" : " clamp") +
           " texture " + std::to_string(run.textureSide) + " colour " + std::to_string(run.color) + " depth " +
           std::to_string(int(run.depth)) + " cull " + std::to_string(int(run.cull));
}

// Returns how many of the particles were drawn without a full set-up.
uint64_t DrawUprightParticles(RenderDevice& device, const UprightRun& run) {
    constexpr float kSide = 16;
    std::mt19937 random(57);
    std::vector<uint32_t> picture(run.textureSide * run.textureSide);
    for (uint32_t& t : picture) t = random();
    BeginOverNoise(device, random, 80, 48, BlendFactor::One);
    device.SetRenderState(RenderState::CullMode, run.cull);
    device.Clear(kClearZBuffer, 0, run.depth == Depth::HalfCleared ? 0.5f : 1.0f, 0);
    device.SetRenderState(RenderState::ZEnable, run.depth != Depth::Off ? 1u : 0u);
    device.SetRenderState(RenderState::ZWriteEnable, run.depth == Depth::TestAndWrite ? 1u : 0u);
    device.SetTransform(TextureTransformOf(0), IdentityMatrix4());
    for (TextureStageState s : {TextureStageState::MagnificationFilter, TextureStageState::MinificationFilter}) {
        device.SetTextureStageState(0, s, run.filter);
    }
    for (TextureStageState s : {TextureStageState::AddressU, TextureStageState::AddressV}) {
        device.SetTextureStageState(0, s, run.wrap ? TextureAddress::Wrap : TextureAddress::Clamp);
    }
    const float fractions[] = {0, 0.5f, 0.25f, 1.0f / 256, 255.0f / 256, 0.3f};
    const float uvSpan = kSide / static_cast<float>(run.textureSide);
    // Index orders of the corners (0 top left, 1 top right, 2 bottom left, 3 bottom right) whose
    // triangles (a, b, c) and (c, b, d) share the diagonal b-c, in both windings.
    const int kLayouts[][6] = {{0, 1, 2, 2, 1, 3}, {0, 2, 1, 1, 2, 3}, {1, 3, 0, 0, 3, 2},
                               {1, 0, 3, 3, 0, 2}, {2, 0, 3, 3, 0, 1}, {3, 2, 1, 1, 2, 0}};
    std::vector<Vertex> vertices;
    std::vector<uint16_t> indices;
    for (int i = 0; i < 48; ++i) {
        const float x = static_cast<float>(static_cast<int>(random() % 84) - 10) + fractions[i % 6];
        const float y = static_cast<float>(static_cast<int>(random() % 52) - 10) + fractions[(i / 6 + i) % 6];
        const float z = run.depth == Depth::HalfCleared ? (i % 3 == 0 ? 0.75f : 0.25f) : 0.5f;
        // Texel centres on pixel centres, half a texel off them, or a quarter.
        const float offset = static_cast<float>(i % 3) * 0.25f / static_cast<float>(run.textureSide);
        const auto base = static_cast<uint16_t>(vertices.size());
        for (const auto& [cx, cy] : {std::pair{0, 0}, std::pair{1, 0}, std::pair{0, 1}, std::pair{1, 1}}) {
            vertices.push_back(
                {x + kSide * cx, y + kSide * cy, z, 0, 0, 1, run.color, offset + uvSpan * cx, offset + uvSpan * cy});
        }
        for (int k : kLayouts[i % 6]) indices.push_back(static_cast<uint16_t>(base + k));
    }
    device.SetTexture(0, RenderTest::MakeTexture(device, run.textureSide, run.textureSide, picture));
    return DrawFrameCounting(device, vertices, indices, &RenderDevice::Statistics::uprightQuads);
}

TEST_P(FastPaths, UprightParticlesMatchTheReference) {
    auto reference = RenderTest::MakeDevice(80, 48, RasterPath::Reference);
    auto fast = RenderTest::MakeDevice(80, 48, RasterPath::Fast, GetParam());
    if (fast->ActiveSimd() != GetParam()) GTEST_SKIP() << "this machine lacks " << SimdName(GetParam());
    for (TextureFilter filter : {TextureFilter::Linear, TextureFilter::Point}) {
        for (bool wrap : {false, true}) {
            for (int textureSide : {16, 8}) {
                for (uint32_t color : {0xFFFFFFFFu, 0x80FFC080u}) {
                    for (Depth depth : {Depth::Off, Depth::Test, Depth::TestAndWrite, Depth::HalfCleared}) {
                        for (CullMode cull : {CullMode::None, CullMode::Clockwise, CullMode::CounterClockwise}) {
                            const UprightRun run{filter, wrap, textureSide, color, depth, cull};
                            DrawUprightParticles(*reference, run);
                            const uint64_t upright = DrawUprightParticles(*fast, run);
                            ASSERT_TRUE(SameFrames(*fast, *reference, 80, 48)) << Describe(run);
                            // Per-pixel depth tests are left to the set-up; the rest takes the quick way.
                            if (depth == Depth::TestAndWrite) {
                                EXPECT_EQ(upright, 0u) << Describe(run);
                            } else {
                                EXPECT_GT(upright, 0u) << Describe(run);
                            }
                        }
                    }
                }
            }
        }
    }
    EXPECT_EQ(fast->DrawStatistics().referenceTriangles, 0u);
}

// A round dot's picture: `side` texels square, alpha fading from the middle to about 160 at the
// rim (so that every texel near it shows) and 0 from `rim` on (in squared half-texels from the
// middle), random colours everywhere. With a `fringe`, texels up to `rim` + `fringe` take faint
// alphas, 1 to `faintest`, that faint colours scale to 0 and stronger ones do not.
struct Dot {
    int side;
    int rim;
    int fringe = 0;
    int faintest = 20;
};

const Dot kDots[] = {
    {16, 225},         // touching the picture's sides
    {32, 484},         // well inside them: runs are cut to the dot wherever they reach
    {16, 159},         // just inside them: runs are cut to the dot only where they stay in the picture
    {32, 300, 400},    // a faint fringe, well inside the sides
    {32, 0, 484},      // nothing but the fringe: the faintest colour scales every texel to 0
    {16, 16, 152, 6},  // wide rings of each faint alpha, magnified
};

// Particles as turbulent effects draw them: many small quads in one draw, turned and scaled,
// at sub-pixel positions, some running off each side of the target, over a picture with a
// transparent rim. Their runs are mostly shorter than one block of the span loops.
void DrawTurnedParticles(RenderDevice& device, BlendFactor destination, TextureFilter filter, bool wrap, uint32_t color,
                         Dot dot = kDots[0]) {
    std::mt19937 random(33);
    std::vector<uint32_t> picture(dot.side * dot.side);
    for (int y = 0; y < dot.side; ++y) {
        for (int x = 0; x < dot.side; ++x) {
            const int dx = 2 * x - (dot.side - 1), dy = 2 * y - (dot.side - 1), d = dx * dx + dy * dy;
            const int outer = dot.rim + dot.fringe;
            const uint32_t alpha = d < dot.rim ? 160 + static_cast<uint32_t>(95 * (dot.rim - 1 - d) / dot.rim)
                                   : d < outer
                                       ? 1 + static_cast<uint32_t>((dot.faintest - 1) * (outer - 1 - d) / dot.fringe)
                                       : 0u;
            picture[y * dot.side + x] = alpha << 24 | (random() & 0xFFFFFF);
        }
    }
    BeginOverNoise(device, random, 48, 40, destination);
    device.SetTransform(TextureTransformOf(0), IdentityMatrix4());
    for (TextureStageState s : {TextureStageState::MagnificationFilter, TextureStageState::MinificationFilter}) {
        device.SetTextureStageState(0, s, filter);
    }
    for (TextureStageState s : {TextureStageState::AddressU, TextureStageState::AddressV}) {
        device.SetTextureStageState(0, s, wrap ? TextureAddress::Wrap : TextureAddress::Clamp);
    }
    std::vector<Vertex> vertices;
    std::vector<uint16_t> indices;
    for (int i = 0; i < 60; ++i) {
        const float x = static_cast<float>(random() % 64) - 8 + static_cast<float>(random() % 256) / 256;
        const float y = static_cast<float>(random() % 56) - 8 + static_cast<float>(random() % 256) / 256;
        const float half = 0.75f + static_cast<float>(random() % 96) / 8;  // 1.5 to 25 pixels across
        const float angle = i % 4 == 0 ? 0.0f : static_cast<float>(random() % 628) / 100;
        const float c = std::cos(angle) * half, s = std::sin(angle) * half;
        // Texture coordinates a little past the picture's sides, so addressing decides the rim.
        const float uv0 = -0.1f, uv1 = 1.1f;
        const auto base = static_cast<uint16_t>(vertices.size());
        for (const auto& [cx, cy] : {std::pair{-1, -1}, std::pair{1, -1}, std::pair{-1, 1}, std::pair{1, 1}}) {
            vertices.push_back({x + cx * c - cy * s, y + cx * s + cy * c, 0.5f, 0, 0, 1, color, cx < 0 ? uv0 : uv1,
                                cy < 0 ? uv0 : uv1});
        }
        for (int k : {0, 1, 2, 2, 1, 3}) indices.push_back(static_cast<uint16_t>(base + k));
    }
    device.SetTexture(0, RenderTest::MakeTexture(device, dot.side, dot.side, picture));
    DrawTriangleList(device, vertices, indices);
    device.EndScene();
}

TEST_P(FastPaths, TurnedParticlesMatchTheReference) {
    auto reference = RenderTest::MakeDevice(48, 40, RasterPath::Reference);
    auto fast = RenderTest::MakeDevice(48, 40, RasterPath::Fast, GetParam());
    if (fast->ActiveSimd() != GetParam()) GTEST_SKIP() << "this machine lacks " << SimdName(GetParam());
    for (const Dot& dot : kDots) {
        for (BlendFactor destination : {BlendFactor::One, BlendFactor::InverseSourceAlpha}) {
            for (TextureFilter filter : {TextureFilter::Linear, TextureFilter::Point}) {
                for (bool wrap : {false, true}) {
                    // white, a tint, and faint ones that scale alphas up to 3, 15 and 25 to 0
                    for (uint32_t color : {0xFFFFFFFFu, 0xB0FF8040u, 0x20FF8040u, 0x08C0FFA0u, 0x05FFFFFFu}) {
                        DrawTurnedParticles(*reference, destination, filter, wrap, color, dot);
                        DrawTurnedParticles(*fast, destination, filter, wrap, color, dot);
                        const std::string what = "dot " + std::to_string(dot.side) + "/" + std::to_string(dot.rim) +
                                                 "+" + std::to_string(dot.fringe) + " destination " +
                                                 std::to_string(int(destination)) +
                                                 (filter == TextureFilter::Linear ? " bilinear" : " point") +
                                                 (wrap ? " wrap" : " clamp") + " colour " + std::to_string(color);
                        ASSERT_TRUE(SameFrames(*fast, *reference, 48, 40)) << what;
                    }
                }
            }
        }
    }
    EXPECT_EQ(fast->DrawStatistics().referenceTriangles, 0u);
}

// Pictures whose alpha lies in different places, for 1:1 quads between texel centres: runs of
// rows skip the rows of each block of columns that read no texel with alpha.
struct AlphaPicture {
    const char* name;
    bool (*visible)(int x, int y, int side);
};

const AlphaPicture kAlphaPictures[] = {
    {"disc touching the sides",
     [](int x, int y, int side) {
         return (2 * x + 1 - side) * (2 * x + 1 - side) + (2 * y + 1 - side) * (2 * y + 1 - side) < side * side;
     }},
    {"top right corner", [](int x, int y, int side) { return x >= side - 6 && y < 5; }},
    {"empty", [](int, int, int) { return false; }},
    {"full", [](int, int, int) { return true; }},
    {"right column", [](int x, int, int side) { return x == side - 1; }},
    {"bottom row", [](int, int y, int side) { return y == side - 1; }},
    {"ring",
     [](int x, int y, int side) {
         const int d = (2 * x + 1 - side) * (2 * x + 1 - side) + (2 * y + 1 - side) * (2 * y + 1 - side);
         return d < side * side && d > side * side / 3;
     }},
};

// Quads drawn one texel a pixel at sub-pixel positions, some partly off the target: over a whole
// `side` x `side` picture (reaching a texel past each side: addressing decides those texels),
// or (`inside`) over the middle of a larger picture.
void DrawPictureParticles(RenderDevice& device, const AlphaPicture& picture, bool inside, bool wrap,
                          const std::pair<BlendFactor, BlendFactor>& blend, uint32_t color) {
    std::mt19937 random(52);
    const int side = inside ? 64 : 32;  // wrapping takes power-of-two sides
    std::vector<uint32_t> texels(side * side);
    for (int y = 0; y < side; ++y) {
        for (int x = 0; x < side; ++x) {
            const uint32_t alpha = picture.visible(x, y, side) ? 1 + random() % 255 : 0u;
            texels[y * side + x] = alpha << 24 | (random() & 0xFFFFFF);
        }
    }
    BeginOverNoise(device, random, 64, 48, blend.second);
    device.SetRenderState(RenderState::SourceBlend, blend.first);
    device.SetRenderState(RenderState::ZEnable, 0u);
    device.SetTransform(TextureTransformOf(0), IdentityMatrix4());
    for (TextureStageState s : {TextureStageState::AddressU, TextureStageState::AddressV}) {
        device.SetTextureStageState(0, s, wrap ? TextureAddress::Wrap : TextureAddress::Clamp);
    }
    const float size = inside ? 20.0f : static_cast<float>(side);
    const float uv0 = inside ? 22.0f / side : 0.0f, uv1 = inside ? 42.0f / side : 1.0f;
    std::vector<Vertex> vertices;
    std::vector<uint16_t> indices;
    for (int i = 0; i < 16; ++i) {
        const float x = static_cast<float>(random() % 72) - 12 + static_cast<float>(random() % 256) / 256;
        const float y = static_cast<float>(random() % 56) - 12 + static_cast<float>(random() % 256) / 256;
        const auto base = static_cast<uint16_t>(vertices.size());
        for (const auto& [cx, cy] : {std::pair{0, 0}, std::pair{1, 0}, std::pair{0, 1}, std::pair{1, 1}}) {
            vertices.push_back({x + size * cx, y + size * cy, 0.5f, 0, 0, 1, color, cx ? uv1 : uv0, cy ? uv1 : uv0});
        }
        for (int k : {0, 1, 2, 2, 1, 3}) indices.push_back(static_cast<uint16_t>(base + k));
    }
    device.SetTexture(0, RenderTest::MakeTexture(device, side, side, texels));
    DrawTriangleList(device, vertices, indices);
    device.EndScene();
}

TEST_P(FastPaths, SoftParticlesOverAnyPictureMatchTheReference) {
    auto reference = RenderTest::MakeDevice(64, 48, RasterPath::Reference);
    auto fast = RenderTest::MakeDevice(64, 48, RasterPath::Fast, GetParam());
    if (fast->ActiveSimd() != GetParam()) GTEST_SKIP() << "this machine lacks " << SimdName(GetParam());
    for (const AlphaPicture& picture : kAlphaPictures) {
        for (bool inside : {false, true}) {
            for (bool wrap : {false, true}) {
                for (const auto& blend : kParticleBlends) {
                    for (uint32_t color : {0xFFFFFFFFu, 0x80FFC080u}) {
                        DrawPictureParticles(*reference, picture, inside, wrap, blend, color);
                        DrawPictureParticles(*fast, picture, inside, wrap, blend, color);
                        const std::string what = std::string(picture.name) + (inside ? " inside" : " whole") +
                                                 (wrap ? " wrap" : " clamp") + " blend " +
                                                 std::to_string(int(blend.first)) + "/" +
                                                 std::to_string(int(blend.second)) + " colour " + std::to_string(color);
                        ASSERT_TRUE(SameFrames(*fast, *reference, 64, 48)) << what;
                    }
                }
            }
        }
    }
    EXPECT_EQ(fast->DrawStatistics().referenceTriangles, 0u);
}

// Two triangles in a row of a list that look like a quad's halves to the pair path but are not:
// apart on the same rows, overlapping, a dart whose halves meet only along part of their rows,
// two slanted halves apart above and overlapping below, and a chevron whose halves share an
// edge but lie apart on the rows past its end; then true halves of quads whose
// texture planes differ (an upright quad's and turned quads' by their mapping, a turned quad's
// in their last bits), so that each pixel must come from its own half.
void DrawLookalikePairs(RenderDevice& device, TextureFilter filter) {
    std::mt19937 random(41);
    std::vector<uint32_t> texels(16 * 16);
    for (uint32_t& t : texels) t = random();
    RenderTest::ApplyGameStates(device);
    device.Clear(kClearTarget, 0xFF000000u, 1.0f, 0);
    device.BeginScene();
    device.SetRenderState(RenderState::AlphaBlendEnable, 1u);
    device.SetRenderState(RenderState::SourceBlend, BlendFactor::SourceAlpha);
    device.SetRenderState(RenderState::DestinationBlend, BlendFactor::One);
    for (TextureStageState s : {TextureStageState::MagnificationFilter, TextureStageState::MinificationFilter}) {
        device.SetTextureStageState(0, s, filter);
    }
    device.SetTexture(0, RenderTest::MakeTexture(device, 16, 16, texels));
    using Corner = std::array<float, 4>;  // x, y, u, v
    using Pair = std::array<Corner, 6>;
    const Pair pairs[] = {
        // apart on the same rows
        Pair{Corner{1, 1, 0, 0}, {9, 2, 1, 0}, {2, 12, 0, 1}, {14, 1.5f, 0, 0}, {22, 3, 1, 0}, {15, 13, 0.2f, 1}},
        // overlapping
        Pair{Corner{24, 1, 0, 0}, {40, 3, 1, 0}, {26, 14, 0, 1}, {27, 2, 0.1f, 0}, {42, 5, 1, 0.3f}, {30, 15, 0, 1}},
        // a dart: the shared edge is short, the halves reach past it on both sides
        Pair{Corner{50, 14, 0, 1},
             {47, 1, 0, 0},
             {54, 10, 0.5f, 0.5f},
             {54, 10, 0.5f, 0.5f},
             {61, 1, 1, 0},
             {50, 14, 0, 1}},
        // slanted towards each other: apart above, overlapping below
        Pair{Corner{2, 18, 0, 0}, {12, 30, 1, 1}, {2, 30, 0, 1}, {14, 18, 1, 0}, {14, 30, 1, 1}, {4, 30.5f, 0, 1}},
        // an upright quad with its sides on pixel centres, its halves mapping the texture apart
        Pair{
            Corner{43, 20, 0, 0}, {63, 20, 1, 0}, {43, 33, 0, 1}, {43, 33, 0, 1}, {63, 20, 1, 0}, {63, 33, 0.8f, 1.3f}},
        // a turned quad's true halves, for comparison
        Pair{Corner{30, 17, 0.5f, 0},
             {41.3f, 23.1f, 1, 0.5f},
             {24.2f, 27.9f, 0, 0.5f},
             {24.2f, 27.9f, 0, 0.5f},
             {41.3f, 23.1f, 1, 0.5f},
             {35.4f, 34, 0.5f, 1}},
        // a chevron: halves on either side of a sloped shared edge, apart on the rows above its top
        Pair{Corner{2.2f, 36.5f, 0, 0},
             {12.3f, 39.2f, 0.5f, 0.5f},
             {10.6f, 47.4f, 0, 1},
             {10.6f, 47.4f, 0, 1},
             {12.3f, 39.2f, 0.5f, 0.5f},
             {21.7f, 36.9f, 1, 0}},
        // turned quads whose halves map the texture apart, drawn anticlockwise and clockwise
        Pair{Corner{29, 37, 0.5f, 0},
             {40.3f, 40.1f, 1, 0.5f},
             {24.2f, 46.9f, 0, 0.5f},
             {24.2f, 46.9f, 0, 0.5f},
             {40.3f, 40.1f, 1, 0.5f},
             {36.4f, 47.5f, 0.9f, 1.3f}},
        Pair{Corner{59, 37.5f, 0.5f, 0},
             {47.2f, 40.6f, 1, 0.5f},
             {62.4f, 46.8f, 0, 0.5f},
             {62.4f, 46.8f, 0, 0.5f},
             {47.2f, 40.6f, 1, 0.5f},
             {50.3f, 47.2f, 0.1f, 1.4f}},
        // turned quads with corners on pixel centres, their sides through pixel centres on
        // every row, every other row and every third row
        Pair{Corner{17, 56, 1, 0.5f},
             {10, 49, 0.5f, 0},
             {10, 63, 0.5f, 1},
             {10, 63, 0.5f, 1},
             {10, 49, 0.5f, 0},
             {3, 56, 0.2f, 0.7f}},
        Pair{Corner{33, 55, 1, 0.5f},
             {30, 49, 0.5f, 0},
             {30, 61, 0.5f, 1},
             {30, 61, 0.5f, 1},
             {30, 49, 0.5f, 0},
             {27, 55, 0.2f, 0.7f}},
        Pair{Corner{53, 57, 1, 0.5f},
             {48, 48, 0.5f, 0},
             {45, 63, 0.5f, 1},
             {45, 63, 0.5f, 1},
             {48, 48, 0.5f, 0},
             {41, 54, 0.2f, 0.7f}},
        // a turned quad (over others) with a side passing exactly through a pixel centre on a
        // row below its first
        Pair{Corner{25.328125f, 34.30859375f, 0, 0},
             {17.57421875f, 28.046875f, 1, 0},
             {31.58984375f, 26.5546875f, 0, 1},
             {31.58984375f, 26.5546875f, 0, 1},
             {17.57421875f, 28.046875f, 1, 0},
             {23.8359375f, 20.29296875f, 0.7f, 1.2f}},
        // the same for a slanted quad with level top and bottom (over others)
        Pair{Corner{33.16015625f, 18.90234375f, 0, 0},
             {39.58984375f, 18.90234375f, 1, 0},
             {26.70703125f, 21.8515625f, 0, 1},
             {26.70703125f, 21.8515625f, 0, 1},
             {39.58984375f, 18.90234375f, 1, 0},
             {33.13671875f, 21.8515625f, 0.7f, 1.2f}},
    };
    std::vector<Vertex> vertices;
    for (const Pair& pair : pairs) {
        for (const Corner& c : pair) vertices.push_back({c[0], c[1], 0.5f, 0, 0, 1, 0xC0FFC080u, c[2], c[3]});
    }
    RenderTest::DrawTriangles(device, vertices);
    device.EndScene();
}

TEST_P(FastPaths, PairsThatOnlyLookLikeQuadHalvesMatchTheReference) {
    auto reference = RenderTest::MakeDevice(64, 64, RasterPath::Reference);
    auto fast = RenderTest::MakeDevice(64, 64, RasterPath::Fast, GetParam());
    if (fast->ActiveSimd() != GetParam()) GTEST_SKIP() << "this machine lacks " << SimdName(GetParam());
    for (TextureFilter filter : {TextureFilter::Linear, TextureFilter::Point}) {
        DrawLookalikePairs(*reference, filter);
        DrawLookalikePairs(*fast, filter);
        ASSERT_TRUE(SameFrames(*fast, *reference, 64, 64)) << (filter == TextureFilter::Linear ? "bilinear" : "point");
    }
    EXPECT_EQ(fast->DrawStatistics().referenceTriangles, 0u);
}

// Scaled pictures as a place draws them frame after frame: layers of one picture at one scale
// (whose rows the device keeps filtered, and whose rectangle it keeps resampled, from draw to
// draw), at other depths, the same picture moved by a part of a pixel, a picture whose texels
// change between frames, many pictures at other phases that crowd the kept rows out, and small
// ones drawn from rows kept for the draw alone.
void DrawScaledPictures(RenderDevice& device, DeviceTexture& changing, const std::shared_ptr<DeviceTexture>& glyphs,
                        int frame, bool wrap, bool depth) {
    std::mt19937 random(static_cast<uint32_t>(40 + frame));
    if (frame > 0) {  // the changing picture gets new texels, in place
        LockedRect locked;
        ASSERT_EQ(changing.LockRect(0, locked), RenderResult::Ok);
        auto* texels = static_cast<uint32_t*>(locked.bits);
        for (uint32_t i = 0; i < changing.Width() * changing.Height(); i += 1 + frame) texels[i] = random();
        ASSERT_EQ(changing.UnlockRect(0), RenderResult::Ok);
    }
    RenderTest::ApplyGameStates(device);
    for (TextureStageState s : {TextureStageState::AddressU, TextureStageState::AddressV}) {
        device.SetTextureStageState(0, s, wrap ? TextureAddress::Wrap : TextureAddress::Clamp);
    }
    device.Clear(kClearTarget | kClearZBuffer, 0xFF102030u, 1.0f, 0);
    device.BeginScene();
    device.SetRenderState(RenderState::ZEnable, depth ? 1u : 0u);
    device.SetRenderState(RenderState::ZWriteEnable, 1u);
    device.SetRenderState(RenderState::AlphaBlendEnable, 1u);
    device.SetRenderState(RenderState::SourceBlend, BlendFactor::SourceAlpha);
    device.SetRenderState(RenderState::DestinationBlend, BlendFactor::InverseSourceAlpha);
    const std::shared_ptr<DeviceTexture> picture(&changing, [](DeviceTexture*) {});
    device.SetTexture(0, picture);
    // Minified to about 0.6 across and 0.8 down, with coordinates a little past the sides.
    device.SetTransform(TextureTransformOf(0), RenderTest::TextureTransform(1.05f, 1.1f, -0.02f, -0.05f));
    for (int layer = 0; layer < 3; ++layer)
        RenderTest::DrawQuad(device, 0, 0, 77, 51, 0xFFFFFFFFu, 0.6f - 0.1f * layer);
    RenderTest::DrawQuad(device, 20.4f, 30.75f, 97.4f, 81.75f, 0xC0FFFFFFu);
    for (int i = 0; i < 20; ++i) {
        const float x = 5.0f * static_cast<float>(i % 5) + static_cast<float>(i) / 20,
                    y = 60.0f + static_cast<float>(i % 4);
        RenderTest::DrawQuad(device, x, y, x + 40 + static_cast<float>(i % 3), y + 32, 0xFFFFFFFFu);
    }
    RenderTest::DrawQuad(device, 0, 0, 77, 51, 0x80FFFFFFu, 0.7f);  // behind the layers: fails the depth test
    // Small pictures from one page at many places in it.
    device.SetTexture(0, glyphs);
    for (int i = 0; i < 12; ++i) {
        const float u = static_cast<float>(i % 4) / 4, v = static_cast<float>(i / 4) / 4;
        device.SetTransform(TextureTransformOf(0), RenderTest::TextureTransform(0.25f, 0.25f, u, v));
        const float x = 100.0f + static_cast<float>(i % 4) * 13.3f, y = 5.0f + static_cast<float>(i / 4) * 11.6f;
        RenderTest::DrawQuad(device, x, y, x + 11.5f, y + 10.25f, 0xFFFFE0A0u);
    }
    device.EndScene();
}

TEST_P(FastPaths, ScaledPicturesDrawnAgainMatchTheReference) {
    auto reference = RenderTest::MakeDevice(160, 120, RasterPath::Reference);
    auto fast = RenderTest::MakeDevice(160, 120, RasterPath::Fast, GetParam());
    if (fast->ActiveSimd() != GetParam()) GTEST_SKIP() << "this machine lacks " << SimdName(GetParam());
    std::mt19937 random(3);
    std::vector<uint32_t> texels(128 * 64), page(64 * 64);
    for (uint32_t& t : texels) t = random();
    for (uint32_t& t : page) t = (random() & 1 ? 0xFF000000u : 0u) | (random() & 0xFFFFFF);
    for (const auto& [wrap, depth] : {std::pair{false, false}, std::pair{true, true}}) {
        auto referencePicture = RenderTest::MakeTexture(*reference, 128, 64, texels);
        auto fastPicture = RenderTest::MakeTexture(*fast, 128, 64, texels);
        auto referenceGlyphs = RenderTest::MakeTexture(*reference, 64, 64, page);
        auto fastGlyphs = RenderTest::MakeTexture(*fast, 64, 64, page);
        for (int frame = 0; frame < 3; ++frame) {
            DrawScaledPictures(*reference, *referencePicture, referenceGlyphs, frame, wrap, depth);
            DrawScaledPictures(*fast, *fastPicture, fastGlyphs, frame, wrap, depth);
            ASSERT_TRUE(SameFrames(*fast, *reference, 160, 120))
                << "frame " << frame << (wrap ? " wrap" : " clamp") << (depth ? " depth" : "");
        }
    }
    // A new picture in place of the old one is never served the old one's rows.
    std::vector<uint32_t> other(128 * 64);
    for (uint32_t& t : other) t = random();
    auto referencePicture = RenderTest::MakeTexture(*reference, 128, 64, other);
    auto fastPicture = RenderTest::MakeTexture(*fast, 128, 64, other);
    auto referenceGlyphs = RenderTest::MakeTexture(*reference, 64, 64, page);
    auto fastGlyphs = RenderTest::MakeTexture(*fast, 64, 64, page);
    DrawScaledPictures(*reference, *referencePicture, referenceGlyphs, 0, false, false);
    DrawScaledPictures(*fast, *fastPicture, fastGlyphs, 0, false, false);
    EXPECT_TRUE(SameFrames(*fast, *reference, 160, 120));
    EXPECT_EQ(fast->DrawStatistics().referenceTriangles, 0u);
}

// Text as labels draw it: many glyph quads in one draw, each copying a cell of a glyph page one
// texel a pixel with the half-texel offset, rows running down the page or (as the engine's
// pages are read) up it, diagonals both ways, some glyphs partly off the target. On whole
// pixels the quads are copied without a triangle set-up; on half and quarter pixels they must
// not be (their samples fall between texels). The pixels are the reference's either way.
struct GlyphRun {
    float shift;  // added to every glyph's position
    TextureFilter filter;
    bool upwards;  // texel rows run up the page
    BlendFactor destination;
    uint32_t color;
    CullMode cull;
};

constexpr int kGlyphs = 40;

// Returns how many of the glyphs were copied without a set-up.
uint64_t DrawGlyphs(RenderDevice& device, const GlyphRun& run) {
    std::mt19937 random(17);
    constexpr uint32_t kPageWidth = 64, kPageHeight = 32;
    std::vector<uint32_t> page(kPageWidth * kPageHeight);
    for (uint32_t& texel : page) {
        const uint32_t coverage = random() % 3 == 0 ? 0u : (random() % 2 ? 255u : random() & 255);
        texel = coverage << 24 | (random() & 0xFFFFFF);
    }
    BeginOverNoise(device, random, 72, 40, run.destination);
    device.SetRenderState(RenderState::CullMode, run.cull);
    for (TextureStageState s : {TextureStageState::MagnificationFilter, TextureStageState::MinificationFilter}) {
        device.SetTextureStageState(0, s, run.filter);
    }
    device.SetTransform(TextureTransformOf(0),
                        RenderTest::TextureTransform(1, 1, 0.5f / kPageWidth, 0.5f / kPageHeight));
    // Corners 0 1 / 2 3. Triangles (a, b, c) and (c, b, d) with a at each corner, both windings
    // (the layout labels use, looked at with fewer steps), and a pair sharing no edge that way.
    constexpr int kLayouts = 5;
    const uint16_t kDiagonals[kLayouts][6] = {
        {0, 1, 2, 2, 1, 3}, {3, 1, 2, 2, 1, 0}, {0, 2, 1, 1, 2, 3}, {3, 2, 1, 1, 2, 0}, {0, 1, 3, 0, 3, 2}};
    std::vector<Vertex> vertices;
    std::vector<uint16_t> indices;
    for (int i = 0; i < kGlyphs; ++i) {
        // Narrow runs (half a block or less) and runs of several blocks at every instruction set.
        const float width = static_cast<float>(1 + random() % 20), height = static_cast<float>(5 + random() % 9);
        const float cellX = static_cast<float>(random() % (kPageWidth - 20));
        const float cellY = static_cast<float>(random() % (kPageHeight - 14));
        const float x = static_cast<float>(i % 8 * 10 - 6) + run.shift;
        const float y = static_cast<float>(i / 8 * 9 - 3) + run.shift;
        const float top = run.upwards ? cellY + height : cellY, bottom = run.upwards ? cellY : cellY + height;
        const auto base = static_cast<uint16_t>(vertices.size());
        for (const auto& [cx, cy] : {std::pair{0, 0}, std::pair{1, 0}, std::pair{0, 1}, std::pair{1, 1}}) {
            vertices.push_back({x + width * static_cast<float>(cx), y + height * static_cast<float>(cy), 0.5f, 0, 0, 1,
                                run.color, (cellX + width * static_cast<float>(cx)) / kPageWidth,
                                (cy ? bottom : top) / kPageHeight});
        }
        for (uint16_t k : kDiagonals[i % kLayouts]) indices.push_back(static_cast<uint16_t>(base + k));
    }
    device.SetTexture(0, RenderTest::MakeTexture(device, kPageWidth, kPageHeight, page));
    return DrawFrameCounting(device, vertices, indices, &RenderDevice::Statistics::alignedQuads);
}

TEST_P(FastPaths, GlyphsMatchTheReferenceAndOnlyWholePixelsSkipTheSetup) {
    auto reference = RenderTest::MakeDevice(72, 40, RasterPath::Reference);
    auto fast = RenderTest::MakeDevice(72, 40, RasterPath::Fast, GetParam());
    if (fast->ActiveSimd() != GetParam()) GTEST_SKIP() << "this machine lacks " << SimdName(GetParam());
    for (float shift : {0.0f, 0.5f, 0.25f}) {
        for (TextureFilter filter : {TextureFilter::Linear, TextureFilter::Point}) {
            for (bool upwards : {true, false}) {
                for (BlendFactor destination : {BlendFactor::InverseSourceAlpha, BlendFactor::One}) {
                    for (uint32_t color : {0xFFFFFFFFu, 0xC0FF8040u}) {
                        // Each glyph is kept by exactly one of the two culling modes.
                        uint64_t copiedCulling = 0;
                        for (CullMode cull : {CullMode::None, CullMode::Clockwise, CullMode::CounterClockwise}) {
                            const GlyphRun run{shift, filter, upwards, destination, color, cull};
                            DrawGlyphs(*reference, run);
                            const uint64_t copied = DrawGlyphs(*fast, run);
                            const std::string what = "shift " + std::to_string(shift) +
                                                     (filter == TextureFilter::Linear ? " bilinear" : " point") +
                                                     (upwards ? " upwards" : " downwards") + " destination " +
                                                     std::to_string(int(destination)) + " colour " +
                                                     std::to_string(color) + " cull " + std::to_string(int(cull));
                            ASSERT_TRUE(SameFrames(*fast, *reference, 72, 40)) << what;
                            if (cull == CullMode::None) {
                                EXPECT_EQ(copied, shift == 0.0f ? kGlyphs : 0u) << what;
                            } else {
                                copiedCulling += copied;
                            }
                        }
                        EXPECT_EQ(copiedCulling, shift == 0.0f ? kGlyphs : 0u);
                    }
                }
            }
        }
    }
    EXPECT_EQ(fast->DrawStatistics().referenceTriangles, 0u);
}

// Full-screen pictures and layers as scenes draw them: copied one texel a pixel from a larger
// texture, an opaque one first and alpha-blended ones over it. Their texels come in runs of
// transparent, opaque and partly transparent ones that start and end anywhere in a block of the
// span loops; the target's rows end inside a block, and some layers are moved by whole pixels,
// partly off the target, or drawn in a colour.
void DrawLayers(RenderDevice& device) {
    constexpr uint32_t kWidth = 100, kHeight = 24, kTextureWidth = 128, kTextureHeight = 32;
    std::mt19937 random(41);
    std::vector<uint32_t> texels(kTextureWidth * kTextureHeight);
    for (size_t i = 0; i < texels.size();) {
        const size_t run = 1 + random() % 40, kind = random() % 3;
        for (size_t end = std::min(texels.size(), i + run); i < end; ++i) {
            const uint32_t alpha = kind == 0 ? 0u : (kind == 1 ? 255u : random() & 255);
            texels[i] = alpha << 24 | (random() & 0xFFFFFF);
        }
    }
    RenderTest::ApplyGameStates(device);
    device.Clear(kClearTarget | kClearZBuffer, 0xFF000000u, 1.0f, 0);
    device.BeginScene();
    device.SetTexture(0, RenderTest::MakeTexture(device, kTextureWidth, kTextureHeight, texels));
    device.SetTransform(TextureTransformOf(0),
                        RenderTest::TextureTransform(float(kWidth) / kTextureWidth, float(kHeight) / kTextureHeight,
                                                     0.5f / kTextureWidth, 0.5f / kTextureHeight));
    RenderTest::DrawQuad(device, 0, 0, kWidth, kHeight, 0xFFFFFFFFu);
    RenderTest::DrawQuad(device, 30, 2, 90, 12, 0xFFC0E0FFu);  // opaque in a colour
    device.SetRenderState(RenderState::AlphaBlendEnable, 1u);
    device.SetRenderState(RenderState::SourceBlend, BlendFactor::SourceAlpha);
    device.SetRenderState(RenderState::DestinationBlend, BlendFactor::InverseSourceAlpha);
    struct Layer {
        int x, y;
        uint32_t color;
    };
    for (const Layer& layer : {Layer{0, 0, 0xFFFFFFFFu}, Layer{-5, 3, 0xC0FFFFFFu}, Layer{7, -2, 0x80FF8040u},
                               Layer{2, 0, 0xF4BC1DC4u}, Layer{1, 1, 0xFFFFFFFFu}}) {
        RenderTest::DrawQuad(device, float(layer.x), float(layer.y), float(layer.x + int(kWidth)),
                             float(layer.y + int(kHeight)), layer.color);
    }
    device.EndScene();
}

TEST_P(FastPaths, LayersCopiedOneToOneMatchTheReference) {
    auto reference = RenderTest::MakeDevice(100, 24, RasterPath::Reference);
    auto fast = RenderTest::MakeDevice(100, 24, RasterPath::Fast, GetParam());
    if (fast->ActiveSimd() != GetParam()) GTEST_SKIP() << "this machine lacks " << SimdName(GetParam());
    DrawLayers(*reference);
    DrawLayers(*fast);
    EXPECT_TRUE(SameFrames(*fast, *reference, 100, 24));
    EXPECT_EQ(fast->DrawStatistics().referenceTriangles, 0u);
}

// A clear is only filled in when something needs its colour: the first picture of a frame may
// cover the target opaquely (then the fill is skipped), or fall short by a pixel, blend, fail a
// depth test in places, or there may be no draw at all before the pixels are read.
enum class AfterClear {
    Nothing,
    OpaqueCover,
    OpaqueShortByAPixel,
    BlendedCover,
    DepthFailsInPlaces,
    ClippedAway,
    NearPlaneCut
};

void DrawAfterClear(RenderDevice& device, AfterClear what) {
    std::mt19937 random(5);
    std::vector<uint32_t> texels(64 * 32);
    for (uint32_t& t : texels) t = random();
    RenderTest::ApplyGameStates(device);
    // Something from the previous frame, which the clear must hide.
    device.Clear(kClearTarget | kClearZBuffer, 0xFF00FF00u, 1.0f, 0);
    device.BeginScene();
    RenderTest::DrawQuad(device, 3, 3, 40, 20, 0xFF808080u);
    device.EndScene();

    device.Clear(kClearTarget | kClearZBuffer, 0x00123456u, 0.5f, 0);
    device.BeginScene();
    device.SetTexture(0, RenderTest::MakeTexture(device, 64, 32, texels));
    device.SetTransform(TextureTransformOf(0), RenderTest::TextureTransform(1, 1, 0.5f / 64, 0.5f / 32));
    device.SetRenderState(RenderState::AlphaBlendEnable, what == AfterClear::BlendedCover ? 1u : 0u);
    device.SetRenderState(RenderState::SourceBlend, BlendFactor::SourceAlpha);
    device.SetRenderState(RenderState::DestinationBlend, BlendFactor::InverseSourceAlpha);
    device.SetRenderState(RenderState::ZEnable, what == AfterClear::DepthFailsInPlaces ? 1u : 0u);
    switch (what) {
        case AfterClear::Nothing:
            break;
        case AfterClear::OpaqueCover:
        case AfterClear::BlendedCover:
            RenderTest::DrawQuad(device, 0, 0, 64, 32, 0xFFFFFFFFu);
            break;
        case AfterClear::OpaqueShortByAPixel:
            RenderTest::DrawQuad(device, 0, 0, 63, 32, 0xFFFFFFFFu);
            break;
        case AfterClear::ClippedAway:
            RenderTest::DrawQuad(device, -8, -4, 72, 36, 0xFFFFFFFFu, 1.5f);
            break;
        case AfterClear::NearPlaneCut:
        case AfterClear::DepthFailsInPlaces: {
            const float top = what == AfterClear::NearPlaneCut ? -0.5f : 0.2f;
            const Vertex vertices[4] = {{0, 0, top, 0, 0, 1, 0xFFFFFFFFu, 0, 0},
                                        {64, 0, 0.8f, 0, 0, 1, 0xFFFFFFFFu, 1, 0},
                                        {0, 32, top, 0, 0, 1, 0xFFFFFFFFu, 0, 1},
                                        {64, 32, 0.8f, 0, 0, 1, 0xFFFFFFFFu, 1, 1}};
            const uint16_t indices[4] = {0, 1, 2, 3};
            device.DrawIndexedPrimitiveUP(PrimitiveType::TriangleStrip, 0, 4, 2, indices, IndexFormat::Index16,
                                          vertices, sizeof(Vertex));
            break;
        }
    }
    device.EndScene();
}

TEST_P(FastPaths, ClearsWaitingForTheFirstPictureMatchTheReference) {
    auto reference = RenderTest::MakeDevice(64, 32, RasterPath::Reference);
    auto fast = RenderTest::MakeDevice(64, 32, RasterPath::Fast, GetParam());
    if (fast->ActiveSimd() != GetParam()) GTEST_SKIP() << "this machine lacks " << SimdName(GetParam());
    for (AfterClear what :
         {AfterClear::Nothing, AfterClear::OpaqueCover, AfterClear::OpaqueShortByAPixel, AfterClear::BlendedCover,
          AfterClear::DepthFailsInPlaces, AfterClear::ClippedAway, AfterClear::NearPlaneCut}) {
        DrawAfterClear(*reference, what);
        DrawAfterClear(*fast, what);
        for (uint32_t y = 0; y < 32; ++y) {
            for (uint32_t x = 0; x < 64; ++x) {
                ASSERT_EQ(RenderTest::PixelAt(*fast, x, y), RenderTest::PixelAt(*reference, x, y))
                    << "case " << int(what) << " at " << x << "," << y;
            }
        }
        if (what == AfterClear::Nothing) {
            EXPECT_EQ(RenderTest::PixelAt(*fast, 5, 5), 0xFF123456u);
        }
        if (what == AfterClear::OpaqueShortByAPixel) {
            EXPECT_EQ(RenderTest::PixelAt(*fast, 63, 5), 0xFF123456u);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Simd, FastPaths, ::testing::Values(SimdLevel::Sse2, SimdLevel::Avx2, SimdLevel::Avx512),
                         [](const auto& info) { return SimdName(info.param); });

}  // namespace
