#pragma once

#include "platform/audio/AudioByteSource.h"
#include "platform/audio/AudioError.h"

#include <cstddef>
#include <cstdint>
#include <memory>

namespace Platform {

// Turns a sound file into 16-bit interleaved frames (one or two channels).
class PcmDecoder {
public:
    // The rates the mixer accepts from a file.
    static constexpr uint32_t kMinRate = 1000;
    static constexpr uint32_t kMaxRate = 384000;

    virtual ~PcmDecoder() = default;

    uint16_t Channels() const { return channels_; }
    uint32_t Rate() const { return rate_; }
    uint64_t TotalFrames() const { return totalFrames_; }

    // Decodes up to frameCount frames; 0 at the end of the data or on damaged data.
    virtual size_t Read(int16_t* frames, size_t frameCount) = 0;
    // Continues from the given frame; false when it is past the end or the file refuses.
    virtual bool SeekFrame(uint64_t frame) = 0;

protected:
    uint16_t channels_ = 0;
    uint32_t rate_ = 0;
    uint64_t totalFrames_ = 0;
};

// A decoder for the file behind the source, chosen by its first bytes: "RIFF" a WAV
// file, "OggS" an Ogg Vorbis file. The source must outlive the decoder.
AudioResult<std::unique_ptr<PcmDecoder>> OpenPcmDecoder(AudioByteSource& source);

}  // namespace Platform
