#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "tools/TexturePackFile.h"
#include "tools/TexturePackLayer.h"

namespace Authoring {

// Writes a texture pack ("GFTPF" container without byte sums) in version 101, 102 or
// 103. Layers are written in the order given, so a pack with a repeated name can be made
// for tests. A rotated frame's mask size is given as shown and stored swapped. The pages
// come from a ".srf" material of the same name, written separately.
class TexturePackWriter {
public:
    struct NamedLayer {
        std::string name;
        GameTools::TexturePackLayer layer;
    };

    static std::string Build(const std::vector<NamedLayer>& layers,
                             uint32_t version = GameTools::TexturePackFile::kCurrentVersion);
    static void WriteTo(const std::filesystem::path& file, const std::vector<NamedLayer>& layers,
                        uint32_t version = GameTools::TexturePackFile::kCurrentVersion);
};

}  // namespace Authoring
