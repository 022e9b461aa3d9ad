/*
 * Builds a WAV file in memory: a header with sizes worked out beforehand, then the samples as
 * 16-bit integers. WriteTo hands the bytes to WriteFile.
 */
#include "authoring/WavWriter.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "authoring/ByteWriter.h"
#include "authoring/WriteFile.h"

namespace Authoring {

std::string WavWriter::Build(const PcmBuffer& sound) {
    if (sound.channels == 0 || sound.rate == 0) throw std::invalid_argument("a sound needs channels and a rate");
    // The 64-bit product cannot wrap before the size check below.
    const uint64_t dataBytes = static_cast<uint64_t>(sound.Frames()) * sound.channels * 2;
    if (dataBytes > 0x7fff0000u) throw std::length_error("a WAV file holds at most 2 GB of sound");
    ByteWriter out;
    out.Bytes("RIFF");
    // The size counts what follows it: 4 for WAVE, 24 for the format chunk and 8 for the data
    // header.
    out.U32(static_cast<uint32_t>(36 + dataBytes));
    out.Bytes("WAVE");
    out.Bytes("fmt ");
    out.U32(16);
    out.U16(1);  // PCM
    out.U16(static_cast<uint16_t>(sound.channels));
    out.U32(sound.rate);
    // Bytes per second: 44100 Hz stereo gives 176400.
    out.U32(sound.rate * sound.channels * 2);
    out.U16(static_cast<uint16_t>(sound.channels * 2));
    out.U16(16);
    out.Bytes("data");
    out.U32(static_cast<uint32_t>(dataBytes));
    const size_t count = sound.Frames() * sound.channels;
    for (size_t i = 0; i < count; ++i) {
        const float clamped = std::clamp(sound.samples[i], -1.0f, 1.0f);
        // Scaling by 32767 maps -1 to -32767 and 1 to 32767.
        out.U16(static_cast<uint16_t>(static_cast<int16_t>(std::lround(clamped * 32767.0f))));
    }
    return out.Take();
}

void WavWriter::WriteTo(const std::filesystem::path& file, const PcmBuffer& sound) { WriteFile(file, Build(sound)); }

}  // namespace Authoring
