/*
 * Checks how TextureImage turns pictures from files or memory into what a device can take: it
 * finds the files for a name, fits sizes to powers of two and device limits, matches an alpha
 * picture to its colour picture, builds mip levels and keeps or refuses DDS blocks. The usual path
 * is to construct, perhaps call QueryInfo for the size alone, then LoadFromFile and look at the
 * pictures, the format and the log. The result depends on shared state, namely the texture
 * environment, Config and TextureInfoBox, so a test changes these before it constructs the texture
 * they should affect.
 */
#include "engine/graphics/TextureImage.h"

#include <gtest/gtest.h>
#include <snappy.h>

#include "engine/core/Config.h"
#include "engine/graphics/TextureEnvironment.h"
#include "engine/graphics/TextureInfoBox.h"
#include "tests/engine/graphics/PictureTestSupport.h"

using CorvaneEngine::Image;
using CorvaneEngine::TextureImage;
using namespace PictureTest;

namespace {

// Gives each test default shared state: a fresh texture environment, no texture table, a new
// Config and an empty log, with the install folder in a temporary directory.
class TextureImageTest : public ::testing::Test {
protected:
    void SetUp() override {
        ClearLog();
        // Saved before it is overwritten, so TearDown can give later tests the environment that
        // was there before.
        saved_ = CorvaneEngine::StandInTextureEnvironment();
        CorvaneEngine::StandInTextureEnvironment() = CorvaneEngine::TextureEnvironment{};
        install_ = std::make_unique<InstallFolder>(dir_.Path());
        CorvaneEngine::TextureInfoBox::Reset();
        CorvaneEngine::Config::Instance(
            new CorvaneEngine::Config(EnginePath(dir_.Path() / "user"), u"Test", false, "", false, false));
        CorvaneEngine::MessageManager::Instance()->ClearMessageList();
    }
    // Config is dropped before the install folder it was created under, and the saved environment
    // is put back. Resetting TextureInfoBox keeps a table listed by one test from answering names
    // in the next.
    void TearDown() override {
        CorvaneEngine::Config::Reset();
        install_.reset();
        CorvaneEngine::StandInTextureEnvironment() = saved_;
        CorvaneEngine::TextureInfoBox::Reset();
    }

    // Writes a picture file below the install folder.
    void WritePicture(const Image& picture, const std::string& file) {
        std::filesystem::create_directories(dir_.Path() / "pictures");
        // ASSERT_TRUE needs a function returning void, and a failure leaves only this helper, not
        // the test that called it.
        ASSERT_TRUE(picture.Save(ToWide("pictures\\" + file)));
    }
    // The engine variables r_use_mip_mapping and r_show_mip_maps.
    static bool& UseMipMapping() { return *CorvaneEngine::Config::Instance()->GetEngineVariables()->useMipMapping; }
    // Both helpers return a reference into the current Config, so assigning to the result changes
    // the variable itself. They can be used only between SetUp and TearDown.
    static bool& ShowMipMaps() { return *CorvaneEngine::Config::Instance()->GetEngineVariables()->showMipMaps; }
    static std::u16string ToWide(const std::string& text) { return CorvaneEngine::ToWideString(text); }

    static std::unique_ptr<Image> Picture(uint32_t width, uint32_t height, uint32_t bits, uint8_t seed = 3) {
        auto picture = std::make_unique<Image>();
        MakeCounting(*picture, width, height, bits, seed);
        return picture;
    }

    // Declared before install_, so the directory is destroyed after it.
    TestSupport::TempDir dir_;
    std::unique_ptr<InstallFolder> install_;
    CorvaneEngine::TextureEnvironment saved_;
};

// The full-size picture is not among the mip levels, so the list starts at half size: a 2 x 1
// picture gives just {1, 1}.
std::vector<std::pair<uint32_t, uint32_t>> LevelSizes(const TextureImage& texture) {
    std::vector<std::pair<uint32_t, uint32_t>> sizes;
    for (const auto& level : texture.GetMipLevels()) sizes.emplace_back(level->GetWidth(), level->GetHeight());
    return sizes;
}

}  // namespace

