#pragma once

#include "platform/audio/AudioHandles.h"

#include <cstddef>
#include <cstdint>

namespace Platform {

class AudioStreamRing;

// One sounding thing as the mixer sees it: a stream, or one playback of a sample.
// Its owner's mixer lock guards every field.
class AudioVoice {
public:
    static constexpr uint64_t kUnitStep = uint64_t{1} << 32;

    // A playback of decoded frames held in memory.
    void SetSource(const int16_t* frames, uint64_t frameCount, uint16_t channels, uint32_t rate, uint32_t outputRate);
    // A stream's frames, arriving through its ring.
    void SetSource(AudioStreamRing* ring, uint64_t frameCount, uint16_t channels, uint32_t rate, uint32_t outputRate);

    // Back to the start, stopped, with the settings of a new channel.
    void Reset();
    // Adds this voice's next frames to an interleaved stereo buffer. Never blocks,
    // allocates or throws: it runs on the audio thread.
    void MixInto(float* stereo, size_t frames, float rampStep) noexcept;

    uint16_t Channels() const { return channels_; }
    uint32_t Rate() const { return rate_; }
    uint64_t FrameCount() const { return frameCount_; }
    uint64_t BytesPerFrame() const { return uint64_t{channels_} * sizeof(int16_t); }

    AudioChannelState state = AudioChannelState::Stopped;
    bool loop = false;
    bool atEnd = false;     // stopped because the data ran out
    float volume = 1.0f;    // as set
    float gain = 1.0f;      // as applied; follows volume within a few milliseconds
    uint64_t position = 0;  // the source frame heard next
    uint32_t phase = 0;     // how far between this frame and the next, in 1/2^32
    bool listed = false;    // in its device's list of voices to mix

private:
    void SetFormat(uint64_t frameCount, uint16_t channels, uint32_t rate, uint32_t outputRate);
    void MixMemory(float* stereo, size_t frames, float rampStep) noexcept;
    void MixRing(float* stereo, size_t frames, float rampStep) noexcept;
    void Add(float* out, const int16_t* a, const int16_t* b, float rampStep) noexcept;
    void Finish() noexcept;

    const int16_t* frames_ = nullptr;
    AudioStreamRing* ring_ = nullptr;
    uint64_t frameCount_ = 0;
    uint16_t channels_ = 1;
    uint32_t rate_ = 0;
    uint64_t step_ = kUnitStep;  // source frames per output frame, 32.32 fixed point
};

}  // namespace Platform
