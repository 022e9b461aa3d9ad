#pragma once

#include <filesystem>
#include <string>

#include "authoring/PcmBuffer.h"

namespace Authoring {

// Writes sound as a RIFF WAVE file of 16-bit PCM, the kind the engine plays from memory.
class WavWriter {
public:
    static std::string Build(const PcmBuffer& sound);
    static void WriteTo(const std::filesystem::path& file, const PcmBuffer& sound);
};

}  // namespace Authoring
