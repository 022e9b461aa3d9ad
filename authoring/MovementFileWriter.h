#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/Vector2.h"

namespace Authoring {

// Writes a sprite movement file ("CVMVF"): the per-frame position offsets and visible sizes
// of a frame-animated quad sprite. The version and a size correction can be given so that
// tests can make files the reader must refuse.
class MovementFileWriter {
public:
    struct Tracks {
        std::vector<CorvaneEngine::Vector2> positions;
        std::vector<CorvaneEngine::Vector2> sizes;
    };

    // `sizeError` is added to the stored file size.
    static std::string Build(const Tracks& tracks, uint32_t version = 100, int32_t sizeError = 0);
    static void WriteTo(const std::filesystem::path& file, const Tracks& tracks);
};

}  // namespace Authoring
