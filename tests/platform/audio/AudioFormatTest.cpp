/*
 * Checks which sound files the audio device accepts, and that accepted ones come out at the right
 * level, length and pitch. WAV files are built in memory and Ogg Vorbis files are read from the
 * fixtures; a file goes in whole through LoadSample, as a stream through CallbackFile, or both in
 * turn. The device mixes only when a test calls Mix, so the frames asked for decide how far a
 * channel has played. The close counter of CallbackFile shows who holds the file: a refused stream
 * has closed it already, an accepted one keeps it until freed.
 */
#include "tests/platform/audio/AudioChannelSource.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

namespace {

using namespace AudioTest;
using Platform::AudioChannel;
using Platform::AudioChannelState;
using Platform::AudioError;

constexpr uint32_t kRate = 44100;

std::string Fixture(const char* name) { return TestSupport::ReadFileBytes(std::string(AUDIO_FIXTURES) + "/" + name); }

// The same error is expected from LoadSample and from CreateStream. The levels and the length are
// compared only when it is None, so the refused rows leave them at zero.
struct FormatCase {
    const char* name;
    std::string file;
    AudioError error;
    float left;  // the first frame, as mixed at full volume
    float right;
    uint64_t lengthBytes = 0;  // as 16-bit frames
};

TEST(AudioFormat, WavLayoutsDecodeOrAreRefused) {
    // 8-bit samples are unsigned around 128: (192 - 128) / 128 = 0.5, then 64 gives -0.5. These
    // are two mono frames, hence 4 bytes once counted as 16-bit.
    const std::string half8 = std::string(1, static_cast<char>(192)) + std::string(1, static_cast<char>(64));
    const std::string stereo16 = Pcm16({16384, -8192});
    // Little-endian 0x400000 and 0xE00000, which over 0x800000 are 0.5 and -0.25. The explicit
    // length is needed because the bytes hold zeros, at which a plain literal would end.
    const std::string stereo24 = std::string("\x00\x00\x40\x00\x00\xE0", 6);
    // 0xC0000000 as a signed 32-bit number is -2^30, and over 2^31 that is -0.5.
    const std::string mono32 = std::string("\x00\x00\x00\xC0", 4);
    // A well-formed header asking for something the device can't play gives UnsupportedFormat, a
    // broken or incomplete one BadFormat, and bytes of no known kind UnknownFormat. The row cut
    // short declares 400 bytes but has 5, so one whole 4-byte frame counts and the odd byte is
    // dropped. The block size sits at offset 12 of the format body, where 3 replaces the 2 that
    // 16-bit mono needs.
    const FormatCase cases[] = {
        {"8-bit", Riff(Chunk("fmt ", FormatBody(1, 1, kRate, 8)) + Chunk("data", half8)), AudioError::None, 0.5f, 0.5f,
         4},
        {"16-bit stereo", Riff(Chunk("fmt ", FormatBody(1, 2, kRate, 16)) + Chunk("data", stereo16)), AudioError::None,
         0.5f, -0.25f, 4},
        {"24-bit extensible", Riff(Chunk("fmt ", ExtensibleFormatBody(2, kRate, 24)) + Chunk("data", stereo24)),
         AudioError::None, 0.5f, -0.25f, 4},
        {"32-bit", Riff(Chunk("fmt ", FormatBody(1, 1, kRate, 32)) + Chunk("data", mono32)), AudioError::None, -0.5f,
         -0.5f, 2},
        {"odd chunk before the format",
         Riff(Chunk("LIST", "abc") + Chunk("fmt ", FormatBody(1, 2, kRate, 16)) + Chunk("data", stereo16)),
         AudioError::None, 0.5f, -0.25f, 4},
        {"data cut short", Riff(Chunk("fmt ", FormatBody(1, 2, kRate, 16))) + "data" + U32(400) + stereo16 + "x",
         AudioError::None, 0.5f, -0.25f, 4},
        {"float samples", Riff(Chunk("fmt ", FormatBody(3, 1, kRate, 32)) + Chunk("data", mono32)),
         AudioError::UnsupportedFormat, 0, 0},
        {"three channels", Riff(Chunk("fmt ", FormatBody(1, 3, kRate, 16)) + Chunk("data", stereo16 + "xx")),
         AudioError::UnsupportedFormat, 0, 0},
        {"12 bits", Riff(Chunk("fmt ", FormatBody(1, 1, kRate, 12)) + Chunk("data", stereo16)),
         AudioError::UnsupportedFormat, 0, 0},
        {"rate 0", Riff(Chunk("fmt ", FormatBody(1, 1, 0, 16)) + Chunk("data", stereo16)),
         AudioError::UnsupportedFormat, 0, 0},
        {"block size that does not fit",
         Riff(Chunk("fmt ", FormatBody(1, 1, kRate, 16).replace(12, 2, U16(3))) + Chunk("data", stereo16)),
         AudioError::BadFormat, 0, 0},
        {"no data chunk", Riff(Chunk("fmt ", FormatBody(1, 1, kRate, 16))), AudioError::BadFormat, 0, 0},
        {"RIFF but not WAVE", "RIFF" + U32(8) + "AVI " + U32(0), AudioError::BadFormat, 0, 0},
        {"not a sound file", "<xml/>", AudioError::UnknownFormat, 0, 0},
        {"empty", "", AudioError::UnknownFormat, 0, 0},
    };
    for (const FormatCase& c : cases) {
        for (Kind kind : {Kind::Sample, Kind::Stream}) {
            SCOPED_TRACE(std::string(c.name) + ", " + KindName(kind));
            // Declared before the device and so destroyed after it, as an accepted stream still
            // holds this pointer when the round ends.
            CallbackFile file(c.file);
            auto device = OnDemandDevice();
            AudioChannel channel;
            if (kind == Kind::Sample) {
                auto sample = device->LoadSample(Bytes(c.file), 1);
                ASSERT_EQ(sample.error, c.error);
                if (!sample.Ok()) continue;
                channel = device->SampleChannel(sample.value).value;
            } else {
                auto stream = device->CreateStream(CallbackFile::Callbacks(), &file);
                ASSERT_EQ(stream.error, c.error);
                EXPECT_EQ(file.closes, stream.Ok() ? 0 : 1);
                if (!stream.Ok()) continue;
                channel = stream.value;
            }
            device->Play(channel, true);
            std::vector<float> out = Mix(*device, 4);
            EXPECT_FLOAT_EQ(out[0], c.left);
            EXPECT_FLOAT_EQ(out[1], c.right);
            EXPECT_EQ(device->Length(channel).value, c.lengthBytes);
        }
    }
}

TEST(AudioFormat, OggVorbisStreamPlaysThroughItsCallbacks) {
    const std::string ogg = Fixture("tone_1khz_stereo.ogg");
    ASSERT_FALSE(ogg.empty());
    CallbackFile file(ogg);
    auto device = OnDemandDevice();
    auto stream = device->CreateStream(CallbackFile::Callbacks(), &file);
    ASSERT_TRUE(stream.Ok()) << Platform::AudioErrorText(stream.error);
    // Lengths are in bytes of 16-bit frames: one second of stereo is 44100 * 4 = 176400.
    EXPECT_EQ(device->Length(stream.value).value, uint64_t{kRate} * 4);
    EXPECT_DOUBLE_EQ(device->BytesToSeconds(stream.value, device->Length(stream.value).value).value, 1.0);

    ASSERT_EQ(device->Play(stream.value, true), AudioError::None);
    // 1.1 seconds, or 48510 frames, so the one-second stream ends inside this mix and the rest
    // must be silence.
    std::vector<float> out = Mix(*device, kRate + kRate / 10);
    EXPECT_EQ(device->State(stream.value), AudioChannelState::Stopped);
    EXPECT_EQ(device->Position(stream.value).value, uint64_t{kRate} * 4);
    // Measured over the middle half second, clear of both ends. A sine with peak 0.5 has an RMS of
    // 0.5 / sqrt(2), about 0.354.
    for (int side : {0, 1}) EXPECT_NEAR(Rms(out, side, kRate / 4, kRate / 2), 0.5 / std::sqrt(2.0), 0.01);
    EXPECT_NEAR(Cycles(out, kRate / 4, kRate / 2), 500, 1);
    EXPECT_LT(Peak(out, kRate + 10, kRate / 10 - 10), 0.001f);

    // Looping goes round through the file's callbacks again; a restart and a seek too.
    device->SetLoop(stream.value, true);
    device->Play(stream.value, true);
    // The seek has to follow Play, which is told to restart and would otherwise undo it.
    device->SetPosition(stream.value, device->SecondsToBytes(stream.value, 0.75).value);
    out = Mix(*device, kRate);
    EXPECT_EQ(device->State(stream.value), AudioChannelState::Playing);
    // From 0.75 s, one second of mixing runs to 1.75 s, which wraps to 0.75 s: 33075 frames, or
    // 132300 bytes.
    EXPECT_EQ(device->Position(stream.value).value, uint64_t{kRate * 3 / 4} * 4);
    EXPECT_NEAR(Rms(out, 0, 0, kRate), 0.5 / std::sqrt(2.0), 0.01);
    EXPECT_EQ(file.closes, 0);
    device->FreeStream(stream.value);
    EXPECT_EQ(file.closes, 1);
}

TEST(AudioFormat, OggVorbisSampleAtAnotherRate) {
    auto device = OnDemandDevice();
    auto sample = device->LoadSample(Bytes(Fixture("tone_1khz_mono_22k.ogg")), 16);
    ASSERT_TRUE(sample.Ok()) << Platform::AudioErrorText(sample.error);
    AudioChannel channel = device->SampleChannel(sample.value).value;
    // Half a second at 22050 Hz, mono: 11025 frames of 2 bytes. The length is in the file's own
    // rate, not the device's.
    EXPECT_EQ(device->Length(channel).value, 11025u * 2);
    device->Play(channel, true);
    std::vector<float> out = Mix(*device, kRate);
    // The 11025 frames stretch to 22050 at the output rate, and 1 kHz makes 500 cycles in that
    // time.
    EXPECT_NEAR(Cycles(out, 0, kRate / 2), 500, 1);
    EXPECT_NEAR(Rms(out, 1, 1000, kRate / 2 - 2000), 0.5 / std::sqrt(2.0), 0.01);
    EXPECT_EQ(device->State(channel), AudioChannelState::Stopped);
}

TEST(AudioFormat, DamagedOggVorbisIsRefused) {
    const std::string ogg = Fixture("tone_1khz_stereo.ogg");
    ASSERT_GT(ogg.size(), 200u);
    std::string badHeader = ogg;
    // The first Ogg page has a 27-byte header and one segment entry, so its packet starts at byte
    // 28. Flipping from there wrecks the Vorbis header but leaves the OggS mark in place.
    for (size_t i = 28; i < 60; ++i) badHeader[i] = static_cast<char>(~badHeader[i]);
    // All three still start with OggS, so they count as damaged Ogg files and get BadFormat rather
    // than UnknownFormat.
    const std::string cases[] = {ogg.substr(0, 100), badHeader, "OggS" + std::string(500, '\x11')};
    for (const std::string& bytes : cases) {
        CallbackFile file(bytes);
        auto device = OnDemandDevice();
        EXPECT_EQ(device->CreateStream(CallbackFile::Callbacks(), &file).error, AudioError::BadFormat);
        EXPECT_EQ(file.closes, 1);
        EXPECT_EQ(device->LoadSample(Bytes(bytes), 16).error, AudioError::BadFormat);
    }
}

}  // namespace
