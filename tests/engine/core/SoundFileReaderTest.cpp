#include "engine/core/SoundFileReaderWAV.h"

#include "engine/core/FileError.h"
#include "engine/core/FileManager.h"
#include "engine/core/MessageManager.h"
#include "engine/core/NativePath.h"
#include "engine/core/SoundBuffer.h"
#include "engine/core/SoundBuffer_BASS.h"
#include "engine/core/SoundFileReaderEMP.h"
#include "tests/engine/core/FileTestHelpers.h"
#include "tests/platform/audio/AudioTestFiles.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace AudioTest;
using CorvaneEngine::FileManager;
using CorvaneEngine::MessageManager;
using CorvaneEngine::SoundBuffer;
using CorvaneEngine::SoundFileReaderWAV;

class SoundFileReaderTest : public ::testing::Test {
protected:
    SoundFileReaderTest() {
        MessageManager::Instance(new MessageManager(u"test", u"", false, false, u""));
        FileManager::Instance(new FileManager(FileTestHelpers::Engine(dir_.Path()), u"", false));
    }
    // Takes the managers down in the reverse order of their set-up, so the log outlives the file
    // manager.
    ~SoundFileReaderTest() override {
        FileManager::Reset();
        MessageManager::Reset();
    }

    // Returns the name and not the full path, because the readers look it up through the file
    // manager's root.
    std::string Write(const std::string& name, const std::string& bytes) {
        dir_.Write(name, bytes);
        return name;
    }

    // Picks out the error messages in the order they were logged and leaves notes of other kinds
    // aside.
    std::vector<std::u16string> Errors() const {
        std::vector<std::u16string> errors;
        for (const auto& message : MessageManager::Instance()->GetMessages()) {
            if (message.kind == MessageManager::kError) errors.push_back(message.text);
        }
        return errors;
    }

    // Working memory that the buffers get as a bare pointer, so it has to outlive them; they are
    // locals of the tests and end before the fixture does. Its size is also the limit above which
    // a buffer streams.
    std::vector<uint8_t> scratch_ = std::vector<uint8_t>(SoundBuffer::kStreamingThreshold);
    TestSupport::TempDir dir_;
};

// Collects the data in pieces until the reader reports the end or gives nothing. Reading 12 bytes
// in pieces of 5 yields 5, 5 and 2, so a last piece shorter than asked for is covered too. The
// piece must be above 0, or the result is empty.
std::string ReadAll(CorvaneEngine::SoundFileReader& reader, uint32_t piece) {
    std::string out;
    for (;;) {
        std::string buffer(piece, '\0');
        uint32_t read = 0;
        bool end = false;
        reader.Read(buffer.data(), piece, read, end);
        out += buffer.substr(0, read);
        if (end || read == 0) return out;
    }
}

TEST_F(SoundFileReaderTest, ReadsTheDataOfPcmFilesWalkingChunksByTheirStoredSizes) {
    // Six 16-bit samples make 12 bytes, which is three stereo frames.
    const std::string data = Pcm16({1, -2, 3, -4, 5, -6});
    // An odd-sized chunk before "fmt " with no pad byte after it: the next chunk starts
    // right after its stored size.
    const std::string file =
        Riff(Chunk("LIST", "abc", false) + Chunk("fmt ", FormatBody(1, 2, 44100, 16)) + Chunk("data", data));
    SoundFileReaderWAV reader(Write("odd.wav", file));
    EXPECT_EQ(reader.GetChannels(), 2u);
    EXPECT_EQ(reader.GetSampleRate(), 44100u);
    EXPECT_EQ(reader.GetBitsPerSample(), 16u);
    EXPECT_EQ(reader.GetDataSize(), data.size());
    // The sum is 12 bytes of RIFF header, 11 of LIST (8 + 3, no pad), 24 of "fmt " (8 + 16) and 8
    // of data header, 55 in all. A reader that skipped a pad byte would look for "fmt " one byte
    // too late.
    EXPECT_EQ(reader.GetDataStart(), 12u + 11 + 24 + 8);
    EXPECT_EQ(ReadAll(reader, 5), data);

    // Nothing more after the end; a rewind starts over.
    uint32_t read = 99;
    bool end = false;
    char byte;
    // Both results start with values that would be wrong here, 99 and false, so the test shows
    // that Read sets them even when nothing is left.
    reader.Read(&byte, 1, read, end);
    EXPECT_EQ(read, 0u);
    EXPECT_TRUE(end);
    reader.Rewind();
    EXPECT_EQ(ReadAll(reader, 64), data);
    // Asking for zero bytes at the end must still report the end.
    reader.Read(&byte, 0, read, end);
    EXPECT_EQ(read, 0u);
    EXPECT_TRUE(end);

    // A data chunk that claims more than the file holds gives what is there.
    SoundFileReaderWAV cut(
        "cut.wav", FileManager::Instance()->OpenRead(Write("cut.wav", file.substr(0, file.size() - 4)), 1 << 20));
    // Four bytes were cut off, so 8 of the 12 declared bytes remain; reading stops there without
    // an error.
    EXPECT_EQ(ReadAll(cut, 1000), data.substr(0, data.size() - 4));
}

