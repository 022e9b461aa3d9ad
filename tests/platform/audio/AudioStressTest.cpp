/*
 * Runs the device's calls on one thread while another mixes, to bring out races, crashes and files
 * closed twice or never. StressWhileMixing does the work for both tests. In the first, a thread of
 * the test's own calls Mix in a loop; in the second, SDL's audio thread does the mixing. Only the
 * results of loading and opening and the close counts are checked, as the sound depends on timing.
 */
#include "tests/platform/audio/AudioChannelSource.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <thread>

namespace {

using namespace AudioTest;
using Platform::AudioChannel;
using Platform::AudioDevice;
using Platform::AudioOutput;

constexpr uint32_t kRate = 44100;
constexpr int kRounds = 150;

// Streams and samples made, played, changed, stopped and freed on this thread while the
// device mixes on another. Each round's streams are freed in the next, so mixing and
// decoding always run across the changes. Every stream file must be closed exactly once.
void StressWhileMixing(AudioDevice& device) {
    const std::string shortLoop = Wav16(Sine(1000, 0.5, kRate, 441), 1, kRate);
    // One second at 22050 Hz in stereo, so its streams also need rate conversion.
    const std::string longer = Wav16(Sine(300, 0.5, 22050, 22050, 2), 2, 22050);
    auto sample = device.LoadSample(Bytes(shortLoop), 16);
    ASSERT_TRUE(sample.Ok());

    // The device keeps raw pointers to these files, so each has its own allocation, which stays
    // put as the vector grows. They live to the end so their close counts can be read.
    std::vector<std::unique_ptr<CallbackFile>> files;
    std::vector<AudioChannel> previous;
    for (int round = 0; round < kRounds; ++round) {
        std::vector<AudioChannel> current;
        for (int i = 0; i < 3; ++i) {
            files.push_back(std::make_unique<CallbackFile>(i % 2 ? shortLoop : longer));
            auto stream = device.CreateStream(CallbackFile::Callbacks(), files.back().get());
            ASSERT_TRUE(stream.Ok());
            // Streams 0 and 1 loop, while stream 2 may run out by itself during the mix.
            device.SetLoop(stream.value, i != 2);
            device.SetVolume(stream.value, 0.2f);
            device.Play(stream.value, true);
            current.push_back(stream.value);
        }
        AudioChannel playback = device.SampleChannel(sample.value).value;
        device.SetLoop(playback, round % 2 == 0);
        device.Play(playback, true);
        // Whole stereo frames within the longer file's 22050: round 100 seeks to frame 3700, byte
        // 14800.
        device.SetPosition(current[0], 4 * static_cast<uint64_t>(round * 37 % 20000));
        device.Pause(current[1]);
        device.Play(current[1], false);
        device.Position(current[2]);
        device.State(playback);
        device.SetLoop(current[0], round % 3 != 0);
        for (AudioChannel channel : previous) {
            device.Stop(channel);
            device.FreeStream(channel);
        }
        previous = current;
        if (round % 50 == 49) {
            // Happens in rounds 49, 99 and 149, just after the sample's channel was started, so it
            // may be freed while sounding.
            device.FreeSample(sample.value);
            sample = device.LoadSample(Bytes(shortLoop), 16);
        }
    }
    for (AudioChannel channel : previous) device.FreeStream(channel);
    // The count must be right as soon as FreeStream has returned, though mixing is still going on.
    for (auto& file : files) EXPECT_EQ(file->closes, 1);
}

TEST(AudioStress, OnDemandMixingOnAnotherThread) {
    auto device = OnDemandDevice();
    std::atomic<bool> done{false};
    std::thread mixer([&] {
        std::vector<float> buffer(2 * 256);
        while (!done) device->Mix(buffer);
    });
    // A failed ASSERT in there returns only from that function, so the thread is still joined, and
    // before the device goes away.
    StressWhileMixing(*device);
    done = true;
    mixer.join();
}

TEST(AudioStress, DefaultDeviceMixingOnSdlsThread) {
    // Must come before Open, which starts SDL's audio. A driver already chosen is kept; otherwise
    // the dummy one lets the test run without sound hardware.
    if (std::getenv("SDL_AUDIODRIVER") == nullptr) setenv("SDL_AUDIODRIVER", "dummy", 1);
    auto device = AudioDevice::Open(AudioOutput::DefaultDevice);
    ASSERT_TRUE(device.Ok()) << Platform::AudioErrorText(device.error);
    std::vector<float> buffer(2);
    // Calling Mix by hand is only for on-demand devices; here it would compete with SDL's thread
    // and is refused.
    EXPECT_EQ(device.value->Mix(buffer), Platform::AudioError::WrongOutput);
    StressWhileMixing(*device.value);
}

}  // namespace