TEST_F(TextureImageTest, PowersOfTwo) {
    EXPECT_EQ(1u, TextureImage::NextPowerOfTwo(0));
    EXPECT_EQ(1u, TextureImage::NextPowerOfTwo(1));
    EXPECT_EQ(512u, TextureImage::NextPowerOfTwo(300));
    // The result is capped at 32768, so for inputs above that it is smaller than the input. The
    // same cap makes IsPowerOfTwo refuse 65536 below.
    EXPECT_EQ(32768u, TextureImage::NextPowerOfTwo(33000));
    EXPECT_EQ(32768u, TextureImage::NextPowerOfTwo(0xffffffffu));
    EXPECT_TRUE(TextureImage::IsPowerOfTwo(32768));
    EXPECT_FALSE(TextureImage::IsPowerOfTwo(65536));
    EXPECT_FALSE(TextureImage::IsPowerOfTwo(300));
}

TEST_F(TextureImageTest, PictureIsPlacedBottomLeftInAPowerOfTwoTexture) {
    Image picture;
    MakeCounting(picture, 300, 200, 24);
    WritePicture(picture, "hall.png");
    // The name has no extension; the constructor already finds the .png and, with no companion on
    // disk, leaves the alpha file empty.
    TextureImage texture("pictures\\hall", false, false);
    EXPECT_EQ("pictures\\hall.png", texture.GetColourFile());
    EXPECT_EQ("", texture.GetAlphaFile());

    texture.QueryInfo();  // the header's own size, before the enlargement
    EXPECT_EQ(300u, texture.GetWidth());
    EXPECT_EQ(200u, texture.GetHeight());
    EXPECT_EQ(1u, texture.GetFormat());
    const std::u16string warning = AsError(u"Texture Image: 'pictures\\hall.png' image size should be power of two");
    EXPECT_TRUE(Logged(2, warning));

    // Cleared so that the second check proves LoadFromFile gives the warning itself and does not
    // just find the one from QueryInfo.
    ClearLog();
    texture.LoadFromFile();
    EXPECT_TRUE(Logged(2, warning));
    // 300 rises to 512 and 200 to 256. The picture is not stretched: its pixels keep their
    // coordinates, with row 0 as the bottom row.
    ASSERT_EQ(512u, texture.GetWidth());
    ASSERT_EQ(256u, texture.GetHeight());
    EXPECT_EQ(24u, texture.GetBits());
    const Image& colour = *texture.GetColourImage();
    ASSERT_EQ(512u, colour.GetWidth());
    for (uint32_t y : {0u, 1u, 100u, 199u}) {
        for (uint32_t x : {0u, 150u, 299u}) ASSERT_EQ(PixelOf(picture, x, y), PixelOf(colour, x, y)) << x << "," << y;
    }
    // The first column to the right of the picture, the first row above it and the far corner: the
    // added area is black.
    EXPECT_EQ((Bytes{0, 0, 0}), PixelOf(colour, 300, 0));
    EXPECT_EQ((Bytes{0, 0, 0}), PixelOf(colour, 0, 200));
    EXPECT_EQ((Bytes{0, 0, 0}), PixelOf(colour, 511, 255));
    EXPECT_TRUE(texture.GetMipLevels().empty());

    texture.ReleaseImages();  // a name-made texture reads its files again next time
    EXPECT_EQ(nullptr, texture.GetColourImage());
    // The size outlives the pictures, and it is the enlarged 512, not the 300 of the file.
    EXPECT_EQ(512u, texture.GetWidth());
}

// A texture made from a picture in memory has no file: its messages give its name.
TEST_F(TextureImageTest, APictureMadeTextureOfAnOddSizeIsNamedInItsWarning) {
    TextureImage texture(Picture(12, 12, 32), nullptr, false, false, "data\\scenes\\eye\\pupil.png");
    // With no file to read, the call still fits the picture it was given: 12 x 12 becomes 16 x 16.
    texture.LoadFromFile();
    EXPECT_TRUE(Logged(2, AsError(u"Texture Image: 'data\\scenes\\eye\\pupil.png' image size should be power of two")));
    EXPECT_EQ(16u, texture.GetColourImage()->GetWidth());
}