TEST_F(SoundFileReaderTest, RefusesWhatItCannotPlayWithItsReason) {
    const std::string data = Chunk("data", Pcm16({0, 0}));
    struct Case {
        const char* what;
        std::string file;
        const char16_t* reason;
    };
    // The RIFX case swaps the first four bytes of an otherwise good file. A format chunk with
    // unsupported values or only 14 bytes counts as no format chunk at all. The junk chunk claims
    // 1000 bytes, so the walk runs past the end and never reaches the "fmt " behind it. The last
    // case has two faults and shows that the format is reported before the missing data.
    const std::vector<Case> cases = {
        {"no RIFF", "RIFX" + Riff(Chunk("fmt ", FormatBody(1, 1, 22050, 8)) + data).substr(4), u"no RIFF header"},
        {"zero RIFF size", "RIFF" + U32(0) + "WAVE" + Chunk("fmt ", FormatBody(1, 1, 22050, 8)) + data,
         u"no RIFF header"},
        {"three channels", Riff(Chunk("fmt ", FormatBody(1, 3, 44100, 16)) + data), u"no format chunk"},
        {"24 bits", Riff(Chunk("fmt ", FormatBody(1, 2, 44100, 24)) + data), u"no format chunk"},
        {"no channels", Riff(Chunk("fmt ", FormatBody(1, 0, 44100, 16)) + data), u"no format chunk"},
        {"rate 0", Riff(Chunk("fmt ", FormatBody(1, 1, 0, 16)) + data), u"no format chunk"},
        {"extensible", Riff(Chunk("fmt ", ExtensibleFormatBody(2, 44100, 16)) + data), u"no format chunk"},
        {"short format", Riff(Chunk("fmt ", FormatBody(1, 1, 44100, 16).substr(0, 14)) + data), u"no format chunk"},
        {"chunk past the end", Riff("junk" + U32(1000) + Chunk("fmt ", FormatBody(1, 1, 44100, 16))),
         u"no format chunk"},
        {"no data", Riff(Chunk("fmt ", FormatBody(1, 1, 44100, 16))), u"no data chunk"},
        {"bad format and no data", Riff(Chunk("fmt ", FormatBody(1, 3, 44100, 16))), u"no format chunk"},
    };
    for (const Case& c : cases) {
        const std::string name = Write("bad.wav", c.file);
        // The reader throws from its constructor. Its text has no exclamation mark; that appears
        // once a buffer logs the error, as a later test shows.
        EXPECT_EQ(FileTestHelpers::MessageOf([&] { SoundFileReaderWAV reader(name); }),
                  u"Failed to load 'bad.wav' sound file - " + std::u16string(c.reason))
            << c.what;
    }
}

TEST_F(SoundFileReaderTest, BuffersTakeTheirLayoutFromTheReaderAndStreamAboveTheScratchSize) {
    // The two sizes sit on either side of the limit: data of exactly the scratch size still fits
    // and is not streamed, one byte more is.
    struct Case {
        uint32_t declaredSize;
        bool streamed;
    };
    for (const Case& c :
         {Case{SoundBuffer::kStreamingThreshold, false}, Case{SoundBuffer::kStreamingThreshold + 1, true}}) {
        // The data chunk declares the size; the file itself stays small.
        const std::string file =
            Riff(Chunk("fmt ", FormatBody(1, 2, 44100, 16))) + "data" + U32(c.declaredSize) + "abcd";
        CorvaneEngine::SoundBuffer_BASS buffer(Write("big.wav", file), scratch_.data(), true);
        EXPECT_EQ(buffer.GetDataSize(), c.declaredSize);
        EXPECT_EQ(buffer.IsStreamed(), c.streamed);
        // Keep was requested with true in both cases, but a streamed buffer does not hold on to
        // it.
        EXPECT_EQ(buffer.GetKeep(), !c.streamed);
        // 44100 frames of 2 channels with 2 bytes each make 176400 bytes a second.
        EXPECT_EQ(buffer.GetBytesPerSecond(), 176400.0f);
        // The duration follows the declared size, although only 4 bytes of data are in the file.
        EXPECT_FLOAT_EQ(buffer.GetDuration(), c.declaredSize / 176400.0f);
    }
    EXPECT_TRUE(Errors().empty());
}

