#pragma once

#include <filesystem>
#include <string>

#include "authoring/PcmBuffer.h"

namespace Authoring {

// Encodes sound as Ogg Vorbis (variable bit rate) with libvorbisenc. The stream's serial
// number is fixed, so the same sound always gives the same file.
class VorbisWriter {
public:
    // quality: libvorbis's scale, -0.1 (smallest) to 1.0 (best).
    static std::string Build(const PcmBuffer& sound, float quality);
    static void WriteTo(const std::filesystem::path& file, const PcmBuffer& sound, float quality);
};

}  // namespace Authoring
