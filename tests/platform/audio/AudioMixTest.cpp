/*
 * Checks the mixer's arithmetic by comparing its output with tones whose level, pitch and length
 * are known beforehand. OpenChannel turns a WAV file made in memory into a channel, most tests
 * doing so once as a sample and once as a stream, since both must sound alike. The device mixes
 * only on request, so volume, looping and position change at exact frames, between two calls of
 * Mix. Output is interleaved stereo: frame i has its left value at 2 * i and its right one after
 * it.
 */
#include "tests/platform/audio/AudioChannelSource.h"

#include <gtest/gtest.h>

namespace {

using namespace AudioTest;
using Platform::AudioChannelState;
using Platform::AudioError;

constexpr uint32_t kRate = 44100;

TEST(AudioMix, ToneAtHalfVolumeMixesToHalfItsLevel) {
    const std::string mono = Wav16(Sine(1000, 0.8, kRate, kRate), 1, kRate);
    const std::string stereo = Wav16(Sine(1000, 0.8, kRate, kRate, 2), 2, kRate);
    for (Kind kind : {Kind::Sample, Kind::Stream}) {
        for (const std::string* file : {&mono, &stereo}) {
            auto device = OnDemandDevice();
            ChannelSource source = OpenChannel(*device, kind, *file);
            // Set before Play because the level is measured from the very first frame, where a
            // glide down from full volume would push the peak over 0.4.
            ASSERT_EQ(device->SetVolume(source.channel, 0.5f), AudioError::None);
            ASSERT_EQ(device->Play(source.channel, true), AudioError::None);
            std::vector<float> out = Mix(*device, kRate / 2);
            // Mono must reach both sides at full level: 0.8 * 0.5 gives a peak of 0.4 and an RMS
            // of about 0.283 on each.
            for (int side : {0, 1}) {
                EXPECT_NEAR(Rms(out, side, 0, kRate / 2), 0.4 / std::sqrt(2.0), 0.001) << KindName(kind);
            }
            EXPECT_NEAR(Peak(out, 0, kRate / 2), 0.4, 0.001) << KindName(kind);
            EXPECT_NEAR(Cycles(out, 0, kRate / 2), 500, 1) << KindName(kind);
        }
    }
}

// The engine fades by setting a channel's volume once per frame.
TEST(AudioMix, FadeInOverTwoSecondsRampsSmoothly) {
    // 735 output frames, about 16.7 cycles of the tone. As that isn't a whole number, the RMS of a
    // block wavers slightly even at a steady volume.
    constexpr size_t kFrameLength = kRate / 60;
    constexpr int kFrames = 120;
    const double fullRms = 0.8 / std::sqrt(2.0);
    for (Kind kind : {Kind::Sample, Kind::Stream}) {
        auto device = OnDemandDevice();
        // Three seconds of tone outlast the 130 * 735 = 95550 frames mixed below, so the channel
        // can't end during the test.
        ChannelSource source = OpenChannel(*device, kind, Wav16(Sine(1000, 0.8, kRate, 3 * kRate), 1, kRate));
        device->SetVolume(source.channel, 0.0f);
        device->Play(source.channel, true);
        std::vector<float> out;
        for (int frame = 1; frame <= kFrames + 10; ++frame) {
            std::vector<float> part = Mix(*device, kFrameLength);
            out.insert(out.end(), part.begin(), part.end());
            // Set after mixing, so it takes effect in the next block: the block starting at frame
            // * kFrameLength plays at frame / 120, and the first one is silent. The min holds the
            // volume at 1 for the ten extra blocks.
            device->SetVolume(source.channel, std::min(1.0f, frame / float{kFrames}));
        }
        double previous = 0;
        for (int frame = 1; frame < kFrames; ++frame) {
            double rms = Rms(out, 0, frame * kFrameLength, kFrameLength);
            // Halfway, at frame 60, about 0.566 * 60 / 120 = 0.283 is expected.
            EXPECT_NEAR(rms, fullRms * frame / kFrames, 0.01) << KindName(kind) << " frame " << frame;
            // Each step should add about 0.0047, so 0.002 of slack absorbs the waver without
            // hiding a real drop.
            EXPECT_GE(rms, previous - 0.002) << KindName(kind) << " frame " << frame;
            previous = rms;
        }
        EXPECT_NEAR(Rms(out, 0, (kFrames + 2) * kFrameLength, 8 * kFrameLength), fullRms, 0.002);
        // Each step of volume is spread out, so the wave never jumps: a sine at 1 kHz moves
        // by at most 0.8 * 2 * pi * 1000 / 44100 = 0.114 from one frame to the next.
        float steepest = 0;
        // The blocks lie end to end in out, so this also compares the frames on either side of
        // each volume change.
        for (size_t i = 1; i < out.size() / 2; ++i)
            steepest = std::max(steepest, std::fabs(out[2 * i] - out[2 * i - 2]));
        EXPECT_LT(steepest, 0.115f) << KindName(kind);
    }
}

TEST(AudioMix, LoopingPlaysOnWithoutASeam) {
    // Ten cycles exactly, so the tone goes on unbroken across the loop point.
    const std::vector<int16_t> cycle = Sine(1000, 0.8, kRate, 441);
    for (Kind kind : {Kind::Sample, Kind::Stream}) {
        auto device = OnDemandDevice();
        ChannelSource source = OpenChannel(*device, kind, Wav16(cycle, 1, kRate));
        device->SetLoop(source.channel, true);
        device->Play(source.channel, true);
        std::vector<float> out = Mix(*device, 2 * kRate);
        int mismatches = 0;
        for (size_t i = 0; i < out.size() / 2; ++i) {
            // With no rate change and full volume the output must be the file's own samples over
            // 32768, in every round of the loop.
            if (std::fabs(out[2 * i] - cycle[i % cycle.size()] / 32768.0f) > 1e-6f) ++mismatches;
        }
        EXPECT_EQ(mismatches, 0) << KindName(kind);
        EXPECT_EQ(device->State(source.channel), AudioChannelState::Playing);
        // The position counts from the start of the current round. Two seconds are 88200 frames,
        // exactly 200 rounds of 441, so it is back at 0.
        EXPECT_EQ(device->Position(source.channel).value, (2 * kRate % 441) * 2) << KindName(kind);

        // Looping switched off ends the channel at the next loop point.
        device->SetLoop(source.channel, false);
        std::vector<float> tail = Mix(*device, 1000);
        EXPECT_EQ(device->State(source.channel), AudioChannelState::Stopped) << KindName(kind);
        EXPECT_EQ(device->Position(source.channel).value, 441u * 2) << KindName(kind);
        // One last round of 441 frames still sounds. The 559 frames after it must be exactly zero.
        EXPECT_GT(Peak(tail, 0, 441 - 2 * kRate % 441), 0.7f);
        EXPECT_EQ(Peak(tail, 441 - 2 * kRate % 441, 1000 - 441 + 2 * kRate % 441), 0.0f) << KindName(kind);
    }
}

TEST(AudioMix, OtherRatesArePlayedAtTheirOwnPitch) {
    for (Kind kind : {Kind::Sample, Kind::Stream}) {
        for (uint32_t rate : {22050u, 48000u}) {
            auto device = OnDemandDevice();
            // rate / 2 frames last half a second at either rate, so the first 22050 output frames
            // hold the whole tone.
            ChannelSource source = OpenChannel(*device, kind, Wav16(Sine(1000, 0.8, rate, rate / 2), 1, rate));
            device->Play(source.channel, true);
            std::vector<float> out = Mix(*device, kRate);
            EXPECT_NEAR(Cycles(out, 0, kRate / 2), 500, 1) << KindName(kind) << " " << rate;
            // Leaves out 100 frames at each end, so the edges of the converted tone don't count.
            EXPECT_NEAR(Rms(out, 0, 100, kRate / 2 - 200), 0.8 / std::sqrt(2.0), 0.01) << KindName(kind) << " " << rate;
            // Two frames of leeway let the rate conversion run out before silence is demanded.
            EXPECT_EQ(Peak(out, kRate / 2 + 2, kRate / 2 - 2), 0.0f) << KindName(kind) << " " << rate;
            EXPECT_EQ(device->State(source.channel), AudioChannelState::Stopped);
            // Counted in the file's own mono frames of 2 bytes: 48000 for the 48 kHz file,
            // although only 22050 output frames were heard.
            EXPECT_EQ(device->Position(source.channel).value, rate / 2 * 2);
        }
    }
}

TEST(AudioMix, ChannelsAddUpAndTheSumIsLimited) {
    auto device = OnDemandDevice();
    // Left 0.5 and right -0.25 from one stereo file, 0.75 on both sides from another.
    ChannelSource a = OpenChannel(*device, Kind::Sample, Wav16(std::vector<int16_t>(200, 0), 2, kRate));
    std::vector<int16_t> split;
    for (int i = 0; i < 100; ++i) split.insert(split.end(), {16384, -8192});
    ChannelSource b = OpenChannel(*device, Kind::Stream, Wav16(split, 2, kRate));
    ChannelSource c = OpenChannel(*device, Kind::Sample, Wav16(std::vector<int16_t>(100, 24576), 1, kRate));
    // a is 100 frames of silence and must add nothing to the sum. All three last longer than the
    // 10 frames mixed.
    for (auto* source : {&a, &b, &c}) device->Play(source->channel, true);
    std::vector<float> out = Mix(*device, 10);
    EXPECT_FLOAT_EQ(out[0], 1.0f);  // 0.5 + 0.75, limited
    EXPECT_FLOAT_EQ(out[1], 0.5f);  // -0.25 + 0.75
}

}  // namespace
