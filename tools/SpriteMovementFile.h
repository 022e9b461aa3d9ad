#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Vector2.h"

namespace CorvaneEngine {
class FileBinary;
}

namespace GameTools {

// A sprite's movement file ("CVMVF", version 100, little-endian): the u32 file size, the
// magic, the u32 version, then two point tracks, the per-frame position offsets and the
// per-frame visible sizes. A point track is a u32 count and that many pairs of f32.
struct SpriteMovementFile {
    static constexpr char kMagic[] = "CVMVF";
    static constexpr uint32_t kVersion = 100;
    // Bytes of the header: size, magic and version.
    static constexpr uint32_t kHeaderSize = 13;
    static constexpr uint32_t kReadBuffer = 0x200000;

    std::vector<CorvaneEngine::Vector2> positions;
    std::vector<CorvaneEngine::Vector2> sizes;

    // Reads the file through the file manager. A missing file, a wrong magic or size, another
    // version or a track longer than the bytes left raise FileError; the tracks must then
    // hold frameCount points each, or FileError "(incorrect frames count)".
    void Read(const std::string& path, uint32_t frameCount);

    // One point track. A count of 0 leaves the list as it is. A count that the bytes left
    // cannot hold raises FileError "Incorrect '" + path + "' file format" before the list grows.
    static void ReadPointTrack(CorvaneEngine::FileBinary& file, std::vector<CorvaneEngine::Vector2>& list,
                               std::u16string_view path);
};

}  // namespace GameTools
