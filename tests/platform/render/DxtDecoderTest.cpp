/*
 * Checks the block decoder at two levels. Handmade blocks pin the colour and alpha modes of single
 * 4 x 4 blocks, with expected values worked out by hand, and whole DDS files go through a
 * texture's lock, copy and unlock to be compared with PNG pictures of the same name. The size
 * calculation is tested by itself and then used to check that a file's data fits the locked level.
 */
#include "platform/render/DxtDecoder.h"
#include "platform/render/RenderDevice.h"
#include "tests/platform/render/RenderTestScene.h"
#include "tests/support/GoldenImage.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>

namespace {

using namespace Platform;

// Lets blocks be written as plain numbers without a cast for each. Values should stay within 0 to
// 255, as larger ones lose their high bits.
std::vector<uint8_t> Bytes(std::initializer_list<int> values) {
    std::vector<uint8_t> out;
    for (int v : values) out.push_back(static_cast<uint8_t>(v));
    return out;
}

TEST(DxtDecoder, Dxt1ColourModes) {
    uint32_t texels[16];
    // colour 0 = pure red (0xF800) > colour 1 = pure blue (0x001F): four colours, indices 0,1,2,3 in row 0.
    auto four = Bytes({0x00, 0xF8, 0x1F, 0x00, 0xE4, 0, 0, 0});
    // Colours are stored low byte first, so 00 F8 reads as 0xF800. Indices take two bits each from
    // the low end up: 0xE4 is 11 10 01 00, giving 0, 1, 2, 3 for the first row.
    DxtDecoder::DecodeBlock(TextureFormat::Dxt1, four.data(), texels);
    EXPECT_EQ(texels[0], 0xFFFF0000u);
    EXPECT_EQ(texels[1], 0xFF0000FFu);
    EXPECT_EQ(texels[2], 0xFFAA0055u);  // (2 x 255 + 0) / 3 = 170, (0 + 255) / 3 = 85
    EXPECT_EQ(texels[3], 0xFF5500AAu);
    EXPECT_EQ(texels[4], 0xFFFF0000u);  // index 0 elsewhere
    // Swapped: three colours and transparent black for index 3.
    auto three = Bytes({0x1F, 0x00, 0x00, 0xF8, 0xE4, 0, 0, 0});
    DxtDecoder::DecodeBlock(TextureFormat::Dxt1, three.data(), texels);
    EXPECT_EQ(texels[0], 0xFF0000FFu);
    EXPECT_EQ(texels[1], 0xFFFF0000u);
    // The midpoint of the two colours, rounded down: (0 + 255) / 2 = 127 = 0x7F.
    EXPECT_EQ(texels[2], 0xFF7F007Fu);
    EXPECT_EQ(texels[3], 0x00000000u);
}

TEST(DxtDecoder, ExplicitAndInterpolatedAlpha) {
    uint32_t texels[16];
    // Explicit alpha: nibbles 0x0..0xF; the colour half uses four colours even when colour 0 <= colour 1.
    auto dxt3 = Bytes({0x10, 0x32, 0x54, 0x76, 0x98, 0xBA, 0xDC, 0xFE, 0x1F, 0x00, 0x00, 0xF8, 0xFF, 0, 0, 0});
    DxtDecoder::DecodeBlock(TextureFormat::Dxt3, dxt3.data(), texels);
    // Each nibble is widened by 17, so 0xF becomes 255. The low nibble comes first: byte 0x10
    // gives texel 0 the value 0 and texel 1 the value 1.
    for (uint32_t i = 0; i < 16; ++i) EXPECT_EQ(texels[i] >> 24, i * 17) << i;
    EXPECT_EQ(texels[0] & 0xFFFFFF, 0xAA0055u);  // index 3 of a four-colour block: (c0 + 2 c1) / 3
    // Interpolated alpha, a0 > a1: eight values; index 2 = (6 x 210 + 70) / 7 = 190.
    auto eight = Bytes({210, 70, 0x0A, 0, 0, 0, 0, 0, 0, 0xF8, 0, 0, 0, 0, 0, 0});
    DxtDecoder::DecodeBlock(TextureFormat::Dxt5, eight.data(), texels);
    // Alpha indices take three bits each from the low end up. 0x0A is 00 001 010, so texels 0 and
    // 1 have indices 2 and 1; texel 2 takes its last bit from the next byte and has index 0.
    EXPECT_EQ(texels[0] >> 24, 190u);
    EXPECT_EQ(texels[1] >> 24, 70u);
    EXPECT_EQ(texels[2] >> 24, 210u);
    // a0 <= a1: six values plus 0 and 255 for indices 6 and 7.
    auto six = Bytes({70, 210, 0xFE, 0, 0, 0, 0, 0, 0, 0xF8, 0, 0, 0, 0, 0, 0});
    DxtDecoder::DecodeBlock(TextureFormat::Dxt5, six.data(), texels);
    // 0xFE is 11 111 110: index 6, then 7, then 3 once the zero bit of the next byte joins the top
    // two.
    EXPECT_EQ(texels[0] >> 24, 0u);
    EXPECT_EQ(texels[1] >> 24, 255u);
    EXPECT_EQ(texels[2] >> 24, 126u);  // (3 x 70 + 2 x 210) / 5

    uint32_t premultiplied[16];
    DxtDecoder::DecodeBlock(TextureFormat::Dxt4, eight.data(), premultiplied);
    DxtDecoder::DecodeBlock(TextureFormat::Dxt5, eight.data(), texels);
    // Dxt2 and Dxt4 share the block layouts of Dxt3 and Dxt5 and differ in holding colours already
    // multiplied by alpha. The decoder must hand those out as stored, without dividing the alpha
    // back out.
    EXPECT_EQ(0, std::memcmp(premultiplied, texels, sizeof texels));
    DxtDecoder::DecodeBlock(TextureFormat::Dxt2, dxt3.data(), premultiplied);
    DxtDecoder::DecodeBlock(TextureFormat::Dxt3, dxt3.data(), texels);
    EXPECT_EQ(0, std::memcmp(premultiplied, texels, sizeof texels));
}

TEST(DxtDecoder, LevelSizes) {
    // Sizes round up to whole 4 x 4 blocks of 8 bytes for Dxt1 and 16 for the others: 10 x 6 is 3
    // x 2 blocks, or 48 bytes, and even 1 x 1 takes a full block.
    EXPECT_EQ(DxtDecoder::LevelBytes(TextureFormat::Dxt1, 10, 6), 48u);
    EXPECT_EQ(DxtDecoder::LevelBytes(TextureFormat::Dxt1, 5, 3), 16u);
    EXPECT_EQ(DxtDecoder::LevelBytes(TextureFormat::Dxt5, 256, 256), 65536u);
    EXPECT_EQ(DxtDecoder::LevelBytes(TextureFormat::Dxt3, 1, 1), 16u);
}

// Copies in the machine's own byte order, so it reads the little-endian DDS fields correctly only
// on a little-endian machine. The caller must make sure that four bytes exist at the offset.
uint32_t ReadU32(const std::string& bytes, size_t offset) {
    uint32_t value;
    std::memcpy(&value, bytes.data() + offset, 4);
    return value;
}

// DDS files decoded by ImageMagick (see data/make_dxt_fixtures.py) and by the device when
// their blocks are unlocked into a texture.
class DxtMatchesImageMagick : public ::testing::TestWithParam<const char*> {};

TEST_P(DxtMatchesImageMagick, SameTexels) {
    const std::filesystem::path folder = std::filesystem::path(CORVANE_SOURCE_DIR) / "tests/platform/render/data";
    std::string dds = TestSupport::ReadFileBytes(folder / (std::string(GetParam()) + ".dds"));
    // The DDS magic and header take 128 bytes. Stopping here also keeps the header reads below
    // within the file.
    ASSERT_GT(dds.size(), 128u);
    const uint32_t height = ReadU32(dds, 12), width = ReadU32(dds, 16);
    const std::string fourcc = dds.substr(84, 4);
    // Any other code is taken for Dxt5, so a fixture in a further format needs its own case here.
    const TextureFormat format = fourcc == "DXT1"   ? TextureFormat::Dxt1
                                 : fourcc == "DXT3" ? TextureFormat::Dxt3
                                                    : TextureFormat::Dxt5;
    TestSupport::Picture expected;
    ASSERT_TRUE(TestSupport::LoadPng(folder / (std::string(GetParam()) + ".png"), expected));
    ASSERT_EQ(expected.width, width);
    ASSERT_EQ(expected.height, height);

    auto device = RenderTest::MakeDevice(4, 4);
    std::shared_ptr<DeviceTexture> texture;
    ASSERT_EQ(device->CreateTexture(width, height, 1, format, texture), RenderResult::Ok);
    LockedRect locked;
    ASSERT_EQ(texture->LockRect(0, locked), RenderResult::Ok);
    // Must come before the copy: it keeps the write within the level and requires the file to hold
    // exactly one level.
    ASSERT_EQ(DxtDecoder::LevelBytes(format, width, height), dds.size() - 128);
    std::memcpy(locked.bits, dds.data() + 128, dds.size() - 128);
    ASSERT_EQ(texture->UnlockRect(0), RenderResult::Ok);
    // The texels are read row by row at the texture's width, without block padding: a 6 x 6
    // picture is stored as 2 x 2 blocks, yet only its 36 texels are compared.
    for (uint32_t i = 0; i < width * height; ++i) {
        uint32_t actual = texture->Texels(0)[i], wanted = expected.pixels[i];
        if ((wanted >> 24) == 0) {
            // A fully transparent texel: only its alpha is certain after the PNG round trip.
            EXPECT_EQ(actual >> 24, 0u) << i;
        } else {
            EXPECT_EQ(actual, wanted) << "texel " << i % width << "," << i / width;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Files, DxtMatchesImageMagick,
                         ::testing::Values("blocks_dxt1_8x8", "blocks_dxt1_6x6", "blocks_dxt3_8x8", "blocks_dxt5_8x8"));

}  // namespace
