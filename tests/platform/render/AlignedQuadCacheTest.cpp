#include "platform/render/AlignedQuadCache.h"
#include "platform/render/RenderDevice.h"
#include "tests/platform/render/RenderTestScene.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <random>
#include <vector>

namespace {

using namespace Platform;
using RenderTest::Vertex;

constexpr uint32_t kPageWidth = 64, kPageHeight = 32;

std::vector<uint32_t> RandomTexels(uint32_t count, uint32_t seed) {
    std::mt19937 random(seed);
    std::vector<uint32_t> texels(count);
    for (uint32_t& texel : texels) {
        const uint32_t coverage = random() % 3 == 0 ? 0u : (random() % 2 ? 255u : random() & 255);
        texel = coverage << 24 | (random() & 0xFFFFFF);
    }
    return texels;
}

// A label's glyph page drawn frame after frame from the same vertex and index memory: glyph
// quads on whole pixels, each copying a cell of the page one texel a pixel.
struct Text {
    explicit Text(RenderDevice& device)
        : page(RenderTest::MakeTexture(device, kPageWidth, kPageHeight, RandomTexels(kPageWidth * kPageHeight, 3))) {
        std::mt19937 random(11);
        for (int i = 0; i < 24; ++i) {
            const float width = static_cast<float>(2 + random() % 9), height = static_cast<float>(6 + random() % 8);
            const float cellX = static_cast<float>(random() % (kPageWidth - 12));
            const float cellY = static_cast<float>(random() % (kPageHeight - 14));
            const float x = static_cast<float>(i % 6 * 11 - 3), y = static_cast<float>(i / 6 * 10 - 2);
            const auto base = static_cast<uint16_t>(vertices.size());
            for (const auto& [cx, cy] : {std::pair{0, 0}, std::pair{1, 0}, std::pair{0, 1}, std::pair{1, 1}}) {
                vertices.push_back({x + width * static_cast<float>(cx), y + height * static_cast<float>(cy), 0.5f, 0, 0,
                                    1, 0xFFFFFFFFu, (cellX + width * static_cast<float>(cx)) / kPageWidth,
                                    (cellY + height * static_cast<float>(cy)) / kPageHeight});
            }
            for (int k : {0, 1, 2, 2, 1, 3}) indices.push_back(static_cast<uint16_t>(base + k));
        }
        primitiveCount = static_cast<uint32_t>(indices.size() / 3);
    }