TEST_F(TextureImageTest, AlphaCompanionIsResampledToTheColourPicture) {
    Image colour;
    MakeCounting(colour, 256, 256, 24);
    WritePicture(colour, "lamp.jpg");
    Image alpha;
    alpha.Create(128, 128, 8);
    for (uint32_t y = 0; y < 128; ++y) {
        // A ramp from 0 to 254 along each row, so the resampled picture can be checked by column:
        // its column 255 must hold 254, the value of column 127 here.
        for (uint32_t x = 0; x < 128; ++x) alpha.Row(y)[x] = static_cast<uint8_t>(x * 2);
    }
    WritePicture(alpha, "lamp_alpha.tga");
    TextureImage texture("pictures\\lamp", false, false);
    EXPECT_EQ("pictures\\lamp_alpha.tga", texture.GetAlphaFile());
    texture.LoadFromFile();
    EXPECT_TRUE(Logged(2, AsError(u"Texture Image: 'pictures\\lamp.jpg' image size should be the same as "
                                  u"'pictures\\lamp_alpha.tga'")));
    ASSERT_NE(nullptr, texture.GetAlphaImage());
    EXPECT_EQ(256u, texture.GetAlphaImage()->GetWidth());
    EXPECT_EQ(256u, texture.GetAlphaImage()->GetHeight());
    EXPECT_EQ(Bytes{alpha.Row(0)[127]}, PixelOf(*texture.GetAlphaImage(), 255, 0));  // corners coincide
    // 24 bits of colour and 8 of alpha.
    EXPECT_EQ(32u, texture.GetBits());
    EXPECT_EQ(3u, texture.GetFormat());

    // A companion that does not read leaves the texture without alpha.
    std::filesystem::resize_file(dir_.Path() / "pictures" / "lamp_alpha.tga", 10);
    // Ten bytes cannot hold even the 18-byte TGA header. The companion still exists, so it is the
    // load that fails, and the format falls back from 3 to 1.
    TextureImage broken("pictures\\lamp", false, false);
    broken.LoadFromFile();
    EXPECT_EQ(nullptr, broken.GetAlphaImage());
    EXPECT_EQ(1u, broken.GetFormat());
}

TEST_F(TextureImageTest, MissingPicturesBecomeThePlaceholder) {
    TextureImage missing("pictures\\nothing", true, false);
    // When no picture is found the name falls back to .bmp, and that is the file the error message
    // gives.
    EXPECT_EQ("pictures\\nothing.bmp", missing.GetColourFile());
    missing.LoadFromFile();
    ASSERT_NE(nullptr, missing.GetColourImage());
    EXPECT_EQ(64u, missing.GetWidth());
    EXPECT_EQ(1u, missing.GetFormat());
    // The placeholder is 64 x 64 with 24 bits, and its first pixel is yellow.
    EXPECT_EQ((Bytes{255, 255, 0}), PixelOf(*missing.GetColourImage(), 0, 0));
    ASSERT_FALSE(LogLines().empty());
    EXPECT_EQ(3, LogLines().back().kind);
    EXPECT_NE(std::u16string::npos, LogLines().back().text.find(u"nothing.bmp"));

    ClearLog();
    // A name of 300 characters gets no file names at all. The load then reports the length and
    // still delivers the 64-pixel placeholder, so a caller has a picture either way.
    const std::string longName(300, 'x');
    TextureImage tooLong(longName, false, false);
    EXPECT_EQ("", tooLong.GetColourFile());
    tooLong.LoadFromFile();
    EXPECT_EQ(64u, tooLong.GetWidth());
    EXPECT_TRUE(Logged(3, AsError(u"Texture Image: '" + ToWide(longName) + u"' name is too long")));
}

TEST_F(TextureImageTest, DeviceLimitsShrinkLargePictures) {
    // Set before the texture is constructed, because the reported width is already cut to 2048
    // there, ahead of LoadFromFile.
    CorvaneEngine::StandInTextureEnvironment().maxTextureWidth = 2048;
    CorvaneEngine::StandInTextureEnvironment().maxTextureHeight = 2048;
    TextureImage texture(Picture(4096, 1024, 24), nullptr, false, false);
    EXPECT_EQ(2048u, texture.GetWidth());
    texture.LoadFromFile();
    EXPECT_EQ(2048u, texture.GetWidth());
    // Each side is limited by itself: 1024 fits and stays, so a 4:1 picture becomes 2:1.
    EXPECT_EQ(1024u, texture.GetHeight());
    EXPECT_EQ(2048u, texture.GetColourImage()->GetWidth());
    texture.ReleaseImages();  // a picture-made texture keeps its pictures
    EXPECT_NE(nullptr, texture.GetColourImage());
}

