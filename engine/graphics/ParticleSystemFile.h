#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "engine/graphics/ParticleSystemParameters.h"

namespace CorvaneEngine {

class FileBinary;

// Reads a particle-system file: u32 length of the whole file, the magic "CVPSF", u32
// version (203 or 204) and the parameters field by field, little-endian. Version 203 has
// no speed spread (its keys read as 0). Raises FileError "Incorrect '" + path + "' file
// format" for a wrong length or magic or a particle count over kMaximumParticles, and
// "Incorrect '" + path + "' format version, current is 204" for another version.
class ParticleSystemFile {
public:
    static constexpr uint32_t kOldVersion = 203;
    static constexpr uint32_t kCurrentVersion = 204;
    static constexpr uint32_t kOldFileSize = 429;
    static constexpr uint32_t kFileSize = 453;
    // The most particle slots a file may ask for: every slot costs a sprite, four vertices
    // and six indices, all allocated when the system is made.
    static constexpr uint32_t kMaximumParticles = 16384;

    // Reads the file through the file manager.
    static void Read(std::string_view path, ParticleSystemParameters& parameters);
    // Reads from an open file; `path` names it in messages.
    static void Read(FileBinary& file, std::string_view path, ParticleSystemParameters& parameters);
};

}  // namespace CorvaneEngine
