#pragma once

#include <cstdint>
#include <filesystem>
#include <string>

#include "engine/graphics/ShaderDescriptor.h"

namespace Authoring {

// Writes a material as a ".srf" file (magic "CVSRF"), the format the engine's
// ShaderDescriptor reads. Stage file names are stored as given.
class MaterialWriter {
public:
    static std::string Build(const CorvaneEngine::ShaderDescriptor& material,
                             uint32_t version = CorvaneEngine::ShaderDescriptor::kFormatVersion);
    static void WriteTo(const std::filesystem::path& file, const CorvaneEngine::ShaderDescriptor& material);
};

}  // namespace Authoring
