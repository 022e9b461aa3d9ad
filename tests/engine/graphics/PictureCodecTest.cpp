/*
 * Checks the BMP, TGA, PNG and JPEG readers and writers of Image. Pictures come from three
 * sources: files built byte by byte by the header helpers, files made by ImageMagick together with
 * dumps of its own reading, and pictures that the writers encode and the readers take back. Image
 * keeps its bottom row first and its colours in red, green, blue order, so many expected values
 * are the reverse of the bytes in the file. Bad BMP and TGA data is expected to throw FileError,
 * whereas bad JPEG and PNG data makes the reader return false.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "engine/core/FileError.h"
#include "engine/graphics/Image.h"
#include "tests/engine/graphics/PictureTestSupport.h"

using CorvaneEngine::FileError;
using CorvaneEngine::Image;
using namespace PictureTest;

namespace {

// Builds the 14-byte file header and the 40-byte info header, 54 bytes together. The default magic
// 0x4D42 is stored low byte first and so reads as the letters BM. The file size field stays 0, and
// the files still have to load.
Bytes BmpHeader(int32_t width, int32_t height, uint16_t bits, uint32_t dataOffset, uint32_t compression = 0,
                uint16_t magic = 0x4D42) {
    Bytes out;
    PutU16(out, magic);
    PutU32(out, 0);
    PutU32(out, 0);
    PutU32(out, dataOffset);
    PutU32(out, 40);
    PutU32(out, static_cast<uint32_t>(width));
    // A negative height marks a file stored top row first. The cast keeps the bit pattern, so -2
    // is written as 0xFFFFFFFE.
    PutU32(out, static_cast<uint32_t>(height));
    PutU16(out, 1);
    PutU16(out, bits);
    PutU32(out, compression);
    out.resize(54, 0);
    return out;
}

// Builds the 18-byte header without an identification field or colour map. Type 2 is plain true
// colour and type 10 the run-length form of it; bit 0x20 of the descriptor says that the top row
// comes first.
Bytes TgaHeader(uint8_t type, uint16_t width, uint16_t height, uint8_t depth, uint8_t descriptor) {
    Bytes out = {0, 0, type, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    PutU16(out, width);
    PutU16(out, height);
    PutU8(out, depth);
    PutU8(out, descriptor);
    return out;
}

// A smooth picture that survives JPEG coding with small errors.
void MakeGradient(Image& image, uint32_t width, uint32_t height, uint32_t bits) {
    image.Create(width, height, bits);
    for (uint32_t y = 0; y < height; ++y) {
        for (uint32_t x = 0; x < width; ++x) {
            uint8_t* p = image.Row(y) + x * image.GetBytesPerPixel();
            for (uint32_t c = 0; c < image.GetBytesPerPixel(); ++c) {
                // The three terms stay below 180, below 40 and at most 30, so the sum never passes
                // 255 and the cast does not wrap. A wrap would put a hard edge into the picture
                // and spoil the small JPEG error.
                p[c] = static_cast<uint8_t>(x * 180 / width + y * 40 / height + c * 10);
            }
        }
    }
}

// Returns the largest difference of a single channel. Just the channels that both pictures have
// are compared, so a 32-bit original can be held against a 24-bit result without its alpha. b must
// be at least as large as a.
int LargestDifference(const Image& a, const Image& b) {
    int largest = 0;
    for (uint32_t y = 0; y < a.GetHeight(); ++y) {
        for (uint32_t x = 0; x < a.GetWidth(); ++x) {
            for (uint32_t c = 0; c < std::min(a.GetBytesPerPixel(), b.GetBytesPerPixel()); ++c) {
                largest = std::max(largest, std::abs(PixelOf(a, x, y)[c] - PixelOf(b, x, y)[c]));
            }
        }
    }
    return largest;
}

// Packs a TGA's pixel data into run-length packets that run on across row ends.
Bytes RunLengthAcrossRows(const uint8_t* pixels, size_t count, size_t pixelBytes, size_t& packets) {
    Bytes out;
    packets = 0;
    size_t i = 0;
    while (i < count) {
        size_t run = 1;
        // The bound on count comes first, so the comparison never reads past the last pixel. A
        // packet holds at most 128 pixels because its length is stored as run - 1 in seven bits.
        while (i + run < count && run < 128 &&
               std::equal(pixels + i * pixelBytes, pixels + (i + 1) * pixelBytes, pixels + (i + run) * pixelBytes)) {
            ++run;
        }
        if (run > 1) {
            // The high bit marks a repeated pixel: five equal pixels become 0x84 and one copy of
            // the pixel.
            out.push_back(static_cast<uint8_t>(0x80 | (run - 1)));
            out.insert(out.end(), pixels + i * pixelBytes, pixels + (i + 1) * pixelBytes);
        } else {
            // A single pixel becomes a raw packet of length one, whose header is 0. Pixels A A A B
            // thus give 0x82 A 0x00 B and count as two packets.
            out.push_back(0);
            out.insert(out.end(), pixels + i * pixelBytes, pixels + (i + 1) * pixelBytes);
        }
        i += run;
        ++packets;
    }
    return out;
}

// Compares the readers with ImageMagick. Each fixture has beside it a dump with the suffix .rgba,
// holding four bytes per pixel, top row first.
class FixtureTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Skipping in SetUp keeps the test body from running, so a machine without the fixtures
        // reports a skip and not a failure.
        if (!std::filesystem::exists(FixtureFolder() / "done")) GTEST_SKIP() << "ImageMagick fixtures not built";
    }

    // The RGBA pixel at (x, y), y counted from the top, of ImageMagick's own reading.
    Bytes Reference(const std::string& name, uint32_t width, uint32_t x, uint32_t yFromTop) {
        const Bytes dump = ReadBytes(FixtureFolder() / (name + ".rgba"));
        // Widened to size_t before multiplying. In a picture 5 pixels wide, the pixel at x 2 in
        // the second row starts at byte (1 * 5 + 2) * 4 = 28.
        const size_t at = (static_cast<size_t>(yFromTop) * width + x) * 4;
        return Bytes(dump.begin() + at, dump.begin() + at + 4);
    }

    template <typename Reader>
    void Load(Image& image, const std::string& name, Reader reader) {
        // The reader is passed as a pointer to a member function of Image, so one helper serves
        // the BMP, TGA and PNG tests.
        ASSERT_TRUE(ReadFromBytes(image, ReadBytes(FixtureFolder() / name), reader)) << name;
    }

    // Every pixel's first `channels` bytes equal ImageMagick's (within a tolerance).
    void ExpectMatches(const Image& image, const std::string& name, uint32_t channels, int tolerance = 0) {
        for (uint32_t y = 0; y < image.GetHeight(); ++y) {
            for (uint32_t x = 0; x < image.GetWidth(); ++x) {
                // Image counts its rows from the bottom and the dump from the top, so one of the
                // two has to be turned round.
                const Bytes ours = PixelOf(image, x, image.GetHeight() - 1 - y);
                const Bytes theirs = Reference(name, image.GetWidth(), x, y);
                for (uint32_t c = 0; c < channels; ++c) {
                    ASSERT_LE(std::abs(theirs[c] - ours[c]), tolerance) << name << " at " << x << "," << y;
                }
            }
        }
    }
};

}  // namespace

TEST_F(FixtureTest, BmpFilesReadLikeImageMagickReadsThem) {
    Image colour;
    Load(colour, "width5.bmp", &Image::ReadBMP);
    EXPECT_EQ(5u, colour.GetWidth());
    EXPECT_EQ(24u, colour.GetBits());
    ExpectMatches(colour, "width5.bmp", 3);

    Image palette;
    Load(palette, "palette.bmp", &Image::ReadBMP);
    EXPECT_EQ(17u, palette.GetWidth());
    // Palette indices are replaced by their colours during reading, hence 24 bits.
    EXPECT_EQ(24u, palette.GetBits());
    ExpectMatches(palette, "palette.bmp", 3);
}

TEST_F(FixtureTest, TgaFilesReadLikeImageMagickReadsThem) {
    Image packed;
    Load(packed, "rle.tga", &Image::ReadTGA);
    EXPECT_EQ(24u, packed.GetBits());
    ExpectMatches(packed, "rle.tga", 3);

    // The same pixels in packets that cross row ends load to the same picture.
    Bytes plain;
    packed.EncodeTGA(plain);
    // The first 18 bytes are the header, which fits because the writer adds nothing between header
    // and pixels. Changing the type to 10 declares the data that follows to be run-length packed.
    Bytes acrossRows(plain.begin(), plain.begin() + 18);
    acrossRows[2] = 10;
    size_t packetCount = 0;
    const Bytes packets =
        RunLengthAcrossRows(plain.data() + 18, packed.GetWidth() * packed.GetHeight(), 3, packetCount);
    acrossRows.insert(acrossRows.end(), packets.begin(), packets.end());
    // Guards the test itself: with fewer than six packets at least one must cross a row end, which
    // is the case being tried.
    ASSERT_LT(packetCount, 6u);  // packed row by row it takes at least six
    Image repacked;
    ASSERT_TRUE(ReadFromBytes(repacked, acrossRows, &Image::ReadTGA));
    EXPECT_TRUE(SamePixels(packed, repacked));

    // 16 bits: five bits per colour, the low three bits of each byte clear.
    Image shallow;
    Load(shallow, "depth16.tga", &Image::ReadTGA);
    // The 16-bit pixels come out with four channels, because their top bit becomes the alpha.
    ASSERT_EQ(32u, shallow.GetBits());
    for (uint32_t y = 0; y < shallow.GetHeight(); ++y) {
        for (uint32_t x = 0; x < shallow.GetWidth(); ++x) {
            const Bytes ours = PixelOf(shallow, x, shallow.GetHeight() - 1 - y);
            const Bytes theirs = Reference("depth16.tga", shallow.GetWidth(), x, y);
            for (int c = 0; c < 3; ++c) {
                EXPECT_EQ(0, ours[c] & 7);
                // ImageMagick spreads five bits over the full byte while this reader shifts them
                // up, so both are brought back to five bits: 255 gives 31 on one side and 248 >> 3
                // = 31 on the other.
                EXPECT_EQ(std::lround(theirs[c] * 31 / 255.0), ours[c] >> 3) << x << "," << y;
            }
        }
    }
}

TEST_F(FixtureTest, PngFilesReadLikeImageMagickReadsThem) {
    Image palette;
    Load(palette, "palette.png", &Image::ReadPNG);
    EXPECT_EQ(32u, palette.GetBits());
    ExpectMatches(palette, "palette.png", 4);
    // A fully transparent palette entry has to arrive as alpha 0. Row 0 is the bottom row here.
    EXPECT_EQ(0, PixelOf(palette, 3, 0)[3]);

    Image grey;
    Load(grey, "grey16.png", &Image::ReadPNG);
    EXPECT_EQ(24u, grey.GetBits());
    // Cutting and rounding can differ by one, which the tolerance allows.
    ExpectMatches(grey, "grey16.png", 3, 1);  // 16 bits are cut to 8, not rounded
}

TEST(PictureCodecTest, EightBitBmpOfOddWidthSkipsRowFill) {
    // The pixels start after the header and 256 palette entries of four bytes, at 54 + 1024.
    Bytes file = BmpHeader(3, 2, 8, 54 + 1024);
    for (int k = 0; k < 256; ++k) {
        // Entries are stored blue, green, red and an unused byte, so index k should read back as
        // (3k, 2k, k). Just the entries 1 to 6 are used, well below the point where 3k would no
        // longer fit in a byte.
        PutU8(file, k);
        PutU8(file, 2 * k);
        PutU8(file, 3 * k);
        PutU8(file, 0);
    }
    // Rows are filled up to a multiple of four bytes. The fill is 0xEE and not 0, so a reader that
    // failed to skip it would start the second row with the wrong index and miss (12, 8, 4).
    const Bytes rows = {1, 2, 3, 0xEE, 4, 5, 6, 0xEE};
    file.insert(file.end(), rows.begin(), rows.end());
    Image image;
    ASSERT_TRUE(ReadFromBytes(image, file, &Image::ReadBMP));
    EXPECT_EQ(24u, image.GetBits());
    EXPECT_EQ((Bytes{3, 2, 1}), PixelOf(image, 0, 0));
    EXPECT_EQ((Bytes{9, 6, 3}), PixelOf(image, 2, 0));
    EXPECT_EQ((Bytes{12, 8, 4}), PixelOf(image, 0, 1));
    EXPECT_EQ((Bytes{18, 12, 6}), PixelOf(image, 2, 1));

    // Byte 30 is the start of the compression field.
    file[30] = 1;  // run-length compressed 8-bit bodies are refused
    EXPECT_THROW(ReadFromBytes(image, file, &Image::ReadBMP), FileError);
}

TEST(PictureCodecTest, BmpRowOrderOffsetAndRefusals) {
    // Bottom-up and top-down files of one 1 x 2 picture (blue-green-red bytes).
    const Bytes bottomRow = {10, 20, 30, 0}, topRow = {40, 50, 60, 0};
    Bytes bottomUp = BmpHeader(1, 2, 24, 54);
    bottomUp.insert(bottomUp.end(), bottomRow.begin(), bottomRow.end());
    bottomUp.insert(bottomUp.end(), topRow.begin(), topRow.end());
    Bytes topDown = BmpHeader(1, -2, 24, 54);
    topDown.insert(topDown.end(), topRow.begin(), topRow.end());
    topDown.insert(topDown.end(), bottomRow.begin(), bottomRow.end());
    Image a, b;
    ASSERT_TRUE(ReadFromBytes(a, bottomUp, &Image::ReadBMP));
    ASSERT_TRUE(ReadFromBytes(b, topDown, &Image::ReadBMP));
    EXPECT_EQ((Bytes{30, 20, 10}), PixelOf(a, 0, 0));
    // The height is reported as a positive number although the file says -2.
    EXPECT_EQ(2u, b.GetHeight());
    EXPECT_TRUE(SamePixels(a, b));

    // A data offset past the header is followed.
    Bytes gap = BmpHeader(1, 1, 24, 60);
    gap.insert(gap.end(), {9, 9, 9, 9, 9, 9, 1, 2, 3, 0});
    ASSERT_TRUE(ReadFromBytes(a, gap, &Image::ReadBMP));
    EXPECT_EQ((Bytes{3, 2, 1}), PixelOf(a, 0, 0));

    ClearLog();
    Bytes wrongMagic = BmpHeader(1, 1, 24, 54, 0, 0x4D43);
    // 54 bytes of header and one full row of four make the file long enough, so the magic is the
    // one thing wrong with it.
    wrongMagic.resize(58);
    try {
        ReadFromBytes(a, wrongMagic, &Image::ReadBMP, true, u"pic.bmp");
        FAIL() << "no error";
    } catch (const FileError& error) {
        EXPECT_EQ(u"Incorrect 'pic.bmp' file format", error.GetMessage());
    }
    // A huge picture announced by a small file is refused before anything is allocated.
    Bytes huge = BmpHeader(30000, -30000, 32, 54);
    huge.resize(200);
    EXPECT_THROW(ReadFromBytes(a, huge, &Image::ReadBMP), FileError);
    Bytes fourBit = BmpHeader(2, 2, 4, 54);
    // Two rows of four bytes would be enough after the header, so the refusal comes from the depth
    // and not from missing data.
    fourBit.resize(120);
    EXPECT_THROW(ReadFromBytes(a, fourBit, &Image::ReadBMP), FileError);
}

TEST(PictureCodecTest, BmpWriterLayout) {
    Image image;
    MakeCounting(image, 3, 2, 24);
    Bytes file;
    image.EncodeBMP(file);
    // A row is 9 bytes filled up to 12, so two rows and the header make 24 + 54 = 78.
    ASSERT_EQ(78u, file.size());
    EXPECT_EQ(78u, file[2] | file[3] << 8);
    EXPECT_EQ(54u, file[10] | file[11] << 8);
    EXPECT_EQ(24u, file[28]);
    // The third byte of the picture's first pixel is its blue, which BMP stores first.
    EXPECT_EQ(image.GetPixels()[2], file[54]);  // blue first
    // The nine colour bytes of the first row end at 54 + 8, so this is its first fill byte.
    EXPECT_EQ(0, file[54 + 9]);                 // row fill
}

TEST(PictureCodecTest, TgaRowOrderAndSixteenBitPixels) {
    // TGA rows have no fill, so one pixel is just three bytes, again blue first.
    const Bytes bottom = {1, 2, 3}, top = {4, 5, 6};
    Bytes bottomUp = TgaHeader(2, 1, 2, 24, 0);
    bottomUp.insert(bottomUp.end(), bottom.begin(), bottom.end());
    bottomUp.insert(bottomUp.end(), top.begin(), top.end());
    Bytes topDown = TgaHeader(2, 1, 2, 24, 0x20);
    topDown.insert(topDown.end(), top.begin(), top.end());
    topDown.insert(topDown.end(), bottom.begin(), bottom.end());
    Image a, b;
    ASSERT_TRUE(ReadFromBytes(a, bottomUp, &Image::ReadTGA));
    ASSERT_TRUE(ReadFromBytes(b, topDown, &Image::ReadTGA));
    EXPECT_EQ((Bytes{3, 2, 1}), PixelOf(a, 0, 0));
    EXPECT_TRUE(SamePixels(a, b));

    Bytes shallow = TgaHeader(2, 2, 1, 16, 0);
    // Both pixels have 31 in each colour, which shifts up to 31 * 8 = 248. They differ in the top
    // bit, which gives alpha 0 when clear and 255 when set.
    PutU16(shallow, 0x7FFF);
    PutU16(shallow, 0xFFFF);
    ASSERT_TRUE(ReadFromBytes(a, shallow, &Image::ReadTGA));
    EXPECT_EQ((Bytes{248, 248, 248, 0}), PixelOf(a, 0, 0));
    EXPECT_EQ((Bytes{248, 248, 248, 255}), PixelOf(a, 1, 0));

    Image header;
    // With false as the last argument just the header is read: size and depth are known
    // afterwards, but there are no pixels.
    ASSERT_TRUE(ReadFromBytes(header, shallow, &Image::ReadTGA, false));
    EXPECT_EQ(32u, header.GetBits());
    EXPECT_FALSE(header.HasPixels());
}

TEST(PictureCodecTest, TgaRefusesWhatItCannotRead) {
    Image image;
    // An unsupported depth is a failure, also when only the header is asked for.
    Bytes odd = TgaHeader(2, 1, 1, 15, 0);
    // Extra bytes give the pixel enough data, so the depth alone is to blame for the failure.
    odd.resize(odd.size() + 4);
    EXPECT_THROW(ReadFromBytes(image, odd, &Image::ReadTGA), FileError);
    EXPECT_THROW(ReadFromBytes(image, odd, &Image::ReadTGA, false), FileError);

    // Run-length data that ends before the picture is complete.
    Bytes cut = TgaHeader(10, 4, 4, 24, 0);
    // The picture needs 16 pixels. 0x83 repeats one pixel four times, and 0x01 promises two raw
    // pixels, or six bytes, of which two are there.
    cut.insert(cut.end(), {0x83, 1, 2, 3, 0x01, 4, 5});
    EXPECT_THROW(ReadFromBytes(image, cut, &Image::ReadTGA), FileError);
    // Plain data shorter than the picture, and a huge picture from a few run-length bytes.
    Bytes shortPlain = TgaHeader(2, 2, 2, 32, 0);
    // Two by two pixels of four bytes need 16 bytes; one is left out.
    shortPlain.resize(shortPlain.size() + 15);
    EXPECT_THROW(ReadFromBytes(image, shortPlain, &Image::ReadTGA), FileError);
    // This picture would need about 17 billion bytes, more than 32 bits can count, while the one
    // packet supplies 128 pixels.
    Bytes huge = TgaHeader(10, 65535, 65535, 32, 0);
    huge.insert(huge.end(), {0xFF, 1, 2, 3, 4});
    EXPECT_THROW(ReadFromBytes(image, huge, &Image::ReadTGA), FileError);

    // A last packet running past the picture fills it and stops.
    Bytes over = TgaHeader(10, 2, 1, 24, 0);
    // 0x85 repeats a pixel six times, but the picture has room for two. The surplus is dropped and
    // is no error.
    over.insert(over.end(), {0x85, 7, 8, 9});
    ASSERT_TRUE(ReadFromBytes(image, over, &Image::ReadTGA));
    EXPECT_EQ((Bytes{9, 8, 7}), PixelOf(image, 1, 0));
}

TEST(PictureCodecTest, JpegHeaderOnlyAndBrokenFiles) {
    Image source;
    MakeGradient(source, 300, 200, 24);
    Bytes file;
    ASSERT_TRUE(source.EncodeJPEG(file));
    Image header;
    ASSERT_TRUE(ReadFromBytes(header, file, &Image::ReadJPEG, false));
    EXPECT_EQ(300u, header.GetWidth());
    EXPECT_EQ(200u, header.GetHeight());
    EXPECT_EQ(24u, header.GetBits());
    // A picture read by header alone has a size but no pixels, so it is not empty and yet
    // HasPixels is false.
    EXPECT_FALSE(header.IsEmpty());
    EXPECT_FALSE(header.HasPixels());

    // The library's fatal errors end the read, not the program.
    ClearLog();
    // A start marker followed directly by an end marker: a JPEG without any frame.
    const Bytes tablesOnly = {0xFF, 0xD8, 0xFF, 0xD9};
    Image image;
    EXPECT_FALSE(ReadFromBytes(image, tablesOnly, &Image::ReadJPEG, true, u"x.jpg"));
    // The failure leaves one log line. It begins with the usual format message, and what comes
    // after that is left open here.
    ASSERT_EQ(1u, LogLines().size());
    EXPECT_EQ(0u, LogLines()[0].text.find(u"\nIncorrect 'x.jpg' file format"));
    Bytes badPrecision = file;
    // Looks for the marker 0xFF 0xC0 that opens the baseline frame. Two marker bytes and two
    // length bytes come before the precision, hence i + 4, which the loop bound keeps inside the
    // file.
    for (size_t i = 0; i + 4 < badPrecision.size(); ++i) {
        if (badPrecision[i] == 0xFF && badPrecision[i + 1] == 0xC0) {
            badPrecision[i + 4] = 9;  // sample precision of the frame
            break;
        }
    }
    EXPECT_FALSE(ReadFromBytes(image, badPrecision, &Image::ReadJPEG));
    Bytes cut(file.begin(), file.begin() + file.size() / 2);
    EXPECT_TRUE(ReadFromBytes(image, cut, &Image::ReadJPEG));  // corrupt data the library pads: still a picture
    EXPECT_FALSE(ReadFromBytes(image, Bytes{}, &Image::ReadJPEG));
}

TEST(PictureCodecTest, PngBrokenFilesFail) {
    Image source;
    MakeCounting(source, 16, 8, 32);
    Bytes file;
    ASSERT_TRUE(source.EncodePNG(file));
    Image image;
    // The closing IEND chunk takes 12 bytes, so cutting 20 also removes the last 8 bytes of what
    // stands before it.
    Bytes cut(file.begin(), file.begin() + file.size() - 20);
    EXPECT_FALSE(ReadFromBytes(image, cut, &Image::ReadPNG));
    Bytes damaged = file;
    // The signature and the IHDR chunk fill bytes 0 to 32, so byte 40 is the last letter of the
    // next chunk's type.
    damaged[40] ^= 0x55;
    EXPECT_FALSE(ReadFromBytes(image, damaged, &Image::ReadPNG));
    // Three bytes are fewer than the eight of the PNG signature.
    EXPECT_FALSE(ReadFromBytes(image, Bytes{1, 2, 3}, &Image::ReadPNG));
}

TEST(PictureCodecTest, WrittenFilesReadBackToTheSamePixels) {
    // EncodePNG returns a result to check while the BMP and TGA writers return nothing, so there
    // are two pointer types. Each case sets one of them and leaves the other null.
    struct Case {
        const char* format;
        void (Image::*encode)(std::vector<uint8_t>&) const;
        bool (Image::*encodeChecked)(std::vector<uint8_t>&) const;
        bool (Image::*read)(CorvaneEngine::PictureSource&, bool);
    };
    const Case cases[] = {{"bmp", &Image::EncodeBMP, nullptr, &Image::ReadBMP},
                          {"tga", &Image::EncodeTGA, nullptr, &Image::ReadTGA},
                          {"png", nullptr, &Image::EncodePNG, &Image::ReadPNG}};
    for (const Case& c : cases) {
        for (uint32_t bits : {8u, 24u, 32u}) {
            Image original;
            // A width of 7 is not a multiple of four, so BMP rows need fill at 8 and at 24 bits,
            // and the round trip covers it.
            MakeCounting(original, 7, 5, bits, static_cast<uint8_t>(bits));
            Bytes file;
            if (c.encode != nullptr) {
                (original.*c.encode)(file);
            } else {
                ASSERT_TRUE((original.*c.encodeChecked)(file));
            }
            Image back;
            ASSERT_TRUE(ReadFromBytes(back, file, c.read)) << c.format << bits;
            // Grey BMP and PNG pictures come back as 24-bit grey colour.
            Image expected;
            original.ConvertFormat(back.GetBits() == 8 ? 8 : std::max(bits, 24u), &expected);
            if (bits == 8 && back.GetBits() == 24) {
                for (uint32_t y = 0; y < 5; ++y) {
                    for (uint32_t x = 0; x < 7; ++x) {
                        // A grey pixel has one byte, which is expected in all three colour
                        // channels. SamePixels is passed over for this case because the depths
                        // differ.
                        const uint8_t g = PixelOf(original, x, y)[0];
                        ASSERT_EQ((Bytes{g, g, g}), PixelOf(back, x, y)) << c.format;
                    }
                }
                continue;
            }
            EXPECT_TRUE(SamePixels(original, back)) << c.format << " " << bits;
        }
    }

    // JPEG loses detail, so it is tried with a smooth gradient and a limit of 12 per channel and
    // not for equal pixels.
    for (uint32_t bits : {8u, 24u, 32u}) {
        Image original;
        MakeGradient(original, 64, 48, bits);
        Bytes file;
        ASSERT_TRUE(original.EncodeJPEG(file));
        Image back;
        ASSERT_TRUE(ReadFromBytes(back, file, &Image::ReadJPEG));
        EXPECT_EQ(bits == 8 ? 8u : 24u, back.GetBits());  // alpha is dropped
        EXPECT_LE(LargestDifference(original, back), 12) << bits;
    }
}

TEST(PictureFileTest, ExtensionsChooseTheCodec) {
    TestSupport::TempDir dir;
    // The log is cleared so that the messages looked up below come from this test.
    ClearLog();
    InstallFolder install(dir.Path());
    Image image;
    MakeGradient(image, 32, 16, 32);

    // Save lower-cases the extension: an upper-case JPG is written as a JPEG.
    const std::u16string upper = EnginePath(dir.Path() / "shot.JPG");
    ASSERT_TRUE(image.Save(upper));
    const Bytes written = ReadBytes(dir.Path() / "shot.JPG");
    ASSERT_GE(written.size(), 2u);
    // 0xFF 0xD8 is the marker that opens a JPEG file, which proves the codec from the contents and
    // not from the name.
    EXPECT_EQ((Bytes{0xFF, 0xD8}), Bytes(written.begin(), written.begin() + 2));
    // Reading compares case-sensitively.
    Image back;
    // The file exists and is a sound JPEG; it is refused because of the capital letters in its
    // extension.
    EXPECT_FALSE(back.LoadFromDisk(upper));
    EXPECT_TRUE(Logged(3, AsError(u"Unknown '" + upper + u"' image file type")));
    EXPECT_FALSE(back.Load("shot.JPG"));

    // "jpeg" is a disk-file extension only.
    const std::u16string jpeg = EnginePath(dir.Path() / "shot.jpeg");
    ASSERT_TRUE(image.Save(jpeg));
    EXPECT_TRUE(back.LoadFromDisk(jpeg));
    // The source had 32 bits, but JPEG keeps no alpha.
    EXPECT_EQ(24u, back.GetBits());
    EXPECT_FALSE(back.Load("shot.jpeg"));

    ClearLog();
    EXPECT_FALSE(back.Load("data\\noextension"));
    EXPECT_TRUE(Logged(3, AsError(u"Unknown 'data\\noextension' image file type")));
    const std::u16string gif = EnginePath(dir.Path() / "shot.gif");
    EXPECT_FALSE(image.Save(gif));
    EXPECT_TRUE(Logged(3, AsError(u"Unknown '" + gif + u"' image file type")));

    for (const char* extension : {"bmp", "tga", "png"}) {
        // Written by a path relative to the install folder, in a folder made on the way.
        const std::string name = std::string("data\\copies\\copy.") + extension;
        // The round trip keeps the 32-bit picture exactly, alpha included, because none of these
        // three formats loses anything here.
        ASSERT_TRUE(image.Save(CorvaneEngine::ToWideString(name))) << extension;
        Image loaded;
        ASSERT_TRUE(loaded.Load(name)) << extension;
        EXPECT_TRUE(SamePixels(image, loaded)) << extension;
    }

    ClearLog();
    EXPECT_FALSE(back.Load("missing.png"));
    // A missing file returns false and leaves a single log entry of kind 3, the same kind as the
    // messages about unknown file types.
    ASSERT_EQ(1u, LogLines().size());
    EXPECT_EQ(3, LogLines()[0].kind);
}
