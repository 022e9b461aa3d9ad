#include "tools/TexturePackFile.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "authoring/TexturePackWriter.h"
#include "engine/core/FileError.h"
#include "tests/engine/graphics/PictureTestSupport.h"
#include "tests/support/TempDir.h"

namespace GameTools {
namespace {

using Authoring::TexturePackWriter;
using PictureTest::Bytes;
using PictureTest::PutU32;

TexturePackFrame Frame(uint32_t page, float x, float y) {
    TexturePackFrame frame;
    frame.page = page;
    frame.u1 = 0.25f;
    frame.v1 = 0.5f;
    frame.u2 = 0.75f;
    frame.v2 = 1.0f;
    frame.x = x;
    frame.y = y;
    return frame;
}

// Two layers: "walk" (two frames, the second rotated with a 3 × 2 mask) and "idle".
std::vector<TexturePackWriter::NamedLayer> SampleLayers() {
    TexturePackLayer walk;
    walk.frameRate = 12.5f;
    walk.frames.push_back(Frame(0, 0, 0));
    TexturePackFrame turned = Frame(1, 4, -2);
    turned.rotated = true;
    turned.maskWidth = 3;
    turned.maskHeight = 2;
    turned.mask = {0x2D};
    walk.frames.push_back(turned);
    TexturePackLayer idle;
    idle.frameRate = 4.0f;
    idle.frames.push_back(Frame(TexturePackFrame::kNoPage, 1, 1));
    return {{"walk", walk}, {"idle", idle}};
}

std::string MessageOf(const auto& action) {
    try {
        action();
    } catch (const CorvaneEngine::FileError& error) {
        return CorvaneEngine::ToNarrowString(error.GetMessage());
    }
    return "<no error>";
}

class TexturePackFileTest : public testing::Test {
protected:
    TexturePackFile::Layers ReadPack(const std::string& bytes) {
        folder_.Write("data/packs/hero.gtp", bytes);
        TexturePackFile::Layers layers;
        TexturePackFile::Read("data\\packs\\hero.gtp", layers);
        return layers;
    }