TEST_F(TextureImageTest, MipChains) {
    TextureImage wide(Picture(256, 64, 24), nullptr, true, false);
    wide.LoadFromFile();
    // Each side halves until it reaches 1 and then stays there. The height gets to 1 at 4 x 1, and
    // the width goes on through 2 to 1.
    const std::vector<std::pair<uint32_t, uint32_t>> expected = {{128, 32}, {64, 16}, {32, 8}, {16, 4},
                                                                 {8, 2},    {4, 1},   {2, 1},  {1, 1}};
    EXPECT_EQ(expected, LevelSizes(wide));
    const Image& level = *wide.GetMipLevels()[0];
    const Image& source = *wide.GetColourImage();
    for (uint32_t c = 0; c < 3; ++c) {
        const uint32_t sum =
            PixelOf(source, 0, 0)[c] + PixelOf(source, 1, 0)[c] + PixelOf(source, 0, 1)[c] + PixelOf(source, 1, 1)[c];
        // Each texel is the mean of a 2 x 2 square; adding 2 before the shift rounds to nearest,
        // so a sum of 10 gives 12 >> 2 = 3, not 2.
        EXPECT_EQ((sum + 2) >> 2, PixelOf(level, 0, 0)[c]);
    }

    TextureImage single(Picture(1, 1, 24), nullptr, true, false);
    single.LoadFromFile();
    // Nothing is smaller than 1 x 1, so the chain is empty even though mip levels were asked for.
    EXPECT_TRUE(single.GetMipLevels().empty());
    TextureImage pair(Picture(2, 1, 24), nullptr, true, false);
    pair.LoadFromFile();
    EXPECT_EQ((std::vector<std::pair<uint32_t, uint32_t>>{{1, 1}}), LevelSizes(pair));

    // The engine variable overrules the flags passed to the constructor: no levels are built, and
    // UsesMipMaps reports false.
    UseMipMapping() = false;
    TextureImage off(Picture(16, 16, 24), nullptr, true, true);
    off.LoadFromFile();
    EXPECT_TRUE(off.GetMipLevels().empty());
    EXPECT_FALSE(off.UsesMipMaps());
}

TEST_F(TextureImageTest, ShownMipLevelsAreMarked) {
    ShowMipMaps() = true;
    // With both flags set the levels 4 x 4, 2 x 2 and 1 x 1 are marked green, while the full-size
    // picture keeps its own colours.
    TextureImage used(Picture(8, 8, 32), nullptr, true, true);
    used.LoadFromFile();
    ASSERT_EQ(3u, used.GetMipLevels().size());
    for (const auto& level : used.GetMipLevels())
        EXPECT_EQ((Bytes{0, 255, 0}), Bytes(level->GetPixels(), level->GetPixels() + 3));
    EXPECT_NE((Bytes{0, 255, 0}), Bytes(used.GetColourImage()->GetPixels(), used.GetColourImage()->GetPixels() + 3));
    // The mip flag is off here, yet the levels are built for showing, and they are marked red
    // instead of green.
    TextureImage shown(Picture(8, 8, 24), nullptr, false, true);
    shown.LoadFromFile();
    ASSERT_EQ(3u, shown.GetMipLevels().size());
    EXPECT_EQ((Bytes{255, 0, 0}), PixelOf(*shown.GetMipLevels()[2], 0, 0));
}

TEST_F(TextureImageTest, DownsampleTakesAlphaFromItsOwnPicture) {
    Image grey;
    grey.Create(2, 2, 8);
    for (uint32_t i = 0; i < 4; ++i) grey.GetPixels()[i] = static_cast<uint8_t>(10 * (i + 1));
    Image alpha;
    alpha.Create(2, 2, 32);
    // Index i goes to pixel (i % 2, i / 2), so i = 2 is (0, 1). The colour bytes are zero, so the
    // 25s in the result can come only from the grey picture.
    for (uint32_t i = 0; i < 4; ++i) SetPixel(alpha, i % 2, i / 2, {0, 0, 0, static_cast<uint8_t>(100 + i)});
    Image level;
    TextureImage::DownsampleImage(level, grey, &alpha);
    ASSERT_EQ(32u, level.GetBits());
    ASSERT_EQ(1u, level.GetWidth());
    EXPECT_EQ((Bytes{25, 25, 25, 102}), PixelOf(level, 0, 0));  // (10+20+30+40+2)>>2, (100+101+102+103+2)>>2
    Image column;
    // Three rows halve to one and the single column stays. One colour throughout makes the result
    // independent of which rows are averaged: 0.2 * 255 = 51, 0.4 * 255 = 102, 0.6 * 255 = 153.
    column.Create(1, 3, 24);
    column.Fill(0.2f, 0.4f, 0.6f, 1.0f);
    TextureImage::DownsampleImage(level, column, nullptr);
    EXPECT_EQ(1u, level.GetWidth());
    EXPECT_EQ(1u, level.GetHeight());
    EXPECT_EQ((Bytes{51, 102, 153}), PixelOf(level, 0, 0));
}

