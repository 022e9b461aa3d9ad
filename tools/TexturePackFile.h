#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>

#include "tools/TexturePackLayer.h"

namespace CorvaneEngine {
class FileBinary;
}

namespace GameTools {

// Reads the layers of a texture pack: a "GFTPF" container of any version without byte
// sums (versions 101 to 103 occur; a later one reads as 103). Body, little-endian:
//   u32 layer count (not 0); per layer: short-string name, f32 frame rate (102 on),
//   u32 frame count; per frame: u32 page, f32 u1 v1 u2 v2, u8 rotated (103 on),
//   f32 x y, u32 mask width and height (102 on; swapped after reading when rotated),
//   u32 mask byte count and the mask bytes (102 on).
// Counts are checked against the bytes left before anything is reserved.
class TexturePackFile {
public:
    using Layers = std::map<std::string, TexturePackLayer>;

    static constexpr uint32_t kFirstVersion = 101;
    static constexpr uint32_t kFirstVersionWithMasks = 102;
    static constexpr uint32_t kCurrentVersion = 103;

    // Reads the pack at the path (through the file manager) into `layers`, which are
    // replaced only when the whole file was read. Throws FileError: the container's
    // errors, "TexturePack ('" + path + "'): No textures in pack", "TexturePack ('" +
    // path + " '): Layer '" + name + "' is dublicated", and "Incorrect '" + path + "'
    // file format" for counts the file cannot hold.
    static void Read(std::string_view path, Layers& layers);
    // The body of an opened container of the given version.
    static void ReadBody(CorvaneEngine::FileBinary& file, uint32_t version, std::string_view path, Layers& layers);
};

}  // namespace GameTools
