#include "engine/graphics/FileDDS.h"

#include <gtest/gtest.h>
#include <snappy.h>

#include "engine/core/FileError.h"
#include "engine/graphics/TextureEnvironment.h"
#include "tests/engine/graphics/PictureTestSupport.h"

using CorvaneEngine::FileDDS;
using CorvaneEngine::FileError;
using CorvaneEngine::Image;
using CorvaneEngine::TextureEnvironment;
using namespace PictureTest;

namespace {

// The header is checked during construction, so this can throw FileError. The name t.dds reappears
// in read error messages.
std::unique_ptr<FileDDS> Open(const Bytes& bytes) {
    return std::make_unique<FileDDS>(std::make_unique<CorvaneEngine::MemoryPictureSource>(bytes, u"t.dds"));
}

// Catches only FileError; an exception of another type passes through and fails the test.
std::u16string OpenError(const Bytes& bytes) {
    try {
        Open(bytes);
    } catch (const FileError& error) {
        return error.GetMessage();
    }
    return u"no error";
}

// A DXT1 block from two 5:6:5 colours and 16 two-bit indices, row by row.
Bytes Dxt1Block(uint16_t c0, uint16_t c1, uint32_t indices) {
    // The order of the colours selects the mode: c0 > c1 gives four opaque colours, otherwise
    // index 3 is transparent. The first pixel uses the lowest two bits of the indices.
    Bytes out;
    PutU16(out, c0);
    PutU16(out, c1);
    PutU32(out, indices);
    return out;
}

class FileDDSTest : public ::testing::Test {
protected:
    void SetUp() override {
        ClearLog();
        // The environment is global, so a copy is kept here for TearDown; otherwise one test's
        // device settings would reach the next.
        saved_ = CorvaneEngine::StandInTextureEnvironment();
    }
    void TearDown() override { CorvaneEngine::StandInTextureEnvironment() = saved_; }

    // Bit n of the mask says that the device supports format n.
    void Device(uint32_t formats) {
        auto& environment = CorvaneEngine::StandInTextureEnvironment();
        environment.hasRenderSystem = true;
        environment.textureFormats = formats;
    }
    void NoDevice() { CorvaneEngine::StandInTextureEnvironment().hasRenderSystem = false; }

    TextureEnvironment saved_;
};

// Bits 7 to 11 stand for DXT1 to DXT5, so clearing bit 7 + variant withdraws exactly one of them.
constexpr uint32_t kEveryFormat = (1u << 1) | (1u << 3) | (0x1fu << 7);

}  // namespace

TEST_F(FileDDSTest, DeviceFormHandsOverTheBlocks) {
    Device(kEveryFormat);
    // A 256 x 256 DXT5 level has 64 * 64 blocks of 16 bytes, which is 65536.
    Bytes blocks(65536);
    for (size_t i = 0; i < blocks.size(); ++i) blocks[i] = static_cast<uint8_t>(i * 31 / 7);
    auto dds = Open(DeviceForm(DdsHeader(256, 256, "DXT5"), blocks));
    EXPECT_EQ(11u, dds->GetFormat());
    EXPECT_EQ(65536u, dds->GetLevelSize(0));
    Image picture;
    ASSERT_TRUE(dds->ReadLevels(picture, 0));
    EXPECT_EQ(256u, picture.GetWidth());
    EXPECT_EQ(256u, picture.GetHeight());
    // The picture reports 32 bits although it holds compressed blocks, so its byte size is 65536
    // and not 256 * 256 * 4.
    EXPECT_EQ(32u, picture.GetBits());
    ASSERT_EQ(65536, picture.GetByteSize());
    EXPECT_EQ(blocks, Bytes(picture.GetPixels(), picture.GetPixels() + 65536));

    const char* codes[] = {"DXT1", "DXT2", "DXT3", "DXT4", "DXT5"};
    for (uint32_t variant = 0; variant < 5; ++variant) {
        Device(kEveryFormat & ~(1u << (7 + variant)));
        EXPECT_EQ(u"Video card not supported DXTn!", OpenError(DeviceForm(DdsHeader(8, 8, codes[variant]), blocks)));
        Device(kEveryFormat);
        // A header without payload is enough to open the file, since blocks are first needed by
        // ReadLevels.
        EXPECT_EQ(7 + variant, Open(DdsHeader(8, 8, codes[variant]))->GetFormat());
    }
    EXPECT_EQ(u"DDS format not supported (only DXTn)!", OpenError(DdsHeader(8, 8, "DXT1", 1, kAllFlags, 0x40)));
    // Only 20 of the 128 header bytes are there, yet the message speaks of 1 byte.
    EXPECT_EQ(u"Failed to read 1 bytes from 't.dds' file", OpenError(Bytes(20, 0)));
}