    std::vector<Vertex> vertices;
    std::vector<uint16_t> indices;
    std::shared_ptr<DeviceTexture> page;
    uint32_t vertexOffset = 0;  // vertices handed to the device from this one on
    uint32_t firstIndex = 0, minIndex = 0, primitiveCount = 0;
    uint32_t targetWidth = 64, targetHeight = 40;
};

// Something that differs from one frame to the next: `edit` runs once between the frames (on
// the text's memory, its page or the device), `states` in every frame after it. `setup` runs
// once before the first frame and `always` in every frame. Any of them may be empty.
struct Change {
    const char* name;
    std::function<void(RenderDevice&, Text&)> edit = nullptr;
    std::function<void(RenderDevice&)> states = nullptr;
    std::function<void(Text&)> setup = nullptr;
    std::function<void(RenderDevice&)> always = nullptr;
};

void DrawFrame(RenderDevice& device, const Text& text, const Change& change, bool changed) {
    if (device.BackBufferWidth() != text.targetWidth || device.BackBufferHeight() != text.targetHeight) {
        PresentParameters parameters;
        parameters.backBufferWidth = text.targetWidth;
        parameters.backBufferHeight = text.targetHeight;
        ASSERT_EQ(device.Reset(parameters), RenderResult::Ok);
    }
    RenderTest::ApplyGameStates(device);
    device.Clear(kClearTarget, 0xFF203040u, 1.0f, 0);
    device.BeginScene();
    device.SetRenderState(RenderState::AlphaBlendEnable, 1u);
    device.SetRenderState(RenderState::SourceBlend, BlendFactor::SourceAlpha);
    device.SetRenderState(RenderState::DestinationBlend, BlendFactor::InverseSourceAlpha);
    device.SetTexture(0, text.page);
    device.SetTransform(TextureTransformOf(0),
                        RenderTest::TextureTransform(1, 1, 0.5f / kPageWidth, 0.5f / kPageHeight));
    if (change.always) change.always(device);
    if (changed && change.states) change.states(device);
    const uint32_t vertexCount = static_cast<uint32_t>(text.vertices.size()) - text.vertexOffset - text.minIndex;
    EXPECT_EQ(
        device.DrawIndexedPrimitiveUP(PrimitiveType::TriangleList, text.minIndex, vertexCount, text.primitiveCount,
                                      text.indices.data() + text.firstIndex, IndexFormat::Index16,
                                      text.vertices.data() + text.vertexOffset, sizeof(Vertex)),
        RenderResult::Ok);
    device.EndScene();
}

std::vector<uint32_t> Pixels(const RenderDevice& device) {
    const uint32_t* pixels = device.BackBufferPixels();
    return {pixels, pixels + size_t{device.BackBufferWidth()} * device.BackBufferHeight()};
}

void RewritePage(Text& text, uint32_t seed) {
    LockedRect locked;
    ASSERT_EQ(text.page->LockRect(0, locked), RenderResult::Ok);
    const std::vector<uint32_t> texels = RandomTexels(kPageWidth * kPageHeight, seed);
    std::copy(texels.begin(), texels.end(), static_cast<uint32_t*>(locked.bits));
    ASSERT_EQ(text.page->UnlockRect(0), RenderResult::Ok);
}

Material MaterialOfAmbient(float r, float g, float b) {
    Material material;
    material.ambient = {r, g, b, 1};
    material.diffuse = {1, 1, 1, 0.75f};
    return material;
}

// Colours from the ambient light and the material (white light, a yellow material).
void LightByTheMaterial(RenderDevice& device) {
    device.SetRenderState(RenderState::Lighting, 1u);
    device.SetRenderState(RenderState::AmbientMaterialSource, MaterialColorSource::Material);
    device.SetRenderState(RenderState::DiffuseMaterialSource, MaterialColorSource::Material);
    device.SetRenderState(RenderState::Ambient, 0xFFFFFFFFu);
    device.SetMaterial(MaterialOfAmbient(1, 1, 0.5f));
}

const Change kChanges[] = {
    {"glyph moved a pixel in place",
     [](RenderDevice&, Text& text) {
         for (int k = 4; k < 8; ++k) text.vertices[k].x += 1;
     }},
    {"glyph widened a pixel in place",
     [](RenderDevice&, Text& text) {
         text.vertices[5].x += 1;
         text.vertices[7].x += 1;
     }},
    {"glyph moved half a pixel in place",
     [](RenderDevice&, Text& text) {
         for (int k = 8; k < 12; ++k) text.vertices[k].x += 0.5f;
     }},
    {"glyph recoloured in place",
     [](RenderDevice&, Text& text) {
         for (int k = 12; k < 16; ++k) text.vertices[k].color = 0x80FF8040u;
     }},
    {"glyph cell moved on the page",
     [](RenderDevice&, Text& text) {
         for (int k = 16; k < 20; ++k) text.vertices[k].u += 3.0f / kPageWidth;
     }},
    {"indices rewritten in place",
     [](RenderDevice&, Text& text) {
         for (int k = 0; k < 6; ++k) text.indices[k] = static_cast<uint16_t>(text.indices[k] + 4);
     }},
    {"fewer glyphs drawn", [](RenderDevice&, Text& text) { text.primitiveCount -= 4; }},
    {"later glyphs drawn",
     [](RenderDevice&, Text& text) {
         text.firstIndex = 12;
         text.minIndex = 8;
         text.primitiveCount -= 4;
     }},
    {"the same vertices read from another minimum index",
     [](RenderDevice&, Text& text) {
         text.vertexOffset = 0;
         text.minIndex = 4;
     },
     {},
     [](Text& text) {
         // Neither the first glyph (its indices lie below 4) nor the last (beyond the vertices).
         text.vertexOffset = 4;
         text.firstIndex = 6;
         text.primitiveCount -= 4;
     }},
    {"world moved a pixel",
     {},
     [](RenderDevice& device) {
         Matrix4 world = IdentityMatrix4();
         world[12] = 1;
         device.SetTransform(TransformKind::World, world);
     }},
    {"projection for a larger target",
     {},
     [](RenderDevice& device) { device.SetTransform(TransformKind::Projection, RenderTest::PixelProjection(32, 20)); }},
    {"page coordinates moved",
     {},
     [](RenderDevice& device) {
         device.SetTransform(TextureTransformOf(0),
                             RenderTest::TextureTransform(1, 1, 2.5f / kPageWidth, 1.5f / kPageHeight));
     }},
    {"target resized",
     [](RenderDevice&, Text& text) {
         text.targetWidth = 56;
         text.targetHeight = 44;
     }},
    {"bilinear on texel corners",
     {},
     [](RenderDevice& device) {
         device.SetTextureStageState(0, TextureStageState::MagnificationFilter, TextureFilter::Linear);
     },
     {},
     [](RenderDevice& device) {
         device.SetTransform(TextureTransformOf(0), RenderTest::TextureTransform(1, 1, 0, 0));
         device.SetTextureStageState(0, TextureStageState::MagnificationFilter, TextureFilter::Point);
     }},
    {"culling the glyphs' winding",
     {},
     [](RenderDevice& device) { device.SetRenderState(RenderState::CullMode, CullMode::Clockwise); }},
    {"added instead of blended",
     {},
     [](RenderDevice& device) { device.SetRenderState(RenderState::DestinationBlend, BlendFactor::One); }},
    {"lighting switched on", {}, [](RenderDevice& device) { device.SetRenderState(RenderState::Lighting, 1u); }},
    {"another material",
     {},
     [](RenderDevice& device) { device.SetMaterial(MaterialOfAmbient(0.5f, 1, 0.25f)); },
     {},
     LightByTheMaterial},
    {"another ambient light",
     {},
     [](RenderDevice& device) { device.SetRenderState(RenderState::Ambient, 0xFF808080u); },
     {},
     LightByTheMaterial},
    {"vertex colours for the ambient",
     {},
     [](RenderDevice& device) {
         device.SetRenderState(RenderState::AmbientMaterialSource, MaterialColorSource::Color1);
     },
     [](Text& text) {
         for (Vertex& vertex : text.vertices) vertex.color = 0xFF40C0FFu;
     },
     LightByTheMaterial},
    {"page rewritten in place", [](RenderDevice&, Text& text) { RewritePage(text, 4); }},
    {"another page of the same size",
     [](RenderDevice& device, Text& text) {
         text.page =
             RenderTest::MakeTexture(device, kPageWidth, kPageHeight, RandomTexels(kPageWidth * kPageHeight, 5));
     }},
    {"a wider page",
     [](RenderDevice& device, Text& text) {
         text.page = RenderTest::MakeTexture(device, 2 * kPageWidth, kPageHeight,
                                             RandomTexels(2 * kPageWidth * kPageHeight, 3));
     }},
};

// Text drawn again unchanged is copied as it was found; after any change to what its quads
// were derived from, the frame is what a device that never saw the earlier frames draws.
TEST(AlignedQuadCache, AnyChangeDrawsWhatAFreshDeviceDraws) {
    for (const Change& change : kChanges) {
        SCOPED_TRACE(change.name);
        auto kept = RenderTest::MakeDevice(64, 40, RasterPath::Fast);
        Text text(*kept);
        if (change.setup) change.setup(text);
        DrawFrame(*kept, text, change, false);
        const uint64_t replayedBefore = kept->DrawStatistics().replayedQuads;
        DrawFrame(*kept, text, change, false);
        ASSERT_EQ(kept->DrawStatistics().replayedQuads - replayedBefore, text.primitiveCount / 2);
        const std::vector<uint32_t> before = Pixels(*kept);

        if (change.edit) change.edit(*kept, text);
        auto fresh = RenderTest::MakeDevice(text.targetWidth, text.targetHeight, RasterPath::Fast);
        DrawFrame(*fresh, text, change, true);
        EXPECT_NE(Pixels(*fresh), before) << "the change shows";
        for (int frame = 0; frame < 2; ++frame) {  // found anew, then copied as found
            DrawFrame(*kept, text, change, true);
            EXPECT_EQ(Pixels(*kept), Pixels(*fresh)) << "frame " << frame;
        }
        EXPECT_EQ(kept->DrawStatistics().referenceTriangles, 0u);
    }
}

// Quads off the pixel grid are drawn anew every time, whether some or all of a draw's quads
// are: such quads move from frame to frame in a game (particles), so keeping their draws
// would only cost. The same text on whole pixels is still copied as it was found.
TEST(AlignedQuadCache, DrawsWithQuadsOffThePixelGridAreNotKept) {
    for (bool all : {false, true}) {
        SCOPED_TRACE(all ? "every glyph moved" : "one glyph moved");
        auto kept = RenderTest::MakeDevice(64, 40, RasterPath::Fast);
        Text text(*kept);
        const size_t first = all ? 0 : 4 * 7, end = all ? text.vertices.size() : first + 4;  // glyph 7 lies inside
        for (size_t i = first; i < end; ++i) text.vertices[i].x += 0.25f;
        const Change unchanged{"unchanged"};
        for (int frame = 0; frame < 3; ++frame) DrawFrame(*kept, text, unchanged, false);
        const RenderDevice::Statistics& statistics = kept->DrawStatistics();
        EXPECT_EQ(statistics.replayedQuads, 0u);
        EXPECT_EQ(statistics.alignedQuads, all ? 0u : 3u * (text.primitiveCount / 2 - 1));
        EXPECT_GE(statistics.uprightQuads, 3u);
        auto fresh = RenderTest::MakeDevice(64, 40, RasterPath::Fast);
        DrawFrame(*fresh, text, unchanged, false);
        EXPECT_EQ(Pixels(*kept), Pixels(*fresh));
        EXPECT_EQ(statistics.referenceTriangles, 0u);
    }
}

// The cache keeps at most its count and size of entries, dropping the least recently used.
TEST(AlignedQuadCache, KeepsABoundedNumberDroppingTheLeastRecentlyUsed) {
    AlignedQuadCache cache;
    const std::vector<uint32_t> key = {1, 2, 3};
    const std::vector<AlignedQuadCache::QuadCopy> copies(1);
    std::vector<std::vector<uint8_t>> buffers(AlignedQuadCache::kMaxEntries + 10, std::vector<uint8_t>(64, 7));
    auto draw = [&](const std::vector<uint8_t>& buffer) {
        return AlignedQuadCache::Draw{buffer.data(), buffer.size(), buffer.data(), buffer.size(), &key};
    };
    for (size_t i = 0; i < buffers.size(); ++i) {
        cache.Store(draw(buffers[i]), copies, 1);
        if (i == buffers.size() - 20) {
            ASSERT_NE(cache.Find(draw(buffers[0])).copies, nullptr);  // used again: not the oldest now
        }
    }
    EXPECT_EQ(cache.EntryCount(), AlignedQuadCache::kMaxEntries);
    EXPECT_NE(cache.Find(draw(buffers[0])).copies, nullptr);
    EXPECT_EQ(cache.Find(draw(buffers[1])).copies, nullptr);
    EXPECT_NE(cache.Find(draw(buffers.back())).copies, nullptr);

    // A draw larger than an eighth of the size is not kept; large ones push out old ones.
    const std::vector<uint8_t> tooLarge(AlignedQuadCache::kMaxBytes / 16 + 1);
    cache.Store(draw(tooLarge), copies, 1);
    EXPECT_EQ(cache.Find(draw(tooLarge)).copies, nullptr);
    const std::vector<std::vector<uint8_t>> eighths(8, std::vector<uint8_t>(AlignedQuadCache::kMaxBytes / 16 - 64));
    for (const auto& eighth : eighths) cache.Store(draw(eighth), copies, 1);
    EXPECT_LE(cache.Bytes(), AlignedQuadCache::kMaxBytes);
    for (const auto& eighth : eighths) EXPECT_NE(cache.Find(draw(eighth)).copies, nullptr);
    EXPECT_EQ(cache.Find(draw(buffers[2])).copies, nullptr);
    EXPECT_LT(cache.EntryCount(), AlignedQuadCache::kMaxEntries);
}

// Draws found in a steady order, then in other orders, with entries dropped and stored anew
// at the same places between: each find answers for its own place only, as a cache that
// never saw the earlier order would.
TEST(AlignedQuadCache, FindsByPlaceWhateverTheOrderOfEarlierFinds) {
    AlignedQuadCache cache;
    const std::vector<uint32_t> key = {5};
    constexpr size_t kDraws = 6;
    std::vector<std::vector<uint8_t>> buffers;
    for (size_t i = 0; i < kDraws; ++i) buffers.emplace_back(32, static_cast<uint8_t>(i));
    auto draw = [&](size_t i) {
        return AlignedQuadCache::Draw{buffers[i].data(), buffers[i].size(), buffers[i].data(), 8, &key};
    };
    auto store = [&](size_t i) {
        cache.Store(draw(i), std::vector<AlignedQuadCache::QuadCopy>(i + 1), static_cast<uint32_t>(i));
    };
    auto expectFound = [&](size_t i) {
        const AlignedQuadCache::Result found = cache.Find(draw(i));
        ASSERT_NE(found.copies, nullptr) << "draw " << i;
        EXPECT_EQ(found.copies->size(), i + 1);
        EXPECT_EQ(found.quads, i);
    };
    for (size_t i = 0; i < kDraws; ++i) store(i);
    for (int frame = 0; frame < 3; ++frame) {
        for (size_t i = 0; i < kDraws; ++i) expectFound(i);
    }
    const std::vector<std::vector<size_t>> orders = {{5, 4, 3, 2, 1, 0}, {0, 2, 4, 1, 3, 5}, {1, 1, 0, 0, 3}};
    for (const auto& order : orders) {
        for (size_t i : order) expectFound(i);
    }
    // A changed draw is not found, though it comes where the order expects it.
    buffers[2][0] = 99;
    expectFound(1);
    EXPECT_EQ(cache.Find(draw(2)).copies, nullptr);
    expectFound(3);
    buffers[2][0] = 2;
    // Entries dropped while others remember them as next, then kept again.
    std::vector<std::vector<uint8_t>> others(AlignedQuadCache::kMaxEntries, std::vector<uint8_t>(16, 7));
    for (const auto& other : others) {
        cache.Store({other.data(), other.size(), other.data(), 4, &key}, {}, 1);
    }
    for (size_t i = 0; i < kDraws; ++i) EXPECT_EQ(cache.Find(draw(i)).copies, nullptr);
    for (size_t i = 0; i < kDraws; ++i) store(i);
    for (int frame = 0; frame < 2; ++frame) {
        for (size_t i = 0; i < kDraws; ++i) expectFound(i);
    }
    cache.Clear();
    for (size_t i = 0; i < kDraws; ++i) EXPECT_EQ(cache.Find(draw(i)).copies, nullptr);
    for (size_t i = 0; i < kDraws; ++i) store(i);
    for (size_t i = 0; i < kDraws; ++i) expectFound(i);
}

// The same place with other bytes or another key is a different draw.
TEST(AlignedQuadCache, FindsOnlyTheSameBytesAndKey) {
    AlignedQuadCache cache;
    std::vector<uint32_t> key = {1, 2, 3};
    std::vector<uint8_t> vertices(96, 1), indices(12, 2);
    const std::vector<AlignedQuadCache::QuadCopy> copies(2);
    const AlignedQuadCache::Draw draw{vertices.data(), vertices.size(), indices.data(), indices.size(), &key};
    cache.Store(draw, copies, 3);
    const AlignedQuadCache::Result found = cache.Find(draw);
    ASSERT_NE(found.copies, nullptr);
    EXPECT_EQ(found.copies->size(), 2u);
    EXPECT_EQ(found.quads, 3u);
    vertices[95] = 9;
    EXPECT_EQ(cache.Find(draw).copies, nullptr);
    vertices[95] = 1;
    indices[0] = 0;
    EXPECT_EQ(cache.Find(draw).copies, nullptr);
    indices[0] = 2;
    key[2] = 4;
    EXPECT_EQ(cache.Find(draw).copies, nullptr);
    key[2] = 3;
    const AlignedQuadCache::Draw shorter{vertices.data(), vertices.size() - 36, indices.data(), indices.size(), &key};
    EXPECT_EQ(cache.Find(shorter).copies, nullptr);
    // As many bytes in all, split otherwise between the key and the vertices.
    std::vector<uint32_t> longerKey = {1, 2, 3, 0x01010101u};
    const AlignedQuadCache::Draw shifted{vertices.data(), vertices.size() - 4, indices.data(), indices.size(),
                                         &longerKey};
    EXPECT_EQ(cache.Find(shifted).copies, nullptr);
    EXPECT_NE(cache.Find(draw).copies, nullptr);
}

}  // namespace
