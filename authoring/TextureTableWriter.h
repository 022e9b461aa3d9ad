#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace Authoring {

// Writes the texture information table "data\textures.tsf" (magic "CVSTF", version 100):
// for each texture name (an engine path without extension) the suffixes of its colour
// and alpha files and the texture's size, bits and format.
class TextureTableWriter {
public:
    struct Entry {
        std::string name;
        std::string colourSuffix;
        std::string alphaSuffix;  // empty: no alpha file
        uint32_t width = 0;
        uint32_t height = 0;
        uint32_t bits = 32;
        uint32_t format = 3;  // 1: 24-bit, 3: 32-bit, 7 to 11: DXT1 to DXT5
        uint8_t flag = 0;
    };

    // The table's bytes with the entries in the order given. The engine finds names by
    // bisection, so a usable table is sorted by name in byte order (see Sort); tests may
    // write other orders on purpose.
    static std::string Build(const std::vector<Entry>& entries);
    // Sorts entries by name, comparing unsigned bytes.
    static void Sort(std::vector<Entry>& entries);

    // One entry per PNG picture under the folder, named prefix + "\" + its path relative to
    // the folder without extension, with '\' separators; size and bits from the PNG header.
    // Sorted. Throws std::runtime_error for a picture whose header cannot be read.
    static std::vector<Entry> ScanPictures(const std::filesystem::path& folder, const std::string& prefix);
};

}  // namespace Authoring