TEST_F(SoundFileReaderTest, UnreadableFilesBecomeEightBytesOfSilence) {
    Write("broken.wav", "RIFF");
    struct Case {
        const char* name;
        const char16_t* error;  // null: nothing logged
    };
    // The type is judged by the name before the file is opened, since the files of unknown type
    // were never written and yet do not fail at opening. The extension is compared with its case,
    // so "sound.WAV" is unknown. An empty name gives silence without any message.
    for (const Case& c :
         std::vector<Case>{{"music.ogg", u"\nFailed to load 'music.ogg' sound file - unknown type!"},
                           {"noextension", u"\nFailed to load 'noextension' sound file - unknown type!"},
                           {"sound.WAV", u"\nFailed to load 'sound.WAV' sound file - unknown type!"},
                           {"broken.wav", u"\nFailed to load 'broken.wav' sound file - no RIFF header!"},
                           {"missing.wav", u"\nFailed to open '"},
                           {"", nullptr}}) {
        MessageManager::Instance()->ClearMessageList();
        CorvaneEngine::SoundBuffer_BASS buffer(c.name, scratch_.data(), false);
        // The cast shows that the buffer swapped in the silent reader instead of passing the error
        // on.
        ASSERT_TRUE(dynamic_cast<CorvaneEngine::SoundFileReaderEMP*>(buffer.GetReader())) << c.name;
        EXPECT_EQ(buffer.GetDataSize(), 8u);
        EXPECT_EQ(buffer.GetBytesPerSecond(), 22050.0f);
        // The middle level of unsigned 8-bit sound is 0x80, so these bytes are silence and zeros
        // would not be. Pieces of 3 split the 8 bytes into 3, 3 and 2.
        EXPECT_EQ(ReadAll(*buffer.GetReader(), 3), std::string(8, '\x80'));
        std::vector<std::u16string> errors = Errors();
        if (c.error == nullptr) {
            EXPECT_TRUE(errors.empty()) << c.name;
        } else {
            ASSERT_EQ(errors.size(), 1u) << c.name;
            EXPECT_EQ(errors[0].substr(0, std::u16string(c.error).size()), c.error) << c.name;
        }
    }
}

// A device that takes every block and reports a number of them played.
class BlockDevice final : public SoundBuffer {
public:
    using SoundBuffer::SoundBuffer;
    void PrepareDevice() override {}
    void ReleaseDevice() override {}
    // Copies the bytes, so a test can still look at each block after the caller has filled its
    // memory again.
    bool UploadBlock(const uint8_t* block, uint32_t size) override {
        uploads.emplace_back(reinterpret_cast<const char*>(block), size);
        return true;
    }
    void QueueBlock() override { ++queued; }
    // Hands the count over and sets it to 0, so a finished block is reported once and not again at
    // the next Update.
    uint32_t TakeFinishedBlocks() override { return std::exchange(finished, 0); }
    // A fixed value that the test can recognise when GetPlayPosition() passes it on.
    float GetDevicePlayPosition() override { return 1.5f; }

    uint32_t finished = 0;
    int queued = 0;
    std::vector<std::string> uploads;
};

TEST_F(SoundFileReaderTest, StreamingRefillsFinishedBlocksLoopingOrPaddingWithSilence) {
    const std::string data = "0123456789";
    // 8-bit mono declaring more than the scratch size, so it streams; only 10 bytes exist.
    const std::string file =
        Riff(Chunk("fmt ", FormatBody(1, 1, 22050, 8))) + "data" + U32(SoundBuffer::kStreamingThreshold + 1) + data;
    BlockDevice buffer(Write("stream.wav", file), scratch_.data(), false);
    buffer.finished = 1;
    buffer.Update();
    EXPECT_TRUE(buffer.uploads.empty());  // not streaming yet
    EXPECT_EQ(buffer.GetPlayPosition(), 1.5f);

    buffer.SetStreamState(SoundBuffer::kStreaming);
    // Set again so that one block is due, whatever the earlier Update did with the count.
    buffer.finished = 1;
    buffer.Update();
    ASSERT_EQ(buffer.uploads.size(), 1u);
    EXPECT_EQ(buffer.uploads[0].substr(0, 11), data + '\x80');
    // From index 10 to the end of the block there is nothing but silence, so no leftover bytes of
    // the scratch memory get through.
    EXPECT_EQ(buffer.uploads[0].find_first_not_of('\x80', 10), std::string::npos);
    // The position moves on by a whole block, even though only 10 of its bytes came from the file.
    // At 8-bit mono, 22050 bytes are one second.
    EXPECT_FLOAT_EQ(buffer.GetPosition(), SoundBuffer::kBlockSize / 22050.0f);

    // Looping: the short file is read over and over until the block is full.
    BlockDevice looping(Write("stream.wav", file), scratch_.data(), false);
    looping.SetLoop(true);
    looping.SetStreamState(SoundBuffer::kStreaming);
    // Two finished blocks call for two uploads, each queued, within a single Update.
    looping.finished = 2;
    looping.Update();
    ASSERT_EQ(looping.uploads.size(), 2u);
    EXPECT_EQ(looping.queued, 2);
    // The file ends early (a short read), so each pass gives what is there, then starts over.
    EXPECT_EQ(looping.uploads[0].substr(0, 20), data + data);
}

}  // namespace
