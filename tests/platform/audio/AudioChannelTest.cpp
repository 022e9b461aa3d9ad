/*
 * Checks how audio channels play, pause, seek, share a sample's playbacks and give up their files.
 * The device produces sound only when a test mixes it, so time advances by an exact number of
 * frames and positions can be compared exactly. Most position checks play a ramp whose sample
 * value equals its frame number, so one mixed value tells where the channel is. The playback and
 * position tests run over both samples and streams, which must behave alike.
 */
#include "tests/platform/audio/AudioChannelSource.h"

#include <gtest/gtest.h>

namespace {

using namespace AudioTest;
using Platform::AudioChannel;
using Platform::AudioChannelState;
using Platform::AudioError;

constexpr uint32_t kRate = 44100;

// One second of a rising ramp, so the mixed value tells which frame is playing.
std::string RampFile() {
    std::vector<int16_t> ramp;
    // The value starts again from 0 after 32767, the highest a 16-bit sample holds. Frame numbers
    // can therefore be read back directly below 32768; later frames read 32768 too low.
    for (uint32_t i = 0; i < kRate; ++i) ramp.push_back(static_cast<int16_t>(i % 32768));
    return Wav16(ramp, 1, kRate);
}

// Positions are in bytes, and the ramp is 16-bit mono, so a frame is two bytes. A stereo channel
// would need four.
uint64_t FrameNow(Platform::AudioDevice& device, AudioChannel channel) { return device.Position(channel).value / 2; }

// The frame the next mixed value came from.
int FirstMixedFrame(Platform::AudioDevice& device) { return static_cast<int>(std::lround(Mix(device, 1)[0] * 32768)); }

TEST(AudioChannel, PlayPauseStopAndResume) {
    for (Kind kind : {Kind::Sample, Kind::Stream}) {
        SCOPED_TRACE(KindName(kind));
        auto device = OnDemandDevice();
        // The source must be declared after the device: a stream is freed through the device when
        // the source goes, and locals are destroyed in reverse order.
        ChannelSource channelSource = OpenChannel(*device, kind, RampFile());
        AudioChannel channel = channelSource.channel;
        EXPECT_EQ(device->State(channel), AudioChannelState::Stopped);
        EXPECT_EQ(device->Pause(channel), AudioError::NotPlaying);

        ASSERT_EQ(device->Play(channel, true), AudioError::None);
        // Mixing is what moves the channel on, here by 1000 frames from the start.
        Mix(*device, 1000);
        EXPECT_EQ(FrameNow(*device, channel), 1000u);

        ASSERT_EQ(device->Pause(channel), AudioError::None);
        EXPECT_EQ(device->State(channel), AudioChannelState::Paused);
        // A paused channel adds silence and keeps its place while the device goes on mixing.
        EXPECT_EQ(Peak(Mix(*device, 500), 0, 500), 0.0f);
        EXPECT_EQ(FrameNow(*device, channel), 1000u);

        ASSERT_EQ(device->Play(channel, false), AudioError::None);  // resumes where it paused
        // Reading the frame mixes it too, so the next check expects 1001.
        EXPECT_EQ(FirstMixedFrame(*device), 1000);
        ASSERT_EQ(device->Play(channel, false), AudioError::None);  // playing: goes on
        EXPECT_EQ(FirstMixedFrame(*device), 1001);
        ASSERT_EQ(device->Play(channel, true), AudioError::None);  // from the start
        EXPECT_EQ(FirstMixedFrame(*device), 0);

        // Frame 0 was mixed by the check above, so 99 more bring the channel to frame 100, where
        // it continues after the stop.
        Mix(*device, 99);
        ASSERT_EQ(device->Stop(channel), AudioError::None);
        EXPECT_EQ(device->State(channel), AudioChannelState::Stopped);
        EXPECT_EQ(Peak(Mix(*device, 100), 0, 100), 0.0f);
        ASSERT_EQ(device->Play(channel, false), AudioError::None);  // a stopped channel continues
        EXPECT_EQ(FirstMixedFrame(*device), 100);

        // The channel is at frame 101 of 44100, so a full second runs past the end. It stops by
        // itself there, with its position left at the length.
        Mix(*device, kRate);  // to the end
        EXPECT_EQ(device->State(channel), AudioChannelState::Stopped);
        EXPECT_EQ(device->Position(channel).value, device->Length(channel).value);
        ASSERT_EQ(device->Play(channel, false), AudioError::None);  // once ended, from the start
        EXPECT_EQ(FirstMixedFrame(*device), 0);
    }
}

TEST(AudioChannel, PositionsLengthsAndSeconds) {
    for (Kind kind : {Kind::Sample, Kind::Stream}) {
        SCOPED_TRACE(KindName(kind));
        auto device = OnDemandDevice();
        ChannelSource stereoSource = OpenChannel(*device, kind, Wav16(Sine(440, 0.5, kRate, 3 * kRate, 2), 2, kRate));
        AudioChannel stereo = stereoSource.channel;
        // A stereo 16-bit frame is 4 bytes, so one second is 44100 · 4 = 176400 bytes.
        EXPECT_EQ(device->Length(stereo).value, 3u * 176400);
        EXPECT_DOUBLE_EQ(device->BytesToSeconds(stereo, 176400).value, 1.0);
        EXPECT_EQ(device->SecondsToBytes(stereo, 2.0).value, 352800u);
        EXPECT_EQ(device->SecondsToBytes(stereo, -1.0).error, AudioError::BadValue);

        ChannelSource channelSource = OpenChannel(*device, kind, RampFile());
        AudioChannel channel = channelSource.channel;
        EXPECT_DOUBLE_EQ(device->BytesToSeconds(channel, device->Length(channel).value).value, 1.0);
        // A start position set before playing, as the engine applies its start times.
        ASSERT_EQ(device->Play(channel, true), AudioError::None);
        // Half a second of the mono ramp is 44100 bytes, which is frame 22050.
        ASSERT_EQ(device->SetPosition(channel, device->SecondsToBytes(channel, 0.5).value), AudioError::None);
        EXPECT_EQ(FrameNow(*device, channel), 22050u);
        EXPECT_EQ(FirstMixedFrame(*device), 22050 % 32768);
        // Two bytes are one frame, so this is the first whole frame past the end. The position is
        // refused, not moved back to the end.
        EXPECT_EQ(device->SetPosition(channel, device->Length(channel).value + 2), AudioError::BadValue);
        // Moving a stopped channel: it continues from there.
        device->Stop(channel);
        // Positions are in bytes, so frame 300 of the ramp is at 600.
        ASSERT_EQ(device->SetPosition(channel, 2 * 300), AudioError::None);
        device->Play(channel, false);
        EXPECT_EQ(FirstMixedFrame(*device), 300);
    }
}

TEST(AudioChannel, SampleHasAFixedNumberOfPlaybacks) {
    auto device = OnDemandDevice();
    auto sample = device->LoadSample(Bytes(Wav16(Sine(440, 0.5, kRate, kRate), 1, kRate)), 4);
    ASSERT_TRUE(sample.Ok());
    std::vector<AudioChannel> channels;
    // The volumes decide which playback is given up. The two at 0.3 show that a tie goes to the
    // earlier one.
    for (float volume : {0.8f, 0.3f, 0.6f, 0.3f}) {
        AudioChannel channel = device->SampleChannel(sample.value).value;
        device->SetVolume(channel, volume);
        device->Play(channel, true);
        channels.push_back(channel);
    }
    // All four busy: the quietest (the first of the two at 0.3) makes way.
    AudioChannel fifth = device->SampleChannel(sample.value).value;
    // The replaced handle no longer works, yet State still answers Stopped for it, so Play is the
    // call that tells a forgotten channel from a stopped one.
    EXPECT_EQ(device->Play(channels[1], false), AudioError::BadHandle);
    EXPECT_EQ(device->State(channels[1]), AudioChannelState::Stopped);
    for (size_t i : {0u, 2u, 3u}) EXPECT_EQ(device->State(channels[i]), AudioChannelState::Playing) << i;
    EXPECT_EQ(device->State(fifth), AudioChannelState::Stopped);  // new channels start stopped
    // The fifth channel has to be playing to count as busy. Left stopped, it would be free to be
    // taken as well.
    ASSERT_EQ(device->Play(fifth, true), AudioError::None);

    // A paused playback is busy; a stopped one is free and taken before any is replaced.
    device->Pause(channels[0]);
    device->Stop(channels[2]);
    // Takes the playback of channels[2]. channels[3] is the quietest one playing, at 0.3, and
    // still survives, because a free playback comes before any volume is compared.
    AudioChannel sixth = device->SampleChannel(sample.value).value;
    EXPECT_EQ(device->State(channels[2]), AudioChannelState::Stopped);
    EXPECT_EQ(device->Play(channels[2], true), AudioError::BadHandle);
    EXPECT_EQ(device->State(channels[0]), AudioChannelState::Paused);
    EXPECT_EQ(device->State(channels[3]), AudioChannelState::Playing);
    EXPECT_EQ(device->State(fifth), AudioChannelState::Playing);
    EXPECT_NE(sixth, fifth);

    // Freeing the sample stops and forgets every channel of it.
    ASSERT_EQ(device->FreeSample(sample.value), AudioError::None);
    EXPECT_EQ(device->State(fifth), AudioChannelState::Stopped);
    EXPECT_EQ(device->Play(fifth, true), AudioError::BadHandle);
    EXPECT_EQ(device->SampleChannel(sample.value).error, AudioError::BadHandle);
    EXPECT_EQ(Peak(Mix(*device, 100), 0, 100), 0.0f);
    // A sample needs room for at least one playback.
    EXPECT_EQ(device->LoadSample(Bytes(RampFile()), 0).error, AudioError::BadValue);
}

TEST(AudioChannel, HandlesAndStreamFiles) {
    auto device = OnDemandDevice();
    const std::string file = RampFile();
    auto sample = device->LoadSample(Bytes(file), 16);
    ASSERT_TRUE(sample.Ok());
    // Neither no channel nor a sample's own handle is a channel.
    for (AudioChannel bad : {AudioChannel{}, AudioChannel{sample.value.id}, AudioChannel{12345}}) {
        EXPECT_EQ(device->Play(bad, true), AudioError::BadHandle);
        EXPECT_EQ(device->SetVolume(bad, 1.0f), AudioError::BadHandle);
        EXPECT_EQ(device->Position(bad).error, AudioError::BadHandle);
        EXPECT_EQ(device->State(bad), AudioChannelState::Stopped);
        EXPECT_EQ(device->FreeStream(bad), AudioError::BadHandle);
    }

    // A stream's file is closed once, when the stream is freed.
    CallbackFile streamed(file);
    auto stream = device->CreateStream(CallbackFile::Callbacks(), &streamed);
    ASSERT_TRUE(stream.Ok());
    device->Play(stream.value, true);
    Mix(*device, 5000);
    EXPECT_EQ(streamed.closes, 0);
    ASSERT_EQ(device->FreeStream(stream.value), AudioError::None);
    EXPECT_EQ(streamed.closes, 1);
    // Freeing twice is refused, and the close count below stays at 1.
    EXPECT_EQ(device->FreeStream(stream.value), AudioError::BadHandle);
    EXPECT_EQ(device->Play(stream.value, true), AudioError::BadHandle);
    EXPECT_EQ(streamed.closes, 1);

    // A file that is not a sound is closed at once; so is one missing a callback.
    CallbackFile text("just some text, no sound in it");
    // CreateStream takes charge of the file even when it fails, so the caller must not close it
    // again.
    EXPECT_EQ(device->CreateStream(CallbackFile::Callbacks(), &text).error, AudioError::UnknownFormat);
    EXPECT_EQ(text.closes, 1);
    CallbackFile partial(file);
    Platform::AudioFileCallbacks noSeek = CallbackFile::Callbacks();
    // The close callback is still set, so the refused file can be closed.
    noSeek.seek = nullptr;
    EXPECT_EQ(device->CreateStream(noSeek, &partial).error, AudioError::BadValue);
    EXPECT_EQ(partial.closes, 1);

    // Streams still open when the device goes are closed with it.
    CallbackFile left(file);
    ASSERT_TRUE(device->CreateStream(CallbackFile::Callbacks(), &left).Ok());
    // The device is destroyed here, ahead of the end of the test, because the file is declared
    // after it and would otherwise go first. The close count could not be read then either.
    device.reset();
    EXPECT_EQ(left.closes, 1);
}

TEST(AudioChannel, VolumeIsLimitedToItsRange) {
    auto device = OnDemandDevice();
    ChannelSource channelSource =
        OpenChannel(*device, Kind::Sample, Wav16(std::vector<int16_t>(1000, 16384), 1, kRate));
    AudioChannel channel = channelSource.channel;
    device->Play(channel, true);
    // NaN fails every comparison and cannot be brought into range, so it is an error, while values
    // that are too high or too low are limited.
    EXPECT_EQ(device->SetVolume(channel, std::nanf("")), AudioError::BadValue);
    device->SetVolume(channel, 3.0f);
    // The mix is stereo, so index 1998 is the left side of frame 999, the last one. A volume of 3
    // counts as 1, giving 0.5 and not 1.5.
    EXPECT_FLOAT_EQ(Mix(*device, 1000)[1998], 0.5f);
    device->SetVolume(channel, -1.0f);
    // The first mix used up the 1000 frames, so the sound is started again. Without this, the
    // silence below would prove nothing about the volume.
    device->Play(channel, true);
    EXPECT_FLOAT_EQ(Mix(*device, 1000)[1998], 0.0f);
}

}  // namespace
