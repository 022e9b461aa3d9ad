// The audio layer's WAV reader on arbitrary bytes: the chunk walk under both padding
// rules, then the bytes decoded, played and moved about as a sample and as a stream.
#include "platform/audio/AudioDevice.h"
#include "platform/audio/MemoryByteSource.h"
#include "platform/audio/WavLayout.h"

#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

namespace {

// Feeds one input to the WAV code in three ways: the layout reader alone, a sample loaded from
// memory, and a stream read through callbacks. MemoryFile is the stream's user pointer; it views
// the fuzzer's bytes without owning them, and the read and seek callbacks move its position. One
// device serves all inputs, so a sample or stream that loads is played by PlayAround and then
// freed before the next input.
struct MemoryFile {
    const uint8_t* data;
    size_t size;
    size_t position = 0;
};

Platform::AudioFileCallbacks MemoryCallbacks() {
    Platform::AudioFileCallbacks callbacks;
    callbacks.close = [](void*) {};
    callbacks.length = [](void* user) -> uint64_t { return static_cast<MemoryFile*>(user)->size; };
    callbacks.read = [](void* buffer, size_t count, void* user) -> size_t {
        auto* file = static_cast<MemoryFile*>(user);
        // The subtraction cannot wrap: seek refuses offsets past size, and a read adds at most
        // what is left. At the end n is 0.
        size_t n = std::min(count, file->size - file->position);
        if (n > 0) std::memcpy(buffer, file->data + file->position, n);
        file->position += n;
        return n;
    };
    callbacks.seek = [](uint64_t offset, void* user) {
        auto* file = static_cast<MemoryFile*>(user);
        if (offset > file->size) return false;
        file->position = static_cast<size_t>(offset);
        return true;
    };
    return callbacks;
}

Platform::AudioDevice& Device() {
    static std::unique_ptr<Platform::AudioDevice> device =
        std::move(Platform::AudioDevice::Open(Platform::AudioOutput::OnDemand).value);
    return *device;
}

void PlayAround(Platform::AudioDevice& device, Platform::AudioChannel channel) {
    std::vector<float> buffer(2 * 600);
    device.SetLoop(channel, true);
    device.Play(channel, true);
    device.Mix(buffer);
    uint64_t length = device.Length(channel).value;
    // The middle is taken while looping is still on, so the second mix starts there and may wrap;
    // the third goes on with looping off.
    device.SetPosition(channel, length / 2);
    device.Mix(buffer);
    device.SetLoop(channel, false);
    device.Mix(buffer);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // Ogg files go to libvorbisfile: not this reader.
    if (size >= 4 && std::memcmp(data, "OggS", 4) == 0) return 0;
    std::span<const uint8_t> bytes(data, size);
    for (auto padding : {Platform::WavChunkPadding::Padded, Platform::WavChunkPadding::Exact}) {
        Platform::MemoryByteSource source(bytes);
        Platform::WavLayout layout;
        Platform::ReadWavLayout(source, padding, layout);
    }

    Platform::AudioDevice& device = Device();
    auto sample = device.LoadSample(bytes, 2);
    if (sample.Ok()) {
        PlayAround(device, device.SampleChannel(sample.value).value);
        device.FreeSample(sample.value);
    }
    MemoryFile file{data, size};
    // The stream gets a pointer to this local, so it has to be freed before the function returns.
    auto stream = device.CreateStream(MemoryCallbacks(), &file);
    if (stream.Ok()) {
        PlayAround(device, stream.value);
        device.FreeStream(stream.value);
    }
    return 0;
}
