#pragma once

#include <cstdint>
#include <filesystem>
#include <string>

#include "engine/graphics/ParticleSystemFile.h"
#include "engine/graphics/ParticleSystemParameters.h"

namespace Authoring {

// Writes a particle system as a "CVPSF" file in version 204, or 203 (no speed spread).
// The system's material is a ".srf" file of the same name, written separately.
class ParticleSystemWriter {
public:
    static std::string Build(const CorvaneEngine::ParticleSystemParameters& parameters,
                             uint32_t version = CorvaneEngine::ParticleSystemFile::kCurrentVersion);
    static void WriteTo(const std::filesystem::path& file, const CorvaneEngine::ParticleSystemParameters& parameters,
                        uint32_t version = CorvaneEngine::ParticleSystemFile::kCurrentVersion);
};

}  // namespace Authoring
