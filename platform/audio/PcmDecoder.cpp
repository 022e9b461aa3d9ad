/*
 * Picks a decoder by the source's first four bytes. A failed seek or a file too short for them
 * counts as an unknown format, and the chosen decoder seeks again for itself.
 */
#include "platform/audio/PcmDecoder.h"

#include "platform/audio/VorbisDecoder.h"
#include "platform/audio/WavDecoder.h"

#include <cstring>

namespace Platform {

AudioResult<std::unique_ptr<PcmDecoder>> OpenPcmDecoder(AudioByteSource& source) {
    char magic[4];
    if (!source.Seek(0) || !source.ReadExactly(magic, sizeof magic)) return AudioError::UnknownFormat;
    if (std::memcmp(magic, "RIFF", 4) == 0) return WavDecoder::Open(source);
    if (std::memcmp(magic, "OggS", 4) == 0) return VorbisDecoder::Open(source);
    return AudioError::UnknownFormat;
}

}  // namespace Platform