    bool logReady_ = (PictureTest::ClearLog(), true);
    TestSupport::TempDir folder_;
    PictureTest::InstallFolder install_{folder_.Path()};
};

TEST_F(TexturePackFileTest, EachVersionReadsTheFieldsItHas) {
    struct Case {
        uint32_t version;
        float walkRate;
        bool rotated;
        uint32_t maskWidth, maskHeight;
        size_t maskBytes;
    };
    // 101 has no rates and no masks; 102 has both but no rotation; 103 stores a rotated
    // frame's mask size swapped and reads it back as shown. Later versions read as 103.
    for (const Case& c : {Case{101, 0.0f, false, 0, 0, 0}, Case{102, 12.5f, false, 3, 2, 1},
                          Case{103, 12.5f, true, 3, 2, 1}, Case{250, 12.5f, true, 3, 2, 1}}) {
        SCOPED_TRACE(c.version);
        TexturePackFile::Layers layers = ReadPack(TexturePackWriter::Build(SampleLayers(), c.version));
        ASSERT_EQ(layers.size(), 2u);
        EXPECT_EQ(layers.begin()->first, "idle");  // byte order, not file order
        const TexturePackLayer& walk = layers.at("walk");
        EXPECT_EQ(walk.frameRate, c.walkRate);
        ASSERT_EQ(walk.frames.size(), 2u);
        const TexturePackFrame& turned = walk.frames[1];
        EXPECT_EQ(turned.page, 1u);
        EXPECT_EQ(turned.u1, 0.25f);
        EXPECT_EQ(turned.v2, 1.0f);
        EXPECT_EQ(turned.x, 4.0f);
        EXPECT_EQ(turned.y, -2.0f);
        EXPECT_EQ(turned.rotated, c.rotated);
        EXPECT_EQ(turned.maskWidth, c.maskWidth);
        EXPECT_EQ(turned.maskHeight, c.maskHeight);
        EXPECT_EQ(turned.mask.size(), c.maskBytes);
        EXPECT_FALSE(walk.frames[0].rotated);
        EXPECT_EQ(layers.at("idle").frames[0].page, TexturePackFrame::kNoPage);
    }
}

TEST_F(TexturePackFileTest, ARotatedFrameSwapsItsStoredMaskSize) {
    // Made by hand, so the writer's own swap is not what is tested: one layer "a" with
    // one rotated frame whose mask is stored as 40 × 20.
    Bytes bytes;
    PutU32(bytes, 0);
    bytes.insert(bytes.end(), {'G', 'F', 'T', 'P', 'F'});
    PutU32(bytes, 103);
    PutU32(bytes, 1);
    PictureTest::PutShortString(bytes, "a");
    PutU32(bytes, 0);                                          // frame rate 0.0f
    PutU32(bytes, 1);                                          // one frame
    for (int field = 0; field < 5; ++field) PutU32(bytes, 0);  // page and corners
    bytes.push_back(1);                                        // rotated
    PutU32(bytes, 0);
    PutU32(bytes, 0);
    PutU32(bytes, 40);
    PutU32(bytes, 20);
    PutU32(bytes, 100);
    bytes.insert(bytes.end(), 100, 0xFF);
    const uint32_t length = static_cast<uint32_t>(bytes.size());
    for (int i = 0; i < 4; ++i) bytes[i] = static_cast<uint8_t>(length >> (8 * i));

    const TexturePackFile::Layers layers = ReadPack(std::string(bytes.begin(), bytes.end()));
    const TexturePackFrame& frame = layers.at("a").frames[0];
    EXPECT_TRUE(frame.rotated);
    EXPECT_EQ(frame.maskWidth, 20u);
    EXPECT_EQ(frame.maskHeight, 40u);
}

TEST(TexturePackFrameTest, MaskBitsAreReadPixelByPixelAndClampedAtTheEdges) {
    TexturePackFrame frame;
    frame.maskWidth = 2;
    frame.maskHeight = 2;
    frame.mask = {9};  // bits 0 and 3: pixels (0, 0) and (1, 1)
    struct Point {
        int64_t x, y;
        bool opaque;
    };
    for (const Point& p : {Point{0, 0, true}, Point{1, 1, true}, Point{1, 0, false}, Point{0, 1, false},
                           Point{-5, -5, true}, Point{7, 9, true}, Point{9, 0, false}}) {
        EXPECT_EQ(frame.IsOpaqueAt(p.x, p.y), p.opaque) << p.x << "," << p.y;
    }

    TexturePackFrame unmasked;
    EXPECT_TRUE(unmasked.IsOpaqueAt(3, 4));

    // A mask whose bytes end early, and a size of no pixels with bytes, read nothing
    // beyond the bytes: transparent.
    TexturePackFrame shortMask;
    shortMask.maskWidth = 0xFFFFFFFFu;
    shortMask.maskHeight = 0xFFFFFFFFu;
    shortMask.mask = {0xFF};
    EXPECT_TRUE(shortMask.IsOpaqueAt(0, 0));
    EXPECT_FALSE(shortMask.IsOpaqueAt(0x7FFFFFFF, 0x7FFFFFFF));
    TexturePackFrame noPixels;
    noPixels.mask = {0xFF};
    EXPECT_FALSE(noPixels.IsOpaqueAt(0, 0));
}

TEST_F(TexturePackFileTest, BrokenPacksRaiseTheirErrorsAndKeepTheLayersGiven) {
    auto packBytes = [](std::vector<TexturePackWriter::NamedLayer> layers) { return TexturePackWriter::Build(layers); };
    std::vector<TexturePackWriter::NamedLayer> twice = SampleLayers();
    twice.push_back(twice.front());
    folder_.Write("data/empty.gtp", packBytes({}));
    folder_.Write("data/twice.gtp", packBytes(twice));
    // A frame count no file of this size can hold.
    std::string huge = packBytes({{"x", TexturePackLayer{}}});
    huge.back() = '\x7F';
    folder_.Write("data/huge.gtp", huge);
    std::string hugeMask = TexturePackWriter::Build(SampleLayers(), 102);
    // After "walk": rate and count, the first frame (28 bytes and 12 of mask fields), the
    // second frame's 28 bytes and its mask size.
    const size_t maskCount = hugeMask.find("walk") + 5 + 4 + 4 + 40 + 28 + 8;
    hugeMask[maskCount + 3] = '\x40';
    folder_.Write("data/huge_mask.gtp", hugeMask);

    TexturePackFile::Layers layers = ReadPack(TexturePackWriter::Build(SampleLayers()));
    const auto read = [&](const char* path) { return [&layers, path] { TexturePackFile::Read(path, layers); }; };
    EXPECT_EQ(MessageOf(read("data\\empty.gtp")), "TexturePack ('data\\empty.gtp'): No textures in pack");
    EXPECT_EQ(MessageOf(read("data\\twice.gtp")), "TexturePack ('data\\twice.gtp '): Layer 'walk' is dublicated");
    EXPECT_EQ(MessageOf(read("data\\huge.gtp")), "Incorrect 'data\\huge.gtp' file format");
    EXPECT_EQ(MessageOf(read("data\\huge_mask.gtp")), "Incorrect 'data\\huge_mask.gtp' file format");
    EXPECT_EQ(layers.size(), 2u);
}

}  // namespace
}  // namespace GameTools
