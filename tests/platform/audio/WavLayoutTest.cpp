/*
 * Checks how ReadWavLayout walks the chunks of a WAV file to find its format and its sample data.
 * Each file is put together in memory and read through a MemoryByteSource, under either rule for
 * odd-sized chunks: Padded expects a filler byte after them, Exact does not. The first test
 * compares just the error for many layouts, the second the fields filled in.
 */
#include "platform/audio/MemoryByteSource.h"
#include "platform/audio/WavLayout.h"
#include "tests/platform/audio/AudioTestFiles.h"

#include <gtest/gtest.h>

namespace {

using namespace AudioTest;
using Platform::WavChunkPadding;
using Platform::WavLayout;
using Platform::WavLayoutError;

// The source reads straight from file's bytes, which the caller keeps alive for the length of the
// call.
WavLayoutError Read(const std::string& file, WavChunkPadding padding, WavLayout& layout) {
    Platform::MemoryByteSource source(Bytes(file));
    return Platform::ReadWavLayout(source, padding, layout);
}

const std::string kFormat = Chunk("fmt ", FormatBody(1, 2, 44100, 16));
const std::string kData = Chunk("data", std::string(8, 'x'));

// padded and exact are the results expected for the same bytes under the two padding rules.
struct LayoutCase {
    const char* name;
    std::string file;
    WavLayoutError padded;
    WavLayoutError exact;
};

TEST(WavLayout, ChunkWalkAndFailures) {
    // With the wrong rule the walk lands one byte off. After the padded LIST chunk, Exact takes
    // the zero byte and "fmt" as an id and the next four bytes as a size of 0x1020 = 4128, far
    // past the end, so no format is found. Data may come before the format, so the walk has to go
    // on after finding it. A format chunk under 16 bytes is passed over and a later one used. An
    // overlong size ends the search, except on the data chunk, which is accepted.
    const LayoutCase cases[] = {
        {"plain", Riff(kFormat + kData), WavLayoutError::None, WavLayoutError::None},
        {"data before format", Riff(kData + kFormat), WavLayoutError::None, WavLayoutError::None},
        {"odd chunk padded", Riff(Chunk("LIST", "abc", true) + kFormat + kData), WavLayoutError::None,
         WavLayoutError::NoFormatChunk},
        {"odd chunk without its pad byte", Riff(Chunk("LIST", "abc", false) + kFormat + kData),
         WavLayoutError::NoFormatChunk, WavLayoutError::None},
        {"short format chunk skipped", Riff(Chunk("fmt ", "0123456789ab") + kFormat + kData), WavLayoutError::None,
         WavLayoutError::None},
        {"not RIFF", "RIFX" + Riff(kFormat + kData).substr(4), WavLayoutError::NoRiffHeader,
         WavLayoutError::NoRiffHeader},
        {"RIFF size 0", "RIFF" + U32(0) + "WAVE" + kFormat + kData, WavLayoutError::NoRiffHeader,
         WavLayoutError::NoRiffHeader},
        {"not WAVE", "RIFF" + U32(40) + "AVI " + kFormat + kData, WavLayoutError::NoRiffHeader,
         WavLayoutError::NoRiffHeader},
        {"shorter than the header", "RIFF" + U32(4), WavLayoutError::NoRiffHeader, WavLayoutError::NoRiffHeader},
        {"no format chunk", Riff(kData), WavLayoutError::NoFormatChunk, WavLayoutError::NoFormatChunk},
        {"chunk running past the end", Riff("junk" + U32(1000) + "abcd" + kFormat + kData),
         WavLayoutError::NoFormatChunk, WavLayoutError::NoFormatChunk},
        {"no data chunk", Riff(kFormat), WavLayoutError::NoDataChunk, WavLayoutError::NoDataChunk},
        {"data chunk cut short", Riff(kFormat) + "data" + U32(1000) + "abcd", WavLayoutError::None,
         WavLayoutError::None},
    };
    for (const LayoutCase& c : cases) {
        WavLayout layout;
        EXPECT_EQ(Read(c.file, WavChunkPadding::Padded, layout), c.padded) << c.name;
        EXPECT_EQ(Read(c.file, WavChunkPadding::Exact, layout), c.exact) << c.name;
    }
}

TEST(WavLayout, ReadsTheFormatAndWhereTheDataIs) {
    WavLayout layout;
    std::string file = Riff(Chunk("LIST", "abc") + kFormat + Chunk("data", std::string(6, 'x')));
    ASSERT_EQ(Read(file, WavChunkPadding::Padded, layout), WavLayoutError::None);
    EXPECT_EQ(layout.formatTag, 1);
    EXPECT_EQ(layout.channels, 2);
    EXPECT_EQ(layout.sampleRate, 44100u);
    EXPECT_EQ(layout.blockAlign, 4);
    EXPECT_EQ(layout.bitsPerSample, 16);
    // The data is the last thing in the file and its even size needs no filler: 12 + 12 + 24 + 8 =
    // 56 bytes come before it, of 62 in all.
    EXPECT_EQ(layout.dataStart, file.size() - 6);
    EXPECT_EQ(layout.dataSize, 6u);

    // The same layout object is used again, but rate and bit depth differ from the first file's,
    // so values left over from it would fail.
    ASSERT_EQ(Read(Riff(Chunk("fmt ", ExtensibleFormatBody(2, 48000, 24)) + kData), WavChunkPadding::Padded, layout),
              WavLayoutError::None);
    // The outer tag only says that the format is extensible; the real one, 1 for PCM, comes from
    // the sub-format.
    EXPECT_EQ(layout.formatTag, 0xFFFE);
    EXPECT_EQ(layout.subFormatTag, 1);
    EXPECT_TRUE(layout.subFormatIsStandard);
    EXPECT_EQ(layout.bitsPerSample, 24);
    EXPECT_EQ(layout.sampleRate, 48000u);

    // A declared size beyond the file is reported as declared; readers clamp it.
    ASSERT_EQ(Read(Riff(kFormat) + "data" + U32(1000) + "abcd", WavChunkPadding::Padded, layout), WavLayoutError::None);
    EXPECT_EQ(layout.dataSize, 1000u);
}

}  // namespace
