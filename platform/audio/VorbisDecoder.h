#pragma once

#include "platform/audio/PcmDecoder.h"

#include <vorbis/vorbisfile.h>

namespace Platform {

// Ogg Vorbis files through libvorbisfile, read from an AudioByteSource. Every link
// of a chained file must have the first link's rate and channels; decoding stops
// where one does not.
class VorbisDecoder final : public PcmDecoder {
public:
    static AudioResult<std::unique_ptr<PcmDecoder>> Open(AudioByteSource& source);
    ~VorbisDecoder() override;

    size_t Read(int16_t* frames, size_t frameCount) override;
    bool SeekFrame(uint64_t frame) override;

private:
    VorbisDecoder() = default;

    OggVorbis_File file_{};
    bool open_ = false;
    int link_ = 0;
    bool stopped_ = false;  // damaged data or a link that does not fit; cleared by a seek
};

}  // namespace Platform
