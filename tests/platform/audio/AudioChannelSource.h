#pragma once

#include "tests/platform/audio/AudioTestFiles.h"

#include <gtest/gtest.h>

#include <memory>

namespace AudioTest {

// The two kinds of channel, so a test can run over both.
enum class Kind { Sample, Stream };

inline const char* KindName(Kind kind) { return kind == Kind::Sample ? "sample" : "stream"; }

// A channel playing a file: a playback of a sample loaded from it, or a stream over it,
// freed with the source so the stream never outlives its file.
struct ChannelSource {
    Platform::AudioDevice* device = nullptr;
    Platform::AudioChannel channel;
    Platform::AudioSample sample;
    std::unique_ptr<CallbackFile> file;

    ChannelSource() = default;
    ChannelSource(ChannelSource&&) = default;
    ~ChannelSource() {
        if (file) device->FreeStream(channel);
    }
};

inline ChannelSource OpenChannel(Platform::AudioDevice& device, Kind kind, const std::string& bytes) {
    ChannelSource source;
    source.device = &device;
    if (kind == Kind::Sample) {
        auto sample = device.LoadSample(Bytes(bytes), 16);
        EXPECT_TRUE(sample.Ok()) << Platform::AudioErrorText(sample.error);
        source.sample = sample.value;
        source.channel = device.SampleChannel(sample.value).value;
    } else {
        source.file = std::make_unique<CallbackFile>(bytes);
        auto stream = device.CreateStream(CallbackFile::Callbacks(), source.file.get());
        EXPECT_TRUE(stream.Ok()) << Platform::AudioErrorText(stream.error);
        source.channel = stream.value;
    }
    return source;
}

inline std::unique_ptr<Platform::AudioDevice> OnDemandDevice() {
    auto device = Platform::AudioDevice::Open(Platform::AudioOutput::OnDemand);
    EXPECT_TRUE(device.Ok());
    return std::move(device.value);
}

// Positive-going zero crossings of the left side: the cycles of a tone.
inline int Cycles(const std::vector<float>& stereo, size_t first, size_t count) {
    int cycles = 0;
    for (size_t i = first + 1; i < first + count; ++i) {
        if (stereo[2 * (i - 1)] < 0 && stereo[2 * i] >= 0) ++cycles;
    }
    return cycles;
}

}  // namespace AudioTest
