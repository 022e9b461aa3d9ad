#pragma once

#include "platform/audio/PcmDecoder.h"
#include "platform/audio/WavLayout.h"

#include <vector>

namespace Platform {

// Integer PCM WAV files: 8, 16, 24 or 32 bits, one or two channels, plain or with the
// extensible format header. Chunks are walked as RIFF pads them; a data chunk cut
// short by the end of the file plays as far as it goes.
class WavDecoder final : public PcmDecoder {
public:
    static AudioResult<std::unique_ptr<PcmDecoder>> Open(AudioByteSource& source);

    size_t Read(int16_t* frames, size_t frameCount) override;
    bool SeekFrame(uint64_t frame) override;

private:
    WavDecoder(AudioByteSource& source, const WavLayout& layout, uint64_t totalFrames);

    AudioByteSource& source_;
    WavLayout layout_;
    uint64_t nextFrame_ = 0;
    uint64_t readableEnd_ = 0;  // the total, or less once the file has failed a read
    std::vector<uint8_t> raw_;
};

}  // namespace Platform