TEST_F(TextureImageTest, DdsTexturesKeepTheirBlocks) {
    auto& environment = CorvaneEngine::StandInTextureEnvironment();
    environment.hasRenderSystem = true;
    // Sets bits 7 to 11; the DXT1 file below reports format 7.
    environment.textureFormats = 0x1fu << 7;
    // A device-form DXT1 file whose header announces three levels: level 0 is used.
    Bytes file = {'D', 'D', 'S', ' '};
    PutU32(file, 124);
    // The flags say that height, width and a mip count are given. The two 8s are the size, and the
    // 3 further down is the level count.
    PutU32(file, 0x2 | 0x4 | 0x20000);
    PutU32(file, 8);
    PutU32(file, 8);
    PutU32(file, 0);
    PutU32(file, 0);
    PutU32(file, 3);
    file.resize(80, 0);
    PutU32(file, 0x4);
    file.insert(file.end(), {'D', 'X', 'T', '1'});
    file.resize(128, 0);
    // An 8 x 8 DXT1 picture is four blocks of 8 bytes. They follow the 128-byte header
    // Snappy-compressed, and the loaded picture is back at 32 bytes.
    const std::string blocks(32, '\x5a');
    std::string packed;
    snappy::Compress(blocks.data(), blocks.size(), &packed);
    file.insert(file.end(), packed.begin(), packed.end());
    dir_.Write("pictures/sky.dds", std::string(file.begin(), file.end()));

    TextureImage texture("pictures\\sky", true, true);
    texture.QueryInfo();
    EXPECT_EQ(8u, texture.GetWidth());
    EXPECT_EQ(7u, texture.GetFormat());
    texture.LoadFromFile();
    EXPECT_EQ(7u, texture.GetFormat());
    EXPECT_EQ(32, texture.GetColourImage()->GetByteSize());
    // Both flags were passed as true, but a texture kept as blocks gets no built levels and
    // reports both as off.
    EXPECT_TRUE(texture.GetMipLevels().empty());
    EXPECT_FALSE(texture.UsesMipMaps());
    EXPECT_FALSE(texture.ShowsMipMaps());

    // Without DXT1 on the device the file becomes the 24-bit placeholder.
    ClearLog();
    environment.textureFormats = 0;
    TextureImage refused("pictures\\sky", true, false);
    refused.LoadFromFile();
    EXPECT_TRUE(Logged(0, u"Video card not supported DXTn!"));
    EXPECT_EQ(1u, refused.GetFormat());
    EXPECT_EQ(64u, refused.GetWidth());
}

TEST_F(TextureImageTest, ListedTexturesKnowTheirSizeWithoutReadingFiles) {
    Bytes table;
    Bytes body;
    PutShortString(body, "pictures\\listed");
    PutShortString(body, ".png");
    PutShortString(body, "");
    for (uint32_t v : {1024u, 512u, 32u, 3u}) PutU32(body, v);
    PutU8(body, 1);
    // The table states its own total length: 4 bytes for this number, 5 for the letters, 4 for the
    // version and 4 for the count make 17, plus the records.
    PutU32(table, static_cast<uint32_t>(17 + body.size()));
    table.insert(table.end(), {'C', 'V', 'S', 'T', 'F'});
    PutU32(table, 100);
    PutU32(table, 1);
    table.insert(table.end(), body.begin(), body.end());
    dir_.Write("data/textures.tsf", std::string(table.begin(), table.end()));
    // Constructed after the file is written, since the box reads the table when it is made.
    // TearDown resets the instance.
    CorvaneEngine::TextureInfoBox::Instance(new CorvaneEngine::TextureInfoBox());

    TextureImage listed("pictures\\listed", false, false);
    // The listed size is there straight from the constructor, with no picture on disk.
    EXPECT_EQ(1024u, listed.GetWidth());
    EXPECT_TRUE(listed.GetInfoFlag());
    listed.QueryInfo();  // no file exists: nothing changes
    EXPECT_EQ(1024u, listed.GetWidth());
    EXPECT_EQ(512u, listed.GetHeight());
    EXPECT_EQ(3u, listed.GetFormat());
    EXPECT_TRUE(LogLines().empty());
}
