#pragma once

#include <cstdint>

namespace Platform {

// A channel: a stream, or one playback of a sample. 0 is no channel. A handle is
// never reused, so a freed or replaced channel's handle stays invalid.
struct AudioChannel {
    uint32_t id = 0;
    explicit operator bool() const { return id != 0; }
    friend bool operator==(AudioChannel, AudioChannel) = default;
};

// A sample: sound data decoded into memory, played through its channels.
struct AudioSample {
    uint32_t id = 0;
    explicit operator bool() const { return id != 0; }
    friend bool operator==(AudioSample, AudioSample) = default;
};

enum class AudioChannelState { Stopped, Playing, Paused };

// Where the mix goes: SDL's default output device, or nowhere until the caller
// asks for mixed frames (tests and tools).
enum class AudioOutput { DefaultDevice, OnDemand };

}  // namespace Platform
