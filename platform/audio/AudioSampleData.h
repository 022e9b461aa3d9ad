#pragma once

#include "platform/audio/AudioError.h"
#include "platform/audio/AudioVoice.h"

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

namespace Platform {

// A sound decoded whole into memory, with a fixed number of playbacks. Guarded by
// its device's mixer lock once the device holds it.
class AudioSampleData {
public:
    static constexpr uint64_t kMaxBytes = uint64_t{1} << 30;  // decoded, 16-bit
    static constexpr uint32_t kMaxPlaybacks = 65535;

    static AudioResult<std::unique_ptr<AudioSampleData>> Decode(std::span<const uint8_t> file, uint32_t playbacks,
                                                                uint32_t outputRate);

    // The playback for a new channel: the first one not playing or paused, else the
    // quietest (the first of equals), which is stopped and taken over.
    size_t ChoosePlayback() const;
    AudioVoice& Playback(size_t index) { return playbacks_[index]; }
    uint32_t& PlaybackHandle(size_t index) { return handles_[index]; }
    size_t PlaybackCount() const { return playbacks_.size(); }

private:
    AudioSampleData() = default;

    std::vector<int16_t> frames_;
    std::vector<AudioVoice> playbacks_;
    std::vector<uint32_t> handles_;  // the channel handle of each playback, 0 when it has none
};

}  // namespace Platform