TEST_F(FileDDSTest, HeaderFlagsAndLevelSizes) {
    Device(kEveryFormat);
    // With no flags set, the header's 10, 6 and 5 are ignored and width, height and level count
    // fall back to 1.
    auto plain = Open(DdsHeader(10, 6, "DXT1", 5, 0));
    EXPECT_EQ(1u, plain->GetWidth());
    EXPECT_EQ(1u, plain->GetHeight());
    EXPECT_EQ(1u, plain->GetMipCount());
    auto sized = Open(DdsHeader(10, 6, "DXT1", 2));
    // Sizes round up to whole 4 x 4 blocks: 10 x 6 takes 3 * 2 blocks of 8 bytes, and level 1 with
    // 5 x 3 takes 2 * 1. Far down the chain, one block always remains.
    EXPECT_EQ(48u, sized->GetLevelSize(0));
    EXPECT_EQ(16u, sized->GetLevelSize(1));
    EXPECT_EQ(8u, sized->GetLevelSize(40));
    EXPECT_EQ(2u, sized->GetMipCount());
    EXPECT_EQ(1u, sized->GetReadableLevels());  // the device form holds level 0 only
    // A code outside DXTn still opens, but it has no level size and reports format 3.
    EXPECT_EQ(0u, Open(DdsHeader(10, 6, "ATI2"))->GetLevelSize(0));
    EXPECT_EQ(3u, Open(DdsHeader(10, 6, "ATI2"))->GetFormat());
}

TEST_F(FileDDSTest, DeviceFormRefusesBadPayloads) {
    Device(kEveryFormat);
    const Bytes blocks(48, 0x11);
    // Level 1 of a device-form file: the read asks for more than is left after its offset.
    auto twoLevels = Open(DeviceForm(DdsHeader(10, 6, "DXT1", 2), blocks));
    Image picture;
    // Level 0 is read first so that the picture holds something the failed read of level 1 has to
    // clear.
    ASSERT_TRUE(twoLevels->ReadLevels(picture, 0));
    EXPECT_FALSE(twoLevels->ReadLevels(picture, 1));
    EXPECT_TRUE(picture.IsEmpty());
    ASSERT_EQ(1u, LogLines().size());
    EXPECT_EQ(0u, LogLines()[0].text.find(u"\nFailed to read "));

    struct Case {
        const char* what;
        Bytes file;
    };
    Bytes cut = DeviceForm(DdsHeader(10, 6, "DXT1"), blocks);
    cut.pop_back();
    Bytes corrupt = DdsHeader(10, 6, "DXT1");
    // The declared length of 48 is just what the level needs, so the size cannot be the reason for
    // the refusal.
    corrupt.insert(corrupt.end(), {48, 0x01, 0x10});  // a copy from before the start
    Bytes oversized = DdsHeader(10, 6, "DXT1");
    // One byte more than the read buffer takes after the 128-byte header.
    oversized.resize(128 + FileDDS::kReadBufferSize + 1, 0);
    // This level would need 7500 * 7500 * 16 = 900,000,000 bytes, while only six follow the
    // header.
    Bytes hugeDeclared = DdsHeader(30000, 30000, "DXT5");
    hugeDeclared.insert(hugeDeclared.end(), {0x80, 0x80, 0x80, 0x80, 0x03, 0x00});
    const Case cases[] = {
        {"declares fewer bytes than the level", DeviceForm(DdsHeader(10, 6, "DXT1"), Bytes(40, 1))},
        {"declares more bytes than the level", DeviceForm(DdsHeader(10, 6, "DXT1"), Bytes(56, 1))},
        {"stream cut short", cut},
        {"corrupt stream", corrupt},
        {"payload larger than the read buffer", oversized},
        {"a huge level from a few bytes", hugeDeclared},
        {"no payload", DdsHeader(10, 6, "DXT1")},
    };
    for (const Case& c : cases) {
        // Cleared for each case, so the single line counted below belongs to that file.
        ClearLog();
        EXPECT_FALSE(Open(c.file)->ReadLevels(picture, 0)) << c.what;
        EXPECT_TRUE(picture.IsEmpty()) << c.what;
        ASSERT_EQ(1u, LogLines().size()) << c.what;
        EXPECT_EQ(3, LogLines()[0].kind) << c.what;
    }
}

TEST_F(FileDDSTest, WithoutRenderSystemBlocksAreDecoded) {
    NoDevice();
    // 6 x 6 DXT1: four blocks; block (0, 0) has pure red with index 0 at the file's top-left.
    Bytes file = DdsHeader(6, 6, "DXT1", 1);
    // 0xF800 is pure red and 0x001F pure blue in 5:6:5. Red is the larger number, which selects
    // the four-colour mode.
    const Bytes red = Dxt1Block(0xF800, 0x001F, 0x00000000);
    const Bytes blue = Dxt1Block(0xF800, 0x001F, 0x55555555);
    // c0 <= c1: index 2 is the average, index 3 transparent black.
    const Bytes threeColour = Dxt1Block(0x001F, 0xF800, 0xFFFFFFFE);
    // Blocks are stored from left to right, then downwards. Only two columns of the right blocks
    // and two rows of the lower ones fall inside the 6 x 6 picture.
    for (const Bytes* block : {&red, &blue, &threeColour, &red}) file.insert(file.end(), block->begin(), block->end());
    auto dds = Open(file);
    EXPECT_EQ(3u, dds->GetFormat());
    Image picture;
    ASSERT_TRUE(dds->ReadLevels(picture, 0));
    ASSERT_EQ(6u, picture.GetWidth());
    ASSERT_EQ(6u, picture.GetHeight());
    EXPECT_EQ(6 * 6 * 4, picture.GetByteSize());
    // Decoding turns the rows over: file row 0 becomes picture row 5, and the third block, which
    // starts at file row 4, begins at picture row 1.
    EXPECT_EQ((Bytes{255, 0, 0, 255}), PixelOf(picture, 0, 5));    // the file's top-left pixel
    EXPECT_EQ((Bytes{0, 0, 255, 255}), PixelOf(picture, 4, 5));    // second block: blue
    EXPECT_EQ((Bytes{0, 0, 0, 0}), PixelOf(picture, 1, 1));        // third block, index 3
    EXPECT_EQ((Bytes{127, 0, 127, 255}), PixelOf(picture, 0, 1));  // its index 2: the average
    EXPECT_EQ((Bytes{255, 0, 0, 255}), PixelOf(picture, 5, 0));

    // Explicit alpha (DXT3) and interpolated alpha (DXT5) of a 4 x 4 picture.
    Bytes dxt3 = DdsHeader(4, 4, "DXT3");
    // DXT3 stores four bits of alpha per pixel, widened by 17: 0xF gives 255 for the first pixel
    // and 0xA gives 170 for the last.
    PutU32(dxt3, 0x0000000F);
    PutU32(dxt3, 0xA0000000);
    dxt3.insert(dxt3.end(), red.begin(), red.end());
    ASSERT_TRUE(Open(dxt3)->ReadLevels(picture, 0));
    EXPECT_EQ(255, PixelOf(picture, 0, 3)[3]);
    EXPECT_EQ(0, PixelOf(picture, 1, 3)[3]);
    EXPECT_EQ(170, PixelOf(picture, 3, 0)[3]);

    Bytes dxt5 = DdsHeader(4, 4, "DXT5");
    // As 200 > 100, six values are interpolated between the two ends: index 2 gives 1300 / 7 = 185
    // and index 7 gives 800 / 7 = 114.
    dxt5.insert(dxt5.end(), {200, 100, 0x0A, 0, 0, 0, 0, 0xE0});  // indices 2, 1, ... and 7 for the last
    dxt5.insert(dxt5.end(), red.begin(), red.end());
    ASSERT_TRUE(Open(dxt5)->ReadLevels(picture, 0));
    EXPECT_EQ((6 * 200 + 100) / 7, PixelOf(picture, 0, 3)[3]);
    EXPECT_EQ(100, PixelOf(picture, 1, 3)[3]);
    EXPECT_EQ((200 + 6 * 100) / 7, PixelOf(picture, 3, 0)[3]);

    // Another four-character code passes the header but gives no picture.
    ClearLog();
    Bytes other = DdsHeader(30000, 30000, "ATI2");
    other.resize(300);
    EXPECT_FALSE(Open(other)->ReadLevels(picture, 0));
    EXPECT_TRUE(Logged(3, AsError(u"DDS format not supported (only DXTn)!")));

    // Short plain data fails before anything is allocated.
    ClearLog();
    Bytes cut = DdsHeader(4096, 4096, "DXT5");
    // Leaves 272 bytes after the header, where the level needs 1024 * 1024 * 16 = 16,777,216.
    cut.resize(400);
    EXPECT_FALSE(Open(cut)->ReadLevels(picture, 0));
    EXPECT_EQ(1u, LogLines().size());
}
